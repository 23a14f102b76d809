// The frame: its commands and their states, the status line, "Новый" and "Свойства".
#include "support/FrameFixture.h"
#include "support/Typing.h"
#include "editing/ModuleEditors.h"
#include "editing/EditorWindow.h"
#include "platform/core/Guard.h"
#include "platform/TreeView.h"
#include "platform/CodeEditor.h"
#include "workspace/core/NewProject.h"
#include "app/MainFrame.h"
#include "workspace/PropertiesDialog.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QClipboard>
#include <QtTest>

namespace {

using Frame = FrameFixture;

// Today as dd.MM.yyyy, written out by hand so that the test does not repeat the code's call.
QString Today()
{
    // The clock is read once, so day, month and year all come from the same date.
    const QDate d = QDate::currentDate();
    // Day and month are padded with zeros to two digits and the year is written as it is, so 5
    // January 2027 gives 05.01.2027.
    return QStringLiteral("%1.%2.%3").arg(d.day(), 2, 10, QChar(u'0')).arg(d.month(), 2, 10, QChar(u'0')).arg(d.year());
}

} // namespace

// QtTest runs each private slot as a test, except the one ending in _data, which feeds its
// namesake. The tests that need a frame build their own on the stack, so projects, windows and
// status text do not pass from one to the next. They drive the frame through its commands, queue
// folder answers in the prompter, and then read the workspace, the tree and the child windows
// directly.
class TstFrame : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensAtAUsableSizeWithItsParts()
    {
        Frame f;
        QCOMPARE(f->windowTitle(), QStringLiteral("Ксалта IDE"));
        // The lists are compared element by element, so the order of the icon sizes counts as well
        // as their presence.
        QCOMPARE(f->windowIcon().availableSizes(), (QList<QSize>{{48, 48}, {128, 128}, {256, 256}}));
        QVERIFY(f->width() >= 900 && f->height() >= 600);
        QCOMPARE(f->projectTree().width(), 201);
        QCOMPARE(f->toolbar->height(), 29);
        QCOMPARE(f->statusBar()->height(), 19);
        // A brush can hand out its picture as an image or as a pixmap. One of the two being 156 by
        // 156 is enough here.
        QVERIFY(f->childArea->background().textureImage().size() == QSize(156, 156)
                || f->childArea->background().texture().size() == QSize(156, 156));
    }

    // QtTest calls this first and then runs menuHasEveryCommand once for each row, with a new
    // frame each time. The column names and types must match the QFETCH lines there, or the fetch
    // fails when the test runs.
    void menuHasEveryCommand_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::addColumn<bool>("picture");
        // Values are streamed in the order the columns were added: menu, caption, shortcut,
        // picture. A new column needs a matching value here, in the same place.
        const auto row = [](const char* name, const QString& menu, const QString& caption, QKeySequence key,
                            bool picture) { QTest::newRow(name) << menu << caption << key << picture; };
        const QString project = QStringLiteral("Проект"), edit = QStringLiteral("Правка"),
                      windows = QStringLiteral("Окна");
        // Captions are compared as raw text, so the ampersand that marks the access key is part of
        // the expected value and must stand before the same letter as in the menu.
        row("new project", project, QStringLiteral("Н&овый"), QKeySequence(QStringLiteral("Ctrl+N")), true);
        row("open", project, QStringLiteral("&Открыть"), QKeySequence(QStringLiteral("Ctrl+O")), true);
        row("save", project, QStringLiteral("С&охранить"), QKeySequence(QStringLiteral("Ctrl+S")), true);
        // An empty key sequence is a check too: the item must have no shortcut at all.
        row("save as", project, QStringLiteral("С&охранить как"), QKeySequence(), true);
        row("structure", project, QStringLiteral("Структура проекта"), QKeySequence(QStringLiteral("F2")), true);
        row("run", project, QStringLiteral("Запустить"), QKeySequence(QStringLiteral("F9")), true);
        row("module menu", project, QStringLiteral("Модуль"), QKeySequence(), false);
        row("content menu", project, QStringLiteral("Контент"), QKeySequence(), false);
        row("properties", project, QStringLiteral("Свойства"), QKeySequence(QStringLiteral("F4")), true);
        row("find", edit, QStringLiteral("Найти"), QKeySequence(QStringLiteral("F3")), true);
        row("find next", edit, QStringLiteral("Найти далее"), QKeySequence(QStringLiteral("Ctrl+L")), true);
        row("replace", edit, QStringLiteral("Заменить"), QKeySequence(QStringLiteral("Ctrl+F3")), true);
        row("interpreter path", QStringLiteral("Настройки"), QStringLiteral("Путь к интерпретатору"), QKeySequence(), false);
        row("close all", windows, QStringLiteral("Закрыть все"), QKeySequence(QStringLiteral("Ctrl+Alt+X")), false);
        row("cascade", windows, QStringLiteral("Каскадом"), QKeySequence(QStringLiteral("Ctrl+Alt+C")), false);
        row("tile horizontally", windows, QStringLiteral("Горизонтальной плиткой"), QKeySequence(QStringLiteral("Ctrl+Alt+H")), false);
        row("tile vertically", windows, QStringLiteral("Вертикальной плиткой"), QKeySequence(QStringLiteral("Ctrl+Alt+V")), false);
        row("next window", windows, QStringLiteral("Следующее"), QKeySequence(QStringLiteral("Ctrl+Alt+N")), false);
        row("previous window", windows, QStringLiteral("Предыдущее"), QKeySequence(QStringLiteral("Ctrl+Alt+P")), false);
        row("working layout 1", windows, QStringLiteral("Рабочий стиль 1"), QKeySequence(), false);
        row("working layout 2", windows, QStringLiteral("Рабочий стиль 2"), QKeySequence(), false);
        row("about", QStringLiteral("?"), QStringLiteral("О программе"), QKeySequence(), false);
        row("help", QStringLiteral("?"), QStringLiteral("Справка"), QKeySequence(), false);
    }
    void menuHasEveryCommand()
    {
        QFETCH(QString, menu);
        QFETCH(QString, caption);
        QFETCH(QKeySequence, shortcut);
        QFETCH(bool, picture);
        Frame f;
        QMenu* found = nullptr;
        // Only the top level of the menu bar is searched, by exact text. With no match the pointer
        // stays null, and the check after the loop ends the test before it is used.
        for (QAction* top : f->menuBar()->actions())
            if (top->text() == menu)
                found = top->menu();
        QVERIFY2(found, qPrintable(menu));
        QAction* item = nullptr;
        for (QAction* a : found->actions())
            if (a->text() == caption)
                item = a;
        // A failure here names the caption that is missing. It also returns from the test, so the
        // lines below can rely on a valid item.
        QVERIFY2(item, qPrintable(caption));
        QCOMPARE(item->shortcut(), shortcut);
        // This works both ways: a row with false fails if the item has gained an icon.
        QCOMPARE(!item->icon().isNull(), picture);
    }

    void toolbarButtonsInOrderWithHints()
    {
        Frame f;
        QStringList hints;
        // Separators are written as a bar, so one list comparison covers the order of the buttons,
        // their hints and their grouping.
        for (QAction* a : f->toolbar->actions())
            hints << (a->isSeparator() ? QStringLiteral("|") : a->toolTip());
        QCOMPARE(hints, (QStringList{QStringLiteral("Создать проект (Ctrl+N)"), QStringLiteral("Открыть проект (Ctrl+O)"),
                                     QStringLiteral("Сохранить проект (Ctrl+S)"), QStringLiteral("Сохранить проект как"),
                                     QStringLiteral("|"), QStringLiteral("Свойства проекта (F4)"),
                                     QStringLiteral("Структура проекта (F2)"), QStringLiteral("|"),
                                     QStringLiteral("Искать (F3)"), QStringLiteral("Искать далее (Ctrl+L)"),
                                     QStringLiteral("Заменить (Ctrl+F3)"), QStringLiteral("|"),
                                     QStringLiteral("Запустить текущий проект (F9)")}));
        for (QAction* a : f->toolbar->actions())
            QVERIFY(a->isSeparator() || !a->icon().isNull());
    }

    void commandStatesFollowTheWorkspace()
    {
        Frame f;
        // These follow the presence of a project. The Module and Content menus are represented by
        // their menuAction, the action that enables or disables a whole submenu.
        const QList<QAction*> projectCommands{f->action(Command::SaveProject), f->action(Command::SaveProjectAs), f->action(Command::ShowStructure), f->action(Command::RunProject), f->action(Command::EditProperties), f->menu(Menu::Module)->menuAction(),
                                              f->menu(Menu::Content)->menuAction(), f->toolButton(Command::SaveProject), f->toolButton(Command::SaveProjectAs),
                                              f->toolButton(Command::RunProject), f->toolButton(Command::ShowStructure), f->toolButton(Command::EditProperties)};
        // These need an open child window, and a project alone is not enough. The toolbar has
        // actions separate from those of the menus, so both sets are listed.
        const QList<QAction*> editCommands{f->menu(Menu::Edit)->menuAction(), f->action(Command::Find), f->action(Command::FindNext), f->action(Command::Replace), f->toolButton(Command::Find),
                                           f->toolButton(Command::FindNext), f->toolButton(Command::Replace)};
        const QList<QAction*> always{f->action(Command::NewProject), f->action(Command::OpenProject), f->toolButton(Command::NewProject), f->toolButton(Command::OpenProject), f->action(Command::AskInterpreter), f->action(Command::CloseAllWindows),
                                     f->action(Command::CascadeWindows), f->action(Command::TileHorizontally), f->action(Command::TileVertically), f->action(Command::NextWindow), f->action(Command::PreviousWindow), f->action(Command::WorkingLayout1), f->action(Command::WorkingLayout2), f->action(Command::About), f->action(Command::Help)};
        // Takes the expected state of the two groups, project commands first and editing commands
        // second. The third group must be enabled in every state. A failed check returns from this
        // lambda only, and the text in the message tells which action was wrong.
        auto check = [&](bool project, bool window) {
            for (QAction* a : projectCommands)
                QVERIFY2(a->isEnabled() == project, qPrintable(a->text()));
            for (QAction* a : editCommands)
                QVERIFY2(a->isEnabled() == window, qPrintable(a->text()));
            for (QAction* a : always)
                QVERIFY2(a->isEnabled(), qPrintable(a->text()));
        };

        check(false, false); // no project

        f.NewProject(QStringLiteral("/games/квест"));
        check(true, true); // a project with its main file open

        f->childArea->closeAllSubWindows(); // the new main file is unchanged: nothing is asked
        // The QTRY macros keep processing events until the condition holds or time runs out, so a
        // window that is removed only after control returns to the event loop is still counted
        // correctly.
        QTRY_COMPARE(f->childArea->subWindowList().size(), 0);
        QTRY_VERIFY(!f->menu(Menu::Edit)->isEnabled()); // closing the last window disables the editing commands
        check(true, false); // a project and no window
        QCOMPARE(f.prompter->asked.size(), 1); // only the folder chooser

        // Opening a module of the same project brings a window back, and with it the editing
        // commands, without another project being created.
        OpenModule(*f.form, QStringLiteral("новый.pua"));
        check(true, true);
    }

    void statusTextClearsFiveSecondsAfterTheLastOne()
    {
        Frame f;
        QCOMPARE(f->statusTimer->interval(), 5000);
        // The timer already runs before any text has been shown.
        QVERIFY(f->statusTimer->isActive());
        f->ShowStatus(QStringLiteral("первый"));
        QCOMPARE(f->StatusText(), QStringLiteral("первый"));
        // The bound leaves up to a second of the five for a slow machine between showing the text
        // and this check.
        QVERIFY(f->statusTimer->remainingTime() > 4000);
        f->ShowStatus(QStringLiteral("второй")); // a second text restarts the five seconds
        QVERIFY(f->statusTimer->remainingTime() > 4000);
        QCOMPARE(f->StatusText(), QStringLiteral("второй"));
        // Starting with 1 also replaces the timer's interval, so the check for 5000 has to come
        // earlier in the test.
        f->statusTimer->start(1); // let the next tick come at once
        QTRY_COMPARE(f->StatusText(), QString());
        QVERIFY(f->statusTimer->isActive()); // the timer never stops
        f->clearStatus(); // a tick with nothing shown changes nothing
        QCOMPARE(f->StatusText(), QString());
    }

    void hoveringCommandsLeavesTheStatusTextAlone()
    {
        Frame f;
        f.NewProject(QStringLiteral("/games/квест"));
        f->ShowStatus(QStringLiteral("Сохранено"));
        // Both the menu action and the toolbar action are tried for each command. Hovering and
        // showStatusText are the ways Qt sends an action's status tip to a window.
        for (QAction* a : {f->action(Command::SaveProject), f->action(Command::Find), f->toolButton(Command::SaveProject), f->toolButton(Command::Find)}) {
            QVERIFY(a->statusTip().isEmpty());
            a->hover();
            a->showStatusText(f.form.get());
        }
        // By default a QMainWindow passes such an event on to its status bar, where an empty tip
        // wipes the message. Sending one directly checks that the frame keeps its text even then.
        QStatusTipEvent tip(QString{});
        QApplication::sendEvent(f.form.get(), &tip);
        QCOMPARE(f->StatusText(), QStringLiteral("Сохранено"));
        QCOMPARE(f->toolButton(Command::SaveProject)->toolTip(), QStringLiteral("Сохранить проект (Ctrl+S)"));
    }

    // Every shortcut of the menus reaches its command while an editor has the focus, and the
    // editor neither acts on the key nor is changed by it. The editor is set up so that every
    // editing command can act: a selection, something to undo and to redo, text to paste.
    void everyShortcutReachesItsCommandFromAnEditor()
    {
        Frame f;
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
        f.NewProject(QStringLiteral("/games/квест"));
        // A new project opens its main file, so the active child window is that editor. The cast
        // gives null for another kind of window, and the next check stops the test in that case.
        auto* editor = qobject_cast<EditorWindow*>(f->childArea->activeSubWindow());
        QVERIFY(editor);
        editor->editor->SetLines({QStringLiteral("строка один"), QStringLiteral("строка два")});
        editor->editor->SetSelText(QStringLiteral("а"));
        editor->editor->SetSelText(QStringLiteral("б"));
        // Two insertions followed by one undo are meant to leave a step on each side of the
        // history, so that both undo and redo would have something to change.
        editor->editor->undo();
        editor->editor->SetSelStart(2);
        editor->editor->SetSelEnd(5);
        QApplication::clipboard()->setText(QStringLiteral("вставка"));
        f->activateWindow();
        editor->editor->setFocus();
        // Shortcuts are delivered only to the active window, so the keys must wait until the frame
        // really is active.
        QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
        // Taken after all the preparation, so a difference at the end can come only from the keys
        // pressed below.
        const QStringList before = editor->editor->GetLines();

        // The search goes down through the children of the menu bar, so actions owned by submenus
        // are found along with the top-level ones.
        const QList<QAction*> items = f->menuBar()->findChildren<QAction*>();
        int checked = 0;
        for (QAction* item : items) {
            // An action may have several shortcuts. Each is pressed and counted separately.
            for (const QKeySequence& shortcut : item->shortcuts()) {
                // Only the key's arrival is checked here: the commands themselves have tests of their own.
                QObject::disconnect(item, &QAction::triggered, f.form.get(), nullptr);
                int triggered = 0;
                const auto counter = connect(item, &QAction::triggered, [&] { ++triggered; });
                // Only the first key combination of the sequence is sent, so a shortcut made of
                // several strokes in a row would not be completed by this loop.
                const QKeyCombination key = shortcut[0];
                // Focus is set again for each key, so that every press starts from the editor
                // wherever the previous one left the focus.
                editor->editor->setFocus();
                QTest::keyClick(editor->editor, key.key(), key.keyboardModifiers());
                // Exactly one is required. Zero means that the editor took the key or that two
                // actions share it, since Qt does not trigger an ambiguous shortcut.
                QVERIFY2(triggered == 1, qPrintable(shortcut.toString()));
                // The lambda refers to the counter of this round, which goes out of scope here, so
                // the connection must not outlive it.
                disconnect(counter);
                ++checked;
            }
        }
        // This counts shortcuts, not items, and changes whenever a menu gains or loses one. It
        // also keeps the test from passing when the search finds nothing.
        QCOMPARE(checked, 31);
        QCOMPARE(editor->editor->GetLines(), before);
        // The selection of three characters made above must survive too, since a key could move
        // the cursor without changing the text.
        QCOMPARE(editor->editor->SelText(), QStringLiteral("стр"));
    }

    void dialogsAndMenusShareTheFramesFont()
    {
        Frame f;
        // Qt reports a pixel size of -1 for a font set in points, so 11 also shows that the size
        // was given in pixels.
        QCOMPARE(f->font().pixelSize(), 11);
        QCOMPARE(f->propertiesDialog->font().pixelSize(), 11);
        QCOMPARE(f->menu(Menu::Project)->font().pixelSize(), 11);
        QCOMPARE(f->menu(Menu::TreePopup)->font().pixelSize(), 11);
    }

    void anErrorInACommandStopsItAndIsShownInOneLine()
    {
        Frame f;
        bool after = false;
        // The exception leaves the lambda at the throw, so the flag stays false. RunGuarded lets
        // nothing out to the test and the message of the exception becomes the status text.
        RunGuarded([&] {
            throw std::runtime_error("Файл проекта не читается.");
            after = true;
        });
        QVERIFY(!after);
        QCOMPARE(f->StatusText(), QStringLiteral("Файл проекта не читается."));
        RunGuarded([] { throw 42; }); // not even an exception class gets through
        QVERIFY(!f->StatusText().isEmpty());
    }

    void newProjectHasItsValuesBranchAndEditor()
    {
        Frame f;
        f.NewProject(QStringLiteral("/games/Games/Quest"));
        // Comparing the whole list shows that the folder chooser was the only question asked.
        QCOMPARE(f.prompter->asked, QStringList{MainFrame::BrowseTitle()});
        const Workspace& ws = f->workspace();
        QCOMPARE(int(ws.projects.size()), 1);
        // This reference is used only while there is one project. After the second is added, the
        // checks index the list again, because adding to it may move its elements.
        const project& p = ws.projects[0];
        QCOMPARE(p.number, 1);
        QCOMPARE(p.title, QStringLiteral("Проект от ") + Today());
        QCOMPARE(p.author, QStringLiteral("-"));
        QCOMPARE(p.created, Today());
        // The folder was given without a separator at its end and is stored with one, in the
        // platform's own notation.
        QCOMPARE(p.dir, QDir::toNativeSeparators(QStringLiteral("/games/Games/Quest/")));
        QVERIFY(p.filename.isEmpty());
        QVERIFY(!p.modified);
        QCOMPARE(ws.currentProject, 1);
        // The same name is used for the current node, the tree entry under the main branch, the
        // stored text and the editor's caption. The checks below follow it through all four.
        QCOMPARE(p.node, QStringLiteral("новый.pua"));

        QCOMPARE(p.rootNode->text(0), p.title);
        QVERIFY(TreeView::NodeBold(p.rootNode));
        QCOMPARE(TreeView::NodePicture(p.rootNode), 4);
        QCOMPARE(p.rootNode->childCount(), 3);
        QCOMPARE(p.rootNode->child(0), p.mainNode);
        QCOMPARE(p.rootNode->child(1), p.modulesNode);
        QCOMPARE(p.rootNode->child(2), p.contentNode);
        QCOMPARE(p.mainNode->text(0), QStringLiteral("Главный"));
        QCOMPARE(p.modulesNode->text(0), QStringLiteral("Модули"));
        QCOMPARE(p.contentNode->text(0), QStringLiteral("Контент"));
        QCOMPARE(TreeView::NodePicture(p.modulesNode), 2);
        QCOMPARE(p.mainNode->childCount(), 1);
        QCOMPARE(p.mainNode->child(0)->text(0), QStringLiteral("новый.pua"));
        QCOMPARE(TreeView::NodePicture(p.mainNode->child(0)), 3);

        QCOMPARE(ws.texts.TextCount(), 1);
        // Texts are looked up by project number and module name. The text must exist even though
        // it has no lines yet.
        QVERIFY(ws.texts.HasText(1, QStringLiteral("новый.pua")));
        QVERIFY(ws.texts.Lines(1, QStringLiteral("новый.pua")).isEmpty());

        const QList<QMdiSubWindow*> windows = f->childArea->subWindowList();
        QCOMPARE(windows.size(), 1);
        auto* editor = qobject_cast<EditorWindow*>(windows[0]);
        QVERIFY(editor);
        QCOMPARE(editor->Caption(), QStringLiteral("новый.pua"));
        // The editor's Tag equals the number of the project it belongs to, here 1.
        QCOMPARE(editor->Tag, 1);
        QVERIFY(editor->isMaximized());
        QVERIFY(!editor->modified);
        QCOMPARE(f->StatusText(), QStringLiteral("Новый проект успешно создан"));

        // A root folder already ends with a separator and must not get a second one: "/" stays
        // "/", while "/games/Games/Quest" gained one above.
        f.NewProject(QStringLiteral("/"));
        QCOMPARE(f->workspace().projects[1].dir, QDir::toNativeSeparators(QStringLiteral("/")));
        QCOMPARE(f->workspace().projects[1].number, 2);
        QCOMPARE(f->workspace().currentProject, 2);
        // Bold marks the current project, so the first branch must lose it once the second project
        // takes over.
        QVERIFY(!TreeView::NodeBold(f->workspace().projects[0].rootNode));
    }

    void newProjectsAreDatedInRussianWhateverTheLocale()
    {
        // A default-constructed QLocale is a copy of the current default, kept here to be put back
        // later.
        const QLocale before;
        QLocale::setDefault(QLocale::c());
        const project p = NewProjectRecord(QStringLiteral("/games/Игра"), QDate(2026, 12, 22));
        // Restored before the comparisons, because a failed QCOMPARE returns at once and would
        // leave the C locale set for the tests that follow.
        QLocale::setDefault(before);
        QCOMPARE(p.title, QStringLiteral("Проект от 22.12.2026"));
        QCOMPARE(p.created, QStringLiteral("22.12.2026"));
        QCOMPARE(ShortDate(QDate(2027, 1, 5)), QStringLiteral("05.01.2027"));
    }

    void cancellingTheFolderChooserChangesNothing()
    {
        Frame f;
        // A known text is shown first, so the last check can tell an untouched status line from a
        // cleared one.
        f->ShowStatus(QStringLiteral("до"));
        // An empty path is what a cancelled chooser returns. The frame's own newProject is called
        // next, and it must stop before it touches the workspace, the tree or the windows.
        f.prompter->folders.push_back(QString());
        f->newProject();
        QVERIFY(f->workspace().projects.empty());
        QCOMPARE(f->workspace().texts.TextCount(), 0);
        QCOMPARE(f->projectTree().NodeCount(), 0);
        QVERIFY(f->childArea->subWindowList().isEmpty());
        QCOMPARE(f->StatusText(), QStringLiteral("до"));
    }

    void ctrlNCreatesAProject()
    {
        Frame f;
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
        f->activateWindow();
        // The answer must be queued before the key is pressed, because the command asks for the
        // folder while keyClick is still running.
        f.prompter->folders.push_back(QStringLiteral("/games/кнопка"));
        QTest::keyClick(f.form.get(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(int(f->workspace().projects.size()), 1);
    }

    void propertiesEditTheCurrentProjectAndResortTheTree()
    {
        Frame f;
        f.NewProject(QStringLiteral("/games/a"));
        f.NewProject(QStringLiteral("/games/b"));
        Workspace& ws = f->workspace();
        // Two projects of one day share their title; the first entered is found by it.
        QCOMPARE(ws.ProjectIndexByTitle(ws.projects[1].title), 0);

        // The dialog is not modal, so this call returns with it open and the test can fill in its
        // fields.
        f->editProperties();
        PropertiesDialog* d = f->propertiesDialog;
        QVERIFY(d->isVisible());
        QVERIFY(!d->isModal());
        QCOMPARE(d->windowTitle(), QStringLiteral("Свойства проекта"));
        QCOMPARE(d->titleEdit->text(), ws.projects[1].title);
        QCOMPARE(d->authorEdit->text(), QStringLiteral("-"));
        QCOMPARE(d->createdEdit->text(), Today());
        QVERIFY(!d->createdEdit->isEnabled());

        d->titleEdit->clear();
        TypeText(d->titleEdit, QStringLiteral("Альфа"));
        d->authorEdit->setText(QStringLiteral("Автор Авторович"));
        QTest::mouseClick(d->okButton, Qt::LeftButton);
        QVERIFY(!d->isVisible());
        // ProjectIndex turns a project's number into its position in the list: number 2 is at
        // position 1 here.
        const project& second = ws.projects[ws.ProjectIndex(2)];
        QCOMPARE(second.title, QStringLiteral("Альфа"));
        QCOMPARE(second.author, QStringLiteral("Автор Авторович"));
        QCOMPARE(second.created, Today());
        QVERIFY(second.modified);
        QVERIFY(!ws.projects[0].modified);
        // Both titles began with "Проект от", and "Альфа" sorts before them, so the renamed branch
        // goes from second place to first.
        QCOMPARE(f->projectTree().topLevelItem(0), second.rootNode); // its branch moved to the top
        QCOMPARE(second.rootNode->text(0), QStringLiteral("Альфа"));
        // The three child branches must still be there after the move.
        QCOMPARE(second.rootNode->childCount(), 3);

        f->editProperties();
        // The same dialog object is opened again. Text typed before Cancel must not reach the
        // project.
        d->titleEdit->setText(QStringLiteral("не сохранится"));
        QTest::mouseClick(d->cancelButton, Qt::LeftButton);
        QVERIFY(!d->isVisible());
        QCOMPARE(ws.projects[ws.ProjectIndex(2)].title, QStringLiteral("Альфа"));
    }

    void okWithAnUnchangedTitleStillMarksModified()
    {
        Frame f;
        f.NewProject(QStringLiteral("/games/a"));
        f->editProperties();
        // A new project starts unmodified, so the flag checked next can come only from pressing
        // OK, even with no field edited.
        QTest::mouseClick(f->propertiesDialog->okButton, Qt::LeftButton);
        QVERIFY(f->workspace().projects[0].modified);
    }

    void okStoresIntoTheProjectCurrentAtThatMoment()
    {
        Frame f;
        f.NewProject(QStringLiteral("/games/a"));
        f.NewProject(QStringLiteral("/games/b"));
        f->editProperties(); // shows project 2
        // The current project changes while the dialog still shows the other one. OK looks up the
        // current project when it is pressed, so the new title goes to number 1, at position 0,
        // and number 2 stays unmodified.
        f->workspace().SetCurrentProject(1);
        f->propertiesDialog->titleEdit->setText(QStringLiteral("Первый"));
        f->propertiesDialog->okClicked();
        QCOMPARE(f->workspace().projects[0].title, QStringLiteral("Первый"));
        QVERIFY(!f->workspace().projects[1].modified);
    }
};

// This supplies main with a QApplication, which widgets need. The moc file is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TstFrame)
#include "tst_frame.moc"
