// Whole-window journeys: what an author does, through the keyboard and the mouse.
#include "support/FrameFixture.h"
#include "support/ProjectDisk.h"
#include "support/Typing.h"
#include "editing/EditorWindow.h"
#include "platform/ProgramStarter.h"
#include "platform/TreeView.h"
#include "platform/CodeEditor.h"
#include "app/MainFrame.h"
#include "workspace/PropertiesDialog.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidgetItem>
#include <QtTest>

// Answers are queued on the prompter before the step that asks for them: a simulated key press is
// handled before keyClick returns, so a question comes up and is answered inside that call.
class TstJourneys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newProjectTypeRenameAndKeepTheTextOnClose()
    {
        FrameFixture fixture;
        ScriptedPrompter& prompter = *fixture.prompter;
        MainFrame& frame = *fixture.form;
        QVERIFY(QTest::qWaitForWindowExposed(&frame));

        prompter.folders.push_back(QStringLiteral("/games/Пещера"));
        QTest::keyClick(&frame, Qt::Key_N, Qt::ControlModifier);
        auto* editor = qobject_cast<EditorWindow*>(frame.childArea->activeSubWindow());
        QVERIFY(editor);
        QVERIFY(frame.toolButton(Command::Find)->isEnabled());

        editor->editor->setFocus();
        TypeText(editor->editor, QStringLiteral(":пещера"));
        QTest::keyClick(editor->editor, Qt::Key_Return);
        TypeText(editor->editor, QStringLiteral("p 'Темно.'"));
        QVERIFY(editor->modified);
        QCOMPARE(editor->editor->GetLines(),
                 (QStringList{QStringLiteral(":пещера"), QStringLiteral("p 'Темно.'")}));

        // The key press returns with the dialog still open, and the test then types into it. A
        // dialog that blocked until it was closed would hang here.
        QTest::keyClick(&frame, Qt::Key_F4);
        PropertiesDialog* properties = frame.propertiesDialog;
        QVERIFY(properties->isVisible());
        // Selecting the old title first makes the typed one replace it rather than extend it.
        properties->titleEdit->selectAll();
        TypeText(properties->titleEdit, QStringLiteral("Пещера"));
        QTest::mouseClick(properties->okButton, Qt::LeftButton);
        QCOMPARE(frame.workspace().projects[0].title, QStringLiteral("Пещера"));
        // The title is held twice, in the project and as the text of its tree node; OK has to
        // update both.
        QCOMPARE(frame.workspace().projects[0].rootNode->text(0), QStringLiteral("Пещера"));

        // Answers the question that closing a modified editor asks. With Yes the typed lines go to
        // the workspace's texts, where they are read back below without the editor.
        prompter.answers.push_back(Answer::Yes);
        QVERIFY(editor->close());
        QCOMPARE(frame.workspace().texts.Lines(1, frame.workspace().texts.Names(1, FileFlag::Main).value(0)),
                 (QStringList{QStringLiteral(":пещера"), QStringLiteral("p 'Темно.'")}));
        QTRY_VERIFY(!frame.toolButton(Command::Find)->isEnabled());
    }

    void openTheExampleEditSaveRunAndClose()
    {
        // Stands in for launching a process: it records the call and reports success. Program and
        // arguments go into one list, so a single comparison covers both and their order.
        struct Starter final : ProgramStarter {
            QStringList started;
            QString folder;
            bool StartDetached(const QString& program, const QStringList& arguments, const QString& workingFolder,
                               QString*) override
            {
                started << program << arguments;
                folder = workingFolder;
                return true;
            }
        };
        auto owned = std::make_unique<ScriptedPrompter>();
        auto starterOwned = std::make_unique<Starter>();
        // Taken before the pointers are moved into the frame. The frame owns both objects from
        // then on, so these references hold as long as it lives.
        ScriptedPrompter& prompter = *owned;
        Starter& starter = *starterOwned;
        MainFrame frame(std::move(owned), QString(), std::move(starterOwned));
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QTemporaryDir tmp;
        // The journey saves over main.pua, so it works on copies and leaves the example in the
        // source tree unchanged.
        for (const QString name : {QStringLiteral("cave.xml"), QStringLiteral("main.pua"), QStringLiteral("items.pua")})
            QVERIFY(QFile::copy(QStringLiteral(KSALTA_SOURCE_DIR "/examples/cave/") + name, tmp.filePath(name)));

        prompter.files.push_back(tmp.filePath(QStringLiteral("cave.xml")));
        QTest::keyClick(&frame, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(frame.StatusText(), QStringLiteral("Проект [cave.xml] открыт"));
        auto* editor = qobject_cast<EditorWindow*>(frame.childArea->activeSubWindow());
        QVERIFY(editor && editor->isMaximized());
        QCOMPARE(editor->Caption(), QStringLiteral("main.pua"));

        editor->editor->setFocus();
        TypeText(editor->editor, QStringLiteral("-- правка"));
        QTest::keyClick(editor->editor, Qt::Key_Return);
        QTest::keyClick(editor->editor, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(frame.StatusText(), QStringLiteral("Сохранено"));
        // The file is written in Windows-1251 with CRLF line ends: the six letters of "правка"
        // take one byte each, where UTF-8 would take twelve.
        QVERIFY(ReadBytes(tmp.filePath(QStringLiteral("main.pua"))).startsWith("-- \xEF\xF0\xE0\xE2\xEA\xE0\r\n"));
        QVERIFY(!editor->modified);

        // A reference into the workspace's projects, not a copy, so it must not be used once the
        // project is closed below.
        const project& cave = frame.workspace().projects[0];
        QTreeWidgetItem* items = cave.modulesNode->child(0);
        // Brings the item into the viewport; otherwise its rectangle could lie outside and the
        // clicks would miss it.
        frame.projectTree().scrollToItem(items);
        const QPoint at = frame.projectTree().visualItemRect(items).center();
        QTest::mouseClick(frame.projectTree().viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(frame.projectTree().viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(qobject_cast<EditorWindow*>(frame.childArea->activeSubWindow())->Caption(), QStringLiteral("items.pua"));

        // "%s" stands for the main file's path. The quotes keep a path with spaces together and
        // are not passed on: the starter gets "/opt/ksalta" and the bare path as two strings.
        frame.workspace().interpreter = QStringLiteral("/opt/ksalta \"%s\"");
        QTest::keyClick(&frame, Qt::Key_F9);
        const QString main = QDir::toNativeSeparators(tmp.filePath(QStringLiteral("main.pua")));
        QCOMPARE(starter.started, (QStringList{QStringLiteral("/opt/ksalta"), main}));
        QCOMPARE(starter.folder, QDir::toNativeSeparators(tmp.path()));
        QCOMPARE(frame.StatusText(), QStringLiteral("Главный файл [") + main
                                         + QStringLiteral("] проекта [Пещера] запущен в интерпретаторе"));

        frame.projectTree().setCurrentItem(cave.rootNode);
        QTest::keyClick(&frame.projectTree(), Qt::Key_Delete); // a root is not removed
        QCOMPARE(frame.projectTree().topLevelItemCount(), 1);
        // "Закрыть" from the root's popup; the project was saved, so only the notice comes.
        const QPoint onRoot = frame.projectTree().visualItemRect(cave.rootNode).center();
        // Carries the position twice: within the viewport, to find the node under it, and on the
        // screen, to place the menu.
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, onRoot, frame.projectTree().viewport()->mapToGlobal(onRoot));
        QApplication::sendEvent(frame.projectTree().viewport(), &rightClick);
        QTRY_VERIFY(frame.menu(Menu::TreePopup)->isVisible());
        // The popup's commands depend on the node clicked: a project root offers closing and hides
        // removal.
        QVERIFY(frame.action(Command::TreeCloseProject)->isVisible() && !frame.action(Command::TreeRemoveItem)->isVisible());
        // Drops what was asked earlier, so the comparison below also proves that no question about
        // saving came before the notice.
        prompter.asked.clear();
        frame.menu(Menu::TreePopup)->hide();
        frame.action(Command::TreeCloseProject)->trigger();
        QCOMPARE(prompter.asked, QStringList{QStringLiteral("Проект \"Пещера\" был закрыт.")});
        QCOMPARE(frame.projectTree().topLevelItemCount(), 0);
        // With the last project gone there is nothing to save, and the command must go off with
        // it.
        QVERIFY(!frame.action(Command::SaveProject)->isEnabled());
    }
};

QTEST_MAIN(TstJourneys)
#include "tst_journeys.moc"
