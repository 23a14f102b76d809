// The "Окна" commands: closing all, the standard arrangements, the working layouts, and the
// question about changed editors before the frame closes.
#include "app/SessionSupport.h"
#include "support/Typing.h"

#include "editing/ModuleEditors.h"
#include "editing/EditorWindow.h"
#include "editing/StructureWindow.h"
#include "platform/CodeEditor.h"
#include "app/WindowArrangement.h"

#include <QMdiArea>
#include <QtTest>

namespace {

// Both projects have a module of this name, so a name alone doesn't identify an editor; lookups
// pass the project number too.
const QString kMain = QStringLiteral("main.pua");
const QString kItems = QStringLiteral("items.pua");

// A frame with two projects: "Один" (1) with main.pua and items.pua, "Два" (2) with main.pua.
struct TwoProjects : Session {
    // The base has already built and shown the frame when this body runs. The tests count on the
    // order of the two AddProject calls, because they use the numbers 1 and 2 directly.
    TwoProjects() : Session(QString())
    {
        form->resize(1000, 700);
        // The base leaves the first activation to the test, so it is run here, before there are
        // any projects.
        form->activated();
        // AddProject flags the first file in the list as the main one and the rest as modules, so
        // main.pua has to come first.
        AddProject(*form, QStringLiteral("Один"), {{kMain, {QStringLiteral("один")}}, {kItems, {}}});
        AddProject(*form, QStringLiteral("Два"), {{kMain, {QStringLiteral("два")}}});
    }
    // Makes the project current first, because OpenModule is given the workspace's current
    // project. The project stays current afterwards.
    EditorWindow* Open(int project, const QString& module)
    {
        ws().SetCurrentProject(project);
        OpenModule(*form, form->workspace().currentProject, module);
        return FindEditor(*form, module, project, false);
    }
    // Goes through typing, so the editor sets its own modified mark. The text lands before what is
    // there: "новое " typed into "два" gives "новое два".
    void Change(EditorWindow* editor, const QString& text)
    {
        editor->editor->setFocus();
        TypeText(editor->editor, text);
        QVERIFY(editor->modified);
    }
    // Counts every child window, the structure window as well as the editors.
    int WindowCount() const { return int(form->childArea->subWindowList().size()); }
};

} // namespace

