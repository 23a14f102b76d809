// The program as a user first meets it: started as the main routine starts it, with Qt's own
// texts in Russian, one window title, the focus after a close and the window list's entries.
#include "support/FrameFixture.h"
#include "editing/ModuleEditors.h"
#include "editing/EditorWindow.h"
#include "platform/GuardedApplication.h"
#include "platform/QtTranslations.h"
#include "platform/TreeView.h"
#include "platform/CodeEditor.h"
#include "app/MainFrame.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

// Checks what a user reads and sees: Russian texts, window titles, focus, the tree's width and the
// list of open windows. The slots share one application object, which main creates and gives its
// translations before the first slot runs, so the language checks test that start-up and not a
// setup of their own. Slots that need a frame build a fresh FrameFixture, so projects and windows
// do not carry over. A slot that changes application-wide state has to put it back before it can
// fail.
class TstProgramLook : public QObject {
    Q_OBJECT

    // The entries of "Окна" after the command list, as the menu shows them when opened.
    static QStringList WindowEntries(MainFrame& frame)
    {
        // Emitting the signal by hand runs what is connected to it, as opening the menu would, but
        // without putting a popup on the screen.
        Q_EMIT frame.menu(Menu::Windows)->aboutToShow();
        QStringList entries;
        bool afterSeparator = false;
        const QList<QAction*> actions = frame.menu(Menu::Windows)->actions();
        // Starts just behind the last layout command and collects only what follows the next
        // separator. Entries between the two are skipped, and later separators are left out of the
        // result.
        for (qsizetype i = actions.indexOf(frame.action(Command::WorkingLayout2)) + 1; i < actions.size(); ++i) {
            if (actions[i]->isSeparator())
                afterSeparator = true;
            else if (afterSeparator)
                entries << actions[i]->text();
        }
        return entries;
    }

private Q_SLOTS:
    void standardButtonsSpeakRussian_data()
    {
        // The button travels as a plain int and is cast back in the test. The rows name
        // QDialogButtonBox values while the box is a QMessageBox; the cast works because Qt gives
        // the standard buttons the same values in both enumerations.
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("Yes") << int(QDialogButtonBox::Yes) << QStringLiteral("&Да");
        QTest::newRow("No") << int(QDialogButtonBox::No) << QStringLiteral("&Нет");
        QTest::newRow("Cancel") << int(QDialogButtonBox::Cancel) << QStringLiteral("Отмена");
    }

