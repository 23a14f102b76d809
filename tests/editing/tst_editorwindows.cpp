// Editor windows: finding and opening a module's window, the close question.
#include "support/FrameFixture.h"
#include "support/Typing.h"
#include "editing/EditorWindows.h"
#include "editing/Unit2.h"
#include "platform/SynEdit.h"
#include "workspace/Unit1.h"

#include <QMdiArea>
#include <QMenu>
#include <QtTest>

namespace {

// A frame with two new projects, each with its main file "новый.pua"; project 2 is current.
struct TwoProjects : FrameFixture {
    TForm1* frame = form.get();
    TwoProjects()
    {
        NewProject(QStringLiteral("/games/один"));
        NewProject(QStringLiteral("/games/два"));
        prompter->asked.clear();
    }
    Workspace& ws() { return frame->workspace(); }
    TForm2* Window(int i) { return qobject_cast<TForm2*>(frame->MDIClient->subWindowList().value(i)); }
    int WindowCount() { return int(frame->MDIClient->subWindowList().size()); }
};

const QString kMain = QStringLiteral("новый.pua");

} // namespace

class TstEditorWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void findEditorTellsProjectsApartByTag()
    {
        TwoProjects t;
        QCOMPARE(t.WindowCount(), 2);
        TForm2* first = t.Window(0);
        TForm2* second = t.Window(1);
        QCOMPARE(first->Tag, 1);
        QCOMPARE(second->Tag, 2);

        QCOMPARE(FindEditor(*t.frame, kMain, 2, true), second);
        QCOMPARE(t.frame->MDIClient->activeSubWindow(), second);
        // Any project: the first in the platform's order, the most recently active first.
        QCOMPARE(FindEditor(*t.frame, kMain, -1, true), second);
        t.frame->ActivateChildWindow(first);
        QCOMPARE(FindEditor(*t.frame, kMain, -1, true), first);
        QCOMPARE(t.frame->ChildWindows(), (QList<QMdiSubWindow*>{first, second}));
        QCOMPARE(t.frame->MDIClient->activeSubWindow(), first);
        QCOMPARE(t.WindowCount(), 2);

        QVERIFY(FindEditor(*t.frame, QStringLiteral("нет.pua"), 1, false) == nullptr);
        QCOMPARE(t.WindowCount(), 2);
        TForm2* made = FindEditor(*t.frame, QStringLiteral("нет.pua"), 1, true);
        QVERIFY(made);
        QCOMPARE(made->windowTitle(), QStringLiteral("нет.pua"));
        QCOMPARE(made->Tag, 1);
        QCOMPARE(t.WindowCount(), 3);
    }

    void activatingAWindowMakesItTheCurrentProjectsModule()
    {
        TwoProjects t;
        t.ws().projects[1].node.clear();
        t.frame->MDIClient->setActiveSubWindow(t.Window(0)); // project 1's window, project 2 current
        QCOMPARE(t.ws().projects[1].node, kMain);
        QVERIFY(t.frame->N16->isEnabled());
    }

    void openModuleOfAnotherProjectOpensNothing()
    {
        TwoProjects t;
        t.ws().texts.push_back(memtext{{QStringLiteral("x = 1")}, QStringLiteral("модуль.pua"), 1});
        OpenModule(*t.frame, QStringLiteral("модуль.pua")); // project 2 is current
        QCOMPARE(t.WindowCount(), 2);
        QVERIFY(FindEditor(*t.frame, QStringLiteral("модуль.pua"), -1, false) == nullptr);
    }

    void openingFillsWithoutMarkingAndKeepsAnEditedText()
    {
        TwoProjects t;
        t.ws().texts.push_back(memtext{{QStringLiteral(":начало"), QStringLiteral("p 'Привет'")},
                                       QStringLiteral("модуль.pua"), 2});
        OpenModule(*t.frame, QStringLiteral("модуль.pua"));
        TForm2* editor = FindEditor(*t.frame, QStringLiteral("модуль.pua"), 2, false);
        QVERIFY(editor);
        QCOMPARE(editor->SynEdit1->GetLines(), t.ws().texts.back().lines);
        QVERIFY(!editor->modified);
        QCOMPARE(t.ws().projects[1].node, QStringLiteral("модуль.pua"));

        editor->SynEdit1->setFocus();
        TypeText(editor->SynEdit1, QStringLiteral("правка "));
        QVERIFY(editor->modified);
        const QStringList edited = editor->SynEdit1->GetLines();
        QVERIFY(edited != t.ws().texts.back().lines);

        t.frame->MDIClient->setActiveSubWindow(t.Window(0));
        OpenModule(*t.frame, QStringLiteral("модуль.pua")); // again: front, edits kept
        QCOMPARE(t.frame->MDIClient->activeSubWindow(), editor);
        QCOMPARE(editor->SynEdit1->GetLines(), edited);
        QVERIFY(editor->modified);
        QCOMPARE(t.WindowCount(), 3);
    }

    void anEditorEmptiedOnPurposeStaysEmpty()
    {
        TwoProjects t;
        t.ws().texts.push_back(memtext{{QStringLiteral("p 'старый текст'")}, QStringLiteral("модуль.pua"), 2});
        OpenModule(*t.frame, QStringLiteral("модуль.pua"));
        TForm2* editor = FindEditor(*t.frame, QStringLiteral("модуль.pua"), 2, false);
        QVERIFY(editor);
        editor->SynEdit1->setFocus();
        QTest::keyClick(editor->SynEdit1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor->SynEdit1, Qt::Key_Delete);
        QCOMPARE(editor->SynEdit1->LinesCount(), 0);

        OpenModule(*t.frame, QStringLiteral("модуль.pua"));
        QCOMPARE(editor->SynEdit1->LinesCount(), 0);
        QVERIFY(editor->modified);
    }

    void closingAnUnchangedWindowAsksNothing()
    {
        TwoProjects t;
        QVERIFY(t.Window(0)->close()); // project 1's window, while project 2's is active
        QVERIFY(t.prompter->asked.isEmpty());
        QCOMPARE(t.ws().projects[1].node, QString());
        QTRY_COMPARE(t.WindowCount(), 1);
    }

    void closeQuestionYesStoresTheTextIntoItsOwnProject()
    {
        TwoProjects t;
        TForm2* first = t.Window(0); // project 1's, while project 2 is current
        first->SynEdit1->SetSelText(QStringLiteral("строка"));
        QVERIFY(first->modified);
        t.prompter->answers.push_back(Answer::Yes);
        QVERIFY(first->close());
        QCOMPARE(t.prompter->asked, QStringList{QStringLiteral("Текст \"новый.pua\" изменен. Сохранить?")});
        QCOMPARE(t.ws().texts[0].lines, QStringList{QStringLiteral("строка")});
        QVERIFY(t.ws().texts[1].lines.isEmpty());
        QVERIFY(t.ws().projects[0].modified);
        QVERIFY(!t.ws().projects[1].modified);
        QCOMPARE(t.ws().projects[1].node, QString()); // the current project's node is cleared
        QTRY_COMPARE(t.WindowCount(), 1);
    }

    void closeQuestionNoDropsTheEdits()
    {
        TwoProjects t;
        TForm2* second = t.Window(1);
        second->SynEdit1->SetSelText(QStringLiteral("черновик"));
        t.prompter->answers.push_back(Answer::No);
        QVERIFY(second->close());
        QVERIFY(t.ws().texts[1].lines.isEmpty());
        QVERIFY(!t.ws().projects[1].modified);
        QTRY_COMPARE(t.WindowCount(), 1);
    }

    void closeQuestionCancelKeepsTheWindowAndAsksAgain()
    {
        TwoProjects t;
        TForm2* second = t.Window(1);
        second->SynEdit1->SetSelText(QStringLiteral("важное"));
        t.prompter->answers = {Answer::Cancel, Answer::Yes};
        QVERIFY(!second->close());
        QCOMPARE(t.WindowCount(), 2);
        QVERIFY(second->modified); // still marked: the next close must not drop the edits
        QCOMPARE(t.ws().projects[1].node, kMain);

        QVERIFY(second->close());
        QCOMPARE(t.prompter->asked.size(), 2);
        QCOMPARE(t.ws().texts[1].lines, QStringList{QStringLiteral("важное")});
    }

    void yesForAWindowWhoseTextIsGoneStillCloses()
    {
        TwoProjects t;
        TForm2* second = t.Window(1);
        second->SynEdit1->SetSelText(QStringLiteral("x"));
        t.ws().texts[1].name = kRemovedModuleMark;
        t.prompter->answers.push_back(Answer::Yes);
        QVERIFY(second->close());
        QVERIFY(t.ws().texts[1].lines.isEmpty());
    }
};

QTEST_MAIN(TstEditorWindows)
#include "tst_editorwindows.moc"