// Each test builds its own TwoProjects, so no windows, texts or scripted answers carry over
// between tests.
class TstArrangement : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void workingLayoutsPlaceEditorsAndTheColumn()
    {
        TwoProjects t;
        // The rectangles below are exact pixels that hold for this frame size and tree width, so
        // these are checked first.
        QCOMPARE(t->width(), 1000);
        QCOMPARE(t->height(), 700);
        QCOMPARE(t->projectTree().width(), 201);
        EditorWindow* first = t.Open(1, kMain);
        EditorWindow* second = t.Open(1, kItems);
        // Starts maximized so that the layout has to restore it before placing it.
        second->showMaximized();
        StructureWindow* structure = ShowStructure(*t.form, t.form->workspace().currentProject);
        QVERIFY(first && second && structure);

        // Both editors get the same rectangle, one over the other, and the structure column starts
        // at x 599, where they end.
        t->action(Command::WorkingLayout1)->trigger();
        for (EditorWindow* e : {first, second}) {
            QVERIFY(!e->isMaximized());
            QCOMPARE(e->geometry(), QRect(0, 0, 599, 583));
        }
        QCOMPARE(structure->geometry(), QRect(599, 0, 183, 583));

        // The mirror image: the column takes x 0 to 183 and the editors start at 183.
        t->action(Command::WorkingLayout2)->trigger();
        for (EditorWindow* e : {first, second})
            QCOMPARE(e->geometry(), QRect(183, 0, 599, 583));
        QCOMPARE(structure->geometry(), QRect(0, 0, 183, 583));

        // A frame too small for the numbers: the windows keep the smallest size they can have.
        t->resize(t->minimumSizeHint());
        t->action(Command::WorkingLayout1)->trigger();
        // The check against zero matters because a minimum size hint can be invalid, with -1 for
        // each side, and any width would pass the first comparison.
        QVERIFY(first->width() >= first->minimumSizeHint().width() && first->width() > 0);
        QVERIFY(first->height() >= first->minimumSizeHint().height() && first->height() > 0);
    }

    void closeAllKeepsOnlyTheEditorWhoseQuestionWasCancelled()
    {
        TwoProjects t;
        t.Open(1, kMain);
        EditorWindow* changed = t.Open(1, kItems);
        t.Open(2, kMain);
        ShowStructure(*t.form, t.form->workspace().currentProject);
        t.Change(changed, QStringLiteral("x"));
        t.prompter->answers = {Answer::Cancel};
        t->action(Command::CloseAllWindows)->trigger();
        QCOMPARE(t.prompter->asked, QStringList{QStringLiteral("Текст \"items.pua\" изменен. Сохранить?")});
        // Polled, since closed windows may leave the list only once the event loop has run.
        QTRY_COMPARE(t.WindowCount(), 1);
        QCOMPARE(t->childArea->subWindowList().front(), changed);
        QVERIFY(changed->modified);

        // With nothing changed, nothing is asked and nothing stays.
        changed->modified = false;
        t->action(Command::CloseAllWindows)->trigger();
        QTRY_COMPARE(t.WindowCount(), 0);
        t->action(Command::CloseAllWindows)->trigger(); // and with no window at all it does nothing
    }

    void confirmingEditorsStoresIntoTheirOwnProject()
    {
        TwoProjects t;
        EditorWindow* other = t.Open(2, kMain);
        EditorWindow* own = t.Open(1, kMain);
        EditorWindow* unchanged = t.Open(1, kItems);
        t.Change(other, QStringLiteral("новое "));
        t.Change(own, QStringLiteral("x"));
        // The Yes below falls on an editor of project 2 while project 1 is current, so storing
        // into the current project would show up as a wrong text.
        t.ws().SetCurrentProject(1);
        t->ActivateChildWindow(unchanged);

        // The frame's order, the most recently active first: unchanged, own, other.
        t.prompter->answers = {Answer::No, Answer::Yes};
        // Following that order, No goes to own and Yes to other; unchanged uses up no answer.
        QVERIFY(ConfirmAllEditors(*t.form));
        // The two questions read the same, so only the stored texts below show which editor got
        // which answer.
        QCOMPARE(t.prompter->asked, (QStringList{QStringLiteral("Текст \"main.pua\" изменен. Сохранить?"),
                                                 QStringLiteral("Текст \"main.pua\" изменен. Сохранить?")}));
        const Workspace& ws = t.ws();
        QCOMPARE(ws.texts.Lines(2, kMain), QStringList{QStringLiteral("новое два")});
        QCOMPARE(ws.texts.Lines(1, kMain), QStringList{QStringLiteral("один")}); // No dropped it
        QVERIFY(ws.projects[ws.ProjectIndex(2)].modified);
        QVERIFY(!ws.projects[ws.ProjectIndex(1)].modified);
        // Either answer clears the editor's mark, whether its text was stored or dropped.
        for (EditorWindow* e : {other, own, unchanged})
            QVERIFY(!e->modified);
        QVERIFY(ws.projects[ws.ProjectIndex(1)].node.isEmpty());

        // Cancel stops at once: that editor keeps its mark, the ones after it are not asked.
        t.Change(own, QStringLiteral("y"));
        t.Change(other, QStringLiteral("z"));
        // Typing into other came last, so own is activated again to be asked first.
        t->ActivateChildWindow(own);
        // The list still holds the two earlier questions, which would spoil the count below.
        t.prompter->asked.clear();
        t.prompter->answers = {Answer::Cancel};
        QVERIFY(!ConfirmAllEditors(*t.form));
        QCOMPARE(t.prompter->asked.size(), 1);
        QVERIFY(own->modified);
        QVERIFY(other->modified);
    }

    void standardArrangementsAndSwitching()
    {
        TwoProjects t;
        EditorWindow* a = t.Open(1, kMain);
        EditorWindow* b = t.Open(1, kItems);
        a->showMaximized();

        t->action(Command::TileHorizontally)->trigger(); // horizontal: one above the other, full width
        const QSize area = t->childArea->viewport()->size();
        QVERIFY(!a->isMaximized());
        // The halves use integer division: a height of 583 would give 291, and b would start at
        // row 291.
        QCOMPARE(a->geometry(), QRect(0, 0, area.width(), area.height() / 2));
        QCOMPARE(b->geometry().top(), area.height() / 2);
        QCOMPARE(b->width(), area.width());

        t->action(Command::TileVertically)->trigger(); // vertical: side by side, full height
        QCOMPARE(a->geometry(), QRect(0, 0, area.width() / 2, area.height()));
        QCOMPARE(b->geometry().left(), area.width() / 2);

        t->action(Command::CascadeWindows)->trigger(); // cascade: each lower and further right than the one before
        QVERIFY(a->pos() != b->pos());

        // Sets a known starting point, so the result doesn't depend on which window the
        // arrangements left active.
        t->ActivateChildWindow(a);
        t->action(Command::NextWindow)->trigger();
        QCOMPARE(t->ActiveChildWindow(), b);
        t->action(Command::PreviousWindow)->trigger();
        QCOMPARE(t->ActiveChildWindow(), a);
    }
};

// Supplies a main that creates the application object the widgets need and runs the private slots
// as tests. The moc file is included below because the Q_OBJECT class is defined in this source
// file.
QTEST_MAIN(TstArrangement)
#include "tst_arrangement.moc"