    void standardButtonsSpeakRussian()
    {
        QFETCH(int, button);
        QFETCH(QString, text);
        // The box is never shown: the button texts are already set when the standard buttons are
        // created, so reading them needs no window.
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::StandardButton(button))->text(), text);
    }

    void theFileDialogsNamesSpeakRussian()
    {
        // Folders and drives are named under a context the installed translation does not
        // have; a file's type comes from the locale.
        const QFileIconProvider names;
        QCOMPARE(names.type(QFileInfo(QDir::tempPath())), QStringLiteral("Папка"));
        // The root is a folder too, so this also checks that being a drive takes precedence over
        // being a folder.
        QCOMPARE(names.type(QFileInfo(QDir::rootPath())), QStringLiteral("Диск"));
        QCOMPARE(QLocale().language(), QLocale::Russian);
    }

    void theEditorsMenuSpeaksRussian()
    {
        CodeEditor edit;
        edit.SetLines({QStringLiteral("слово")});
        edit.resize(300, 200);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(40, 5), edit.viewport()->mapToGlobal(QPoint(40, 5)));
        QCoreApplication::sendEvent(edit.viewport(), &click);
        // The menu is looked up as a child of the editor, so it must still exist once sendEvent
        // has returned.
        auto* menu = edit.findChild<QMenu*>();
        QVERIFY(menu);
        QStringList texts;
        for (const QAction* action : menu->actions())
            if (!action->isSeparator())
                texts << action->text();
        // The texts are copied and the menu closed before the comparison, since a failing QCOMPARE
        // leaves the slot at once and would leave the popup open for the next ones.
        menu->close();
        QCOMPARE(texts, (QStringList{QStringLiteral("&Отменить действие"), QStringLiteral("&Повторить действие"),
                                     QStringLiteral("&Вырезать"), QStringLiteral("&Копировать"),
                                     QStringLiteral("В&ставить"), QStringLiteral("Удалить"),
                                     QStringLiteral("Выделить всё")}));
    }

    void aMissingTranslationFolderIsNoError()
    {
        // A missing folder is reported by the return value alone. The button below must still be
        // Russian, so the failed call may not take away what main installed.
        QVERIFY(!InstallQtTranslations(*qApp, QStringLiteral("/nonexistent/translations")));
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes);
        QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Да"));
    }

    void aMaximisedEditorGivesTheFrameOneTitle()
    {
        FrameFixture f;
        f.NewProject(QStringLiteral("/games/a"));
        auto* editor = qobject_cast<EditorWindow*>(f->ActiveChildWindow());
        QVERIFY(editor);
        editor->showMaximized();
        // The native window exists only once the frame has been created on the platform; without
        // it there is no title to read. The checks use this title because it is the one handed to
        // the window system, with the child's caption already merged in.
        QVERIFY(f->windowHandle());
        QCOMPARE(f->windowHandle()->title(), QStringLiteral("Ксалта IDE - [новый.pua]"));
        // Unsaved text marks the frame's title as it marks the editor's.
        QTest::keyClick(editor->editor, Qt::Key_A);
        QCOMPARE(f->windowHandle()->title(), QStringLiteral("Ксалта IDE - [новый.pua*]"));
        // Undoing the only edit must bring the text back to its unmodified state, so the asterisk
        // goes away without a save.
        editor->editor->undo();
        QCOMPARE(f->windowHandle()->title(), QStringLiteral("Ксалта IDE - [новый.pua]"));
        editor->showNormal();
        QCOMPARE(f->windowHandle()->title(), QStringLiteral("Ксалта IDE"));
    }

    void theDesktopShowsTheTitleAsItIs()
    {
        // A display name set on its own is appended by Qt to every title not ending with it;
        // the name alone stands in for one where Qt shows it (dialogs without a title).
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Ксалта IDE"));
        // Qt falls back to the application name when no display name is set. Changing the one and
        // reading the other thus shows whether a separate display name exists: if it did, the old
        // text would come back here.
        const QString name = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(QStringLiteral("другое имя"));
        const QString followed = QGuiApplication::applicationDisplayName();
        // Restored before the comparison, because a failure returns at once and would leave the
        // other name to the slots that follow.
        QCoreApplication::setApplicationName(name);
        QCOMPARE(followed, QStringLiteral("другое имя"));
    }

    void closingAWindowFocusesTheEditorThatComesToTheFront()
    {
        FrameFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
        // A widget has keyboard focus only inside the active window, so the focus checks below
        // depend on this.
        f->activateWindow();
        f.NewProject(QStringLiteral("/games/a"));
        auto* first = qobject_cast<EditorWindow*>(f->ActiveChildWindow());
        f.NewProject(QStringLiteral("/games/b"));
        auto* second = qobject_cast<EditorWindow*>(f->ActiveChildWindow());
        QVERIFY(first && second && first != second);
        // Puts the focus into the window about to close, so that its later arrival in the first
        // editor must come from the closing.
        second->editor->setFocus();
        QTRY_VERIFY(second->editor->hasFocus());
        QVERIFY(second->close());
        QTRY_COMPARE(f->ActiveChildWindow(), first);
        QTRY_COMPARE(QApplication::focusWidget(), first->editor);
    }

    void theTreeNarrowsByTheSplitterAndKeepsItsWidth()
    {
        FrameFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
        f.NewProject(QStringLiteral("/games/a"));
        const int before = f->projectTree().width();
        // Handle 1 lies between the first and the second widget; QSplitter keeps handle 0 hidden.
        QSplitterHandle* handle = f->splitter->handle(1);
        const QPoint grip = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        QTest::mouseMove(handle, grip - QPoint(80, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip - QPoint(80, 0));
        QCOMPARE(f->projectTree().width(), before - 80);
        // Grows, shrinks and grows the frame again, so that a width shared out in proportion would
        // show. The tree must stay at exactly the dragged width while the rest takes up the
        // difference; events are processed first to let the layout settle.
        for (const QSize size : {QSize(1300, 800), QSize(600, 500), QSize(1000, 700)}) {
            f->resize(size);
            QCoreApplication::processEvents();
            QCOMPARE(f->projectTree().width(), before - 80);
        }
    }

    void windowsSharingACaptionNameTheirProjects_data()
    {
        // Each row gives two windows, with their captions, the titles of their projects and the
        // menu entries expected for them, matched by position.
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("different captions stay as they are")
            << QStringList{QStringLiteral("новый.pua"), QStringLiteral("глава.pua")}
            << QStringList{QStringLiteral("Пещера"), QStringLiteral("Замок")}
            << QStringList{QStringLiteral("&1 новый.pua"), QStringLiteral("&2 глава.pua")};
        QTest::newRow("one caption in two projects names each project")
            << QStringList{QStringLiteral("новый.pua"), QStringLiteral("новый.pua")}
            << QStringList{QStringLiteral("Пещера"), QStringLiteral("Замок")}
            << QStringList{QStringLiteral("&1 новый.pua (Пещера)"), QStringLiteral("&2 новый.pua (Замок)")};
        // With captions and titles both equal the project name no longer tells the windows apart,
        // so the folder is added, ending in a slash.
        QTest::newRow("one title too adds the folders")
            << QStringList{QStringLiteral("новый.pua"), QStringLiteral("новый.pua")}
            << QStringList{QStringLiteral("Проект от 01.02.2026"), QStringLiteral("Проект от 01.02.2026")}
            << QStringList{QStringLiteral("&1 новый.pua (Проект от 01.02.2026, /games/a/)"),
                           QStringLiteral("&2 новый.pua (Проект от 01.02.2026, /games/b/)")};
        // A single ampersand in a menu text marks the shortcut key, so one that belongs to a name
        // is doubled: a&b.pua becomes a&&b.pua, while the one before the number stays single.
        QTest::newRow("an ampersand stays a character")
            << QStringList{QStringLiteral("a&b.pua"), QStringLiteral("a&b.pua")}
            << QStringList{QStringLiteral("Пещера"), QStringLiteral("Дом & сад")}
            << QStringList{QStringLiteral("&1 a&&b.pua (Пещера)"), QStringLiteral("&2 a&&b.pua (Дом && сад)")};
    }

    void windowsSharingACaptionNameTheirProjects()
    {
        QFETCH(QStringList, captions);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, entries);
        FrameFixture f;
        f.NewProject(QStringLiteral("/games/a"));
        f.NewProject(QStringLiteral("/games/b"));
        Workspace& ws = f->workspace();
        // The default order is that of creation, so window i belongs to project i, which the loop
        // below relies on. The size check guards the indexing.
        const QList<QMdiSubWindow*> windows = f->childArea->subWindowList();
        QCOMPARE(windows.size(), 2);
        for (int i = 0; i < 2; ++i) {
            // Title and caption are set directly, without the dialogs, so the menu has to read the
            // current values when it opens.
            ws.projects[i].title = titles[i];
            windows[i]->setWindowTitle(captions[i]);
        }
        QCOMPARE(WindowEntries(*f.form), entries);
        // Opened again, the list is built afresh, not appended to.
        QCOMPARE(WindowEntries(*f.form), entries);
    }
};

// Written out instead of QTEST_MAIN because the application must be a GuardedApplication and the
// translations must be in place before the slots run. The result of qExec becomes the exit code,
// which is zero only when no test failed.
int main(int argc, char* argv[])
{
    GuardedApplication app(argc, argv);
    InstallQtTranslations(app);
    TstProgramLook test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_programlook.moc"
