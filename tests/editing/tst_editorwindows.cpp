// Editor windows: finding and opening a module's window, the close question.
#include "support/FrameFixture.h"
#include "support/Typing.h"
#include "editing/ModuleEditors.h"
#include "editing/EditorWindow.h"
#include "platform/CodeEditor.h"
#include "platform/TreeView.h"
#include "app/MainFrame.h"

#include <QMdiArea>
#include <QMenu>
#include <QtTest>

namespace {

// A frame with two new projects, each with its main file "новый.pua"; project 2 is current.
struct TwoProjects : FrameFixture {
    // The base fixture's form keeps the ownership; this is a plain pointer for short access, valid
    // while the form lives.
    MainFrame* frame = form.get();
    TwoProjects()
    {
        // The order gives the numbers: один becomes project 1 and два project 2, and the project
        // made last is the current one.
        NewProject(QStringLiteral("/games/один"));
        NewProject(QStringLiteral("/games/два"));
        // Drops whatever was asked while the projects were made, so that a test sees only its own
        // questions.
        prompter->asked.clear();
    }
    Workspace& ws() { return frame->workspace(); }
    // The index follows the order of creation, not of activation, so it stays with its window
    // while others come to the front: Window(0) belongs to project 1. An index past the end gives
    // null.
    EditorWindow* Window(int i) { return qobject_cast<EditorWindow*>(frame->childArea->subWindowList().value(i)); }
    int WindowCount() { return int(frame->childArea->subWindowList().size()); }
};

// Both projects have a main file of this name, so the name alone cannot tell their windows apart.
const QString kMain = QStringLiteral("новый.pua");

} // namespace

class TstEditorWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void findEditorTellsProjectsApartByTag()
    {
        TwoProjects t;
        QCOMPARE(t.WindowCount(), 2);
        EditorWindow* first = t.Window(0);
        EditorWindow* second = t.Window(1);
        QCOMPARE(first->Tag, 1);
        QCOMPARE(second->Tag, 2);

        // The last argument allows a window to be made, but an existing one of that project is
        // taken and, as the next line checks, is in front.
        QCOMPARE(FindEditor(*t.frame, kMain, 2, true), second);
        QCOMPARE(t.frame->childArea->activeSubWindow(), second);
        // Any project: the first in the platform's order, the most recently active first.
        QCOMPARE(FindEditor(*t.frame, kMain, -1, true), second);
        t.frame->ActivateChildWindow(first);
        QCOMPARE(FindEditor(*t.frame, kMain, -1, true), first);
        QCOMPARE(t.frame->ChildWindows(), (QList<QMdiSubWindow*>{first, second}));
        QCOMPARE(t.frame->childArea->activeSubWindow(), first);
        QCOMPARE(t.WindowCount(), 2);

        QVERIFY(FindEditor(*t.frame, QStringLiteral("нет.pua"), 1, false) == nullptr);
        QCOMPARE(t.WindowCount(), 2);
        // With true a missing window is made, even though the test has stored no text of that
        // name.
        EditorWindow* made = FindEditor(*t.frame, QStringLiteral("нет.pua"), 1, true);
        QVERIFY(made);
        QCOMPARE(made->Caption(), QStringLiteral("нет.pua"));
        QCOMPARE(made->Tag, 1);
        QCOMPARE(t.WindowCount(), 3);
    }

    void activatingAWindowMakesItsProjectCurrentAndItTheProjectsModule()
    {
        TwoProjects t;
        // Emptied so that the name found below must have been written by the activation.
        t.ws().projects[0].node.clear();
        t.frame->childArea->setActiveSubWindow(t.Window(0)); // project 1's window, project 2 current
        // Projects are numbered from one and the vector from zero, so project 1 is projects[0].
        QCOMPARE(t.ws().currentProject, 1);
        QCOMPARE(t.ws().projects[0].node, kMain);
        QVERIFY(TreeView::NodeBold(t.ws().projects[0].rootNode) && !TreeView::NodeBold(t.ws().projects[1].rootNode));
        QVERIFY(t.frame->menu(Menu::Edit)->isEnabled());
    }

    void openModuleOfAnotherProjectOpensNothing()
    {
        TwoProjects t;
        // Stored in project 1, while OpenModule is given project 2. The name exists, but it is
        // looked for only in the given project.
        t.ws().texts.AddText(1, FileFlag::Module, QStringLiteral("модуль.pua"), StoredText::FromLines({QStringLiteral("x = 1")}), true);
        OpenModule(*t.frame, t.frame->workspace().currentProject, QStringLiteral("модуль.pua")); // project 2 is current
        QCOMPARE(t.WindowCount(), 2);
        QVERIFY(FindEditor(*t.frame, QStringLiteral("модуль.pua"), -1, false) == nullptr);
    }

    void openingFillsWithoutMarkingAndKeepsAnEditedText()
    {
        TwoProjects t;
        t.ws().texts.AddText(2, FileFlag::Module, QStringLiteral("модуль.pua"),
                             StoredText::FromLines({QStringLiteral(":начало"), QStringLiteral("p 'Привет'")}), true);
        OpenModule(*t.frame, t.frame->workspace().currentProject, QStringLiteral("модуль.pua"));
        EditorWindow* editor = FindEditor(*t.frame, QStringLiteral("модуль.pua"), 2, false);
        QVERIFY(editor);
        QCOMPARE(editor->editor->GetLines(), t.ws().texts.Stored(2, QStringLiteral("модуль.pua"))->Lines());
        QVERIFY(!editor->modified);
        QCOMPARE(t.ws().projects[1].node, QStringLiteral("модуль.pua"));

        editor->editor->setFocus();
        TypeText(editor->editor, QStringLiteral("правка "));
        QVERIFY(editor->modified);
        // Typing changes only the editor; the stored text stays as it was, which the next line
        // checks.
        const QStringList edited = editor->editor->GetLines();
        QVERIFY(edited != t.ws().texts.Stored(2, QStringLiteral("модуль.pua"))->Lines());

        // Activating this window makes project 1 current, while the module belongs to project 2.
        // Without the SetCurrentProject call below, OpenModule would look in project 1 and open
        // nothing.
        t.frame->childArea->setActiveSubWindow(t.Window(0));
        t.ws().SetCurrentProject(2); // as a click on its node makes it
        OpenModule(*t.frame, t.frame->workspace().currentProject, QStringLiteral("модуль.pua")); // again: front, edits kept
        QCOMPARE(t.frame->childArea->activeSubWindow(), editor);
        QCOMPARE(editor->editor->GetLines(), edited);
        QVERIFY(editor->modified);
        QCOMPARE(t.WindowCount(), 3);
    }

    void anEditorEmptiedOnPurposeStaysEmpty()
    {
        TwoProjects t;
        t.ws().texts.AddText(2, FileFlag::Module, QStringLiteral("модуль.pua"), StoredText::FromLines({QStringLiteral("p 'старый текст'")}), true);
        OpenModule(*t.frame, t.frame->workspace().currentProject, QStringLiteral("модуль.pua"));
        EditorWindow* editor = FindEditor(*t.frame, QStringLiteral("модуль.pua"), 2, false);
        QVERIFY(editor);
        editor->editor->setFocus();
        QTest::keyClick(editor->editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor->editor, Qt::Key_Delete);
        QCOMPARE(editor->editor->LinesCount(), 0);

        // The stored text still has a line. If an empty editor were taken for one not yet filled,
        // this call would bring that line back and undo the user's deletion.
        OpenModule(*t.frame, t.frame->workspace().currentProject, QStringLiteral("модуль.pua"));
        QCOMPARE(editor->editor->LinesCount(), 0);
        QVERIFY(editor->modified);
    }

    void closingAnUnchangedWindowAsksNothing()
    {
        TwoProjects t;
        QVERIFY(t.Window(0)->close()); // project 1's window, while project 2's is active
        QVERIFY(t.prompter->asked.isEmpty());
        // The closed window was project 1's, yet the node cleared is that of the current project,
        // 2.
        QCOMPARE(t.ws().projects[1].node, QString());
        // The window may leave the area's list only after events have been processed, so the count
        // is retried instead of compared at once.
        QTRY_COMPARE(t.WindowCount(), 1);
    }

    void closeQuestionYesStoresTheTextIntoItsOwnProject()
    {
        TwoProjects t;
        EditorWindow* first = t.Window(0); // project 1's, while project 2 is current
        // Inserts through the editor without activating the window, so project 2 stays current,
        // and a text saved under the current project would show up in the checks below.
        first->editor->SetSelText(QStringLiteral("строка"));
        QVERIFY(first->modified);
        // close() asks before it returns, so the answer has to be queued first.
        t.prompter->answers.push_back(Answer::Yes);
        QVERIFY(first->close());
        QCOMPARE(t.prompter->asked, QStringList{QStringLiteral("Текст \"новый.pua\" изменен. Сохранить?")});
        QCOMPARE(t.ws().texts.Lines(1, kMain), QStringList{QStringLiteral("строка")});
        QVERIFY(t.ws().texts.Lines(2, kMain).isEmpty());
        QVERIFY(t.ws().projects[0].modified);
        QVERIFY(!t.ws().projects[1].modified);
        QCOMPARE(t.ws().projects[1].node, QString()); // the current project's node is cleared
        QTRY_COMPARE(t.WindowCount(), 1);
    }

    void closeQuestionNoDropsTheEdits()
    {
        TwoProjects t;
        EditorWindow* second = t.Window(1);
        second->editor->SetSelText(QStringLiteral("черновик"));
        t.prompter->answers.push_back(Answer::No);
        QVERIFY(second->close());
        QVERIFY(t.ws().texts.Lines(2, kMain).isEmpty());
        QVERIFY(!t.ws().projects[1].modified);
        QTRY_COMPARE(t.WindowCount(), 1);
    }

    void closeQuestionCancelKeepsTheWindowAndAsksAgain()
    {
        TwoProjects t;
        EditorWindow* second = t.Window(1);
        second->editor->SetSelText(QStringLiteral("важное"));
        // Taken in order: the first close gets Cancel and returns false, the second gets Yes.
        t.prompter->answers = {Answer::Cancel, Answer::Yes};
        QVERIFY(!second->close());
        QCOMPARE(t.WindowCount(), 2);
        QVERIFY(second->modified); // still marked: the next close must not drop the edits
        QCOMPARE(t.ws().projects[1].node, kMain);

        QVERIFY(second->close());
        QCOMPARE(t.prompter->asked.size(), 2);
        QCOMPARE(t.ws().texts.Lines(2, kMain), QStringList{QStringLiteral("важное")});
    }

    void yesForAWindowWhoseTextIsGoneStillCloses()
    {
        TwoProjects t;
        EditorWindow* second = t.Window(1);
        second->editor->SetSelText(QStringLiteral("x"));
        // The window is still open and edited, but the text it would be stored into no longer
        // exists. Answering Yes must neither stop the closing nor bring the text back.
        t.ws().texts.RemoveFile(2, FileFlag::Main, kMain);
        t.prompter->answers.push_back(Answer::Yes);
        QVERIFY(second->close());
        QVERIFY(t.ws().texts.Lines(2, kMain).isEmpty());
    }
};

QTEST_MAIN(TstEditorWindows)
#include "tst_editorwindows.moc"
