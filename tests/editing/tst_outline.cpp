// The module outline in the windows: the function list, the refresh on Enter, the jump, and
// the structure-tree branch of a module.
#include "OutlineFixture.h"
#include "support/Typing.h"
#include "editing/core/ItemText.h"
#include "editing/core/NameLists.h"
#include "editing/Outline.h"
#include "editing/OutlineRefresh.h"
#include "editing/OutlineTargets.h"
#include "editing/core/ModuleOutline.h"
#include "editing/core/OutlineScan.h"
#include "platform/CodeEditor.h"

#include <QApplication>
#include <QtTest>

using namespace Qt::StringLiterals;

class TstOutline : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void enterRefreshKeepsOnlyWhatTheProjectDeclaresNow()
    {
        OutlineFixture t;
        t.AddModule(u"дом.pua"_s, {u"function walk(to)"_s, u":hall"_s});
        EditorWindow* main = t.Open(kNewMainFile);
        QVERIFY(main);
        main->editor->SetLines({u"function f(a)"_s, u":start"_s, u"function gone()"_s});
        main->editor->setFocus();
        main->editor->SetCaretY(3);
        main->editor->SetCaretX(16);
        QTest::keyClick(main->editor, Qt::Key_Return);

        // The window's text went to the workspace; the lists are the design-time rows followed
        // by the main file's and the module's rows, in tree order.
        QCOMPARE(t.ws().texts.Lines(1, kNewMainFile).mid(0, 3), main->editor->GetLines().mid(0, 3));
        QCOMPARE(t.AddedItems(), (QStringList{u"f"_s, u"start"_s, u"gone"_s, u"walk"_s, u"hall"_s}));
        QCOMPARE(t.AddedDisplays(), (QStringList{u"f(a)"_s, LocationDisplayText(u"start"_s), u"gone()"_s,
                                                 u"walk(to)"_s, LocationDisplayText(u"hall"_s)}));
        QVERIFY(t.names().IsKeyword(u"gone"));
        QCOMPARE(OutlineFixture::Captions(main->functionList),
                 (QStringList{u"f(a)"_s, u"start"_s, u"gone()"_s}));

        // Select an entry, delete the function "gone" and release Enter again.
        main->functionList->setCurrentIndex(1);
        main->editor->SetLines({u"function f(a)"_s, u":start"_s, u""_s});
        main->editor->SetCaretY(3);
        QTest::keyClick(main->editor, Qt::Key_Return);
        QCOMPARE(t.AddedItems(), (QStringList{u"f"_s, u"start"_s, u"walk"_s, u"hall"_s}));
        QVERIFY(!t.names().IsKeyword(u"gone"));
        QCOMPARE(OutlineFixture::Captions(main->functionList), (QStringList{u"f(a)"_s, u"start"_s}));
        QCOMPARE(main->functionList->currentText(), u"start"_s);

        // Another module changed in the store: the next Enter takes its names as they are now,
        // and one more Enter with nothing changed leaves the lists as they are.
        t.ws().texts.SetLines(1, u"дом.pua"_s, {u":сад"_s, u"function walk(to)"_s});
        QTest::keyClick(main->editor, Qt::Key_Return);
        QCOMPARE(t.AddedItems(), (QStringList{u"f"_s, u"start"_s, u"сад"_s, u"walk"_s}));
        QVERIFY(!t.names().IsKeyword(u"hall"));
        const quint64 changes = t.names().Changes();
        QTest::keyClick(main->editor, Qt::Key_Return);
        QCOMPARE(t.names().Changes(), changes);

        // Another key refreshes nothing.
        t.names().AddEntry(u"extra"_s, u"extra"_s);
        QTest::keyClick(main->editor, Qt::Key_A);
        QCOMPARE(t.AddedItems().last(), u"extra"_s);
    }

    // The outline follows the lines each edit touched; whatever the edits, it is the outline a
    // scan of the whole text gives.
    void editsKeepTheOutlineAWholeScanWouldGive()
    {
        CodeEditor edit;
        edit.resize(600, 400);
        edit.show();
        edit.SetLines({u":a"_s, u"x = 1"_s, u"function f()"_s, u"  y = 2   "_s, u":b"_s, u"end"_s, u":c"_s});
        ModuleOutline outline;
        QVERIFY(UpdateOutline(outline, edit));
        const auto check = [&](const char* what) {
            UpdateOutline(outline, edit);
            if (outline.Entries() != OutlineEntries(edit.GetLines()))
                QFAIL(what);
        };
        const auto select = [&](int fromLine, int fromColumn, int toLine, int toColumn) {
            edit.SetSelStart(edit.PositionAt(fromLine, fromColumn));
            edit.SetSelEnd(edit.PositionAt(toLine, toColumn));
        };
        edit.setFocus();
        edit.SetCaretY(2);
        edit.SetCaretX(6);
        QTest::keyClick(&edit, Qt::Key_Return);
        check("an Enter after a plain line");
        QVERIFY(!UpdateOutline(outline, edit));
        TypeText(&edit, u":новая"_s);
        edit.SetCaretY(5); // leaving the line trims another
        check("a location typed, the caret moved on");
        select(0, 1, 3, 0);
        edit.SetSelText(u"z\r\nfunction g(i)\r\n"_s);
        check("lines across declarations replaced by fewer");
        select(4, 0, 6, 0);
        edit.SetSelText(QString());
        check("whole lines deleted");
        edit.undo();
        check("the deletion undone");
        edit.undo();
        edit.redo();
        check("a replacement undone and done again");
        // A declaration typed low down, then lines put in above it and taken out below.
        edit.SetCaretY(edit.LinesCount());
        QTest::keyClick(&edit, Qt::Key_End);
        QTest::keyClick(&edit, Qt::Key_Return);
        TypeText(&edit, u"function last()"_s);
        select(0, 0, 0, 0);
        edit.SetSelText(u":один\r\n:два\r\n"_s);
        check("lines put in above an edit before one refresh");
        TypeText(&edit, u"x"_s);
        select(edit.LinesCount() - 3, 0, edit.LinesCount() - 2, 0);
        edit.SetSelText(QString());
        check("lines taken out below an edit before one refresh");
        edit.SetLines({u":x"_s});
        check("the text replaced");
        QCOMPARE(outline.Entries().size(), std::size_t(1));
    }

    void enterRefreshScansTheCurrentProjectOnceWhenAnotherHasTheSameNames()
    {
        OutlineFixture t;
        t.NewProject(u"/games/лес"_s); // also a main file "новый.pua"; current now
        EditorWindow* main = t.Open(kNewMainFile);
        QCOMPARE(main->Tag, 2);
        main->editor->SetLines({u"function here()"_s, u""_s});
        main->editor->setFocus();
        main->editor->SetCaretY(2);
        QTest::keyClick(main->editor, Qt::Key_Return);
        QCOMPARE(t.AddedItems(), QStringList{u"here"_s});
        QCOMPARE(OutlineFixture::Captions(main->functionList), QStringList{u"here()"_s});
    }

    void enterInAWindowOfAnotherProjectShowsItsOwnEntries()
    {
        OutlineFixture t;
        t.ws().texts.SetLines(1, kNewMainFile, {u"function first()"_s});
        t.NewProject(u"/games/лес"_s); // project 2 current, its main text empty
        EditorWindow* other = FindEditor(*t.frame, kNewMainFile, 1, false);
        QVERIFY(other);
        other->editor->SetLines({u"function mine()"_s, u""_s});
        t.ws().SetCurrentProject(2);
        other->editor->setFocus();
        other->editor->SetCaretY(2);
        QTest::keyClick(other->editor, Qt::Key_Return);
        QCOMPARE(OutlineFixture::Captions(other->functionList), QStringList{u"mine()"_s});
        QVERIFY(t.AddedItems().isEmpty()); // project 2 declares nothing
        QCOMPARE(t.ws().texts.Lines(1, kNewMainFile).first(), u"function mine()"_s);
    }

    void jumpPutsTheEntryLineNearTheTopAndFocusesTheEditor()
    {
        OutlineFixture t;
        QStringList module;
        for (int i = 0; i < 300; ++i)
            module << u"x = %1"_s.arg(i);
        module[20] = u"function twice(a)"_s;
        module[150] = u":погреб"_s;
        module[200] = u"function twice(a)"_s;
        t.AddModule(u"дом.pua"_s, module);
        EditorWindow* window = t.Open(u"дом.pua"_s);
        QComboBox* list = window->functionList;
        QCOMPARE(OutlineFixture::Captions(list), (QStringList{u"twice(a)"_s, u"погреб"_s, u"twice(a)"_s}));
        QCOMPARE(list->currentIndex(), -1); // filling selects nothing

        list->setFocus();
        list->setCurrentIndex(0);
        QTest::keyClick(list, Qt::Key_Down); // the user chooses the location
        CodeEditor* edit = window->editor;
        QCOMPARE(edit->CaretY(), 151);
        QCOMPARE(int(edit->SendScintilla(QsciScintilla::SCI_GETFIRSTVISIBLELINE)), 150);
        QTRY_VERIFY(edit->hasFocus());
        QCOMPARE(list->currentText(), u"погреб"_s); // the list was rebuilt with it still selected

        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down); // the second "twice": the jump goes to the first
        QCOMPARE(edit->CaretY(), 21);
        QCOMPARE(int(edit->SendScintilla(QsciScintilla::SCI_GETFIRSTVISIBLELINE)), 20);
    }

    void openModuleRebuildsTheFunctionListKeepingTheSelection()
    {
        OutlineFixture t;
        t.AddModule(u"дом.pua"_s, {u":кухня"_s, u"function eat(what)"_s});
        EditorWindow* window = t.Open(u"дом.pua"_s);
        QComboBox* list = window->functionList;
        QCOMPARE(OutlineFixture::Captions(list), (QStringList{u"кухня"_s, u"eat(what)"_s}));
        QCOMPARE(FunctionListPicture(*list, 0), 1);
        QCOMPARE(FunctionListPicture(*list, 1), 0);
        QVERIFY(!list->itemIcon(0).isNull());
        QCOMPARE(list->iconSize(), QSize(16, 16)); // the pictures' own size
        list->setCurrentIndex(1);

        window->editor->SetCaretY(1);
        window->editor->SetSelText(u"function sleep()\r\n"_s);
        t.frame->ActivateChildWindow(FindEditor(*t.frame, kNewMainFile, -1, false));
        EditorWindow* again = t.Open(u"дом.pua"_s);
        QCOMPARE(again, window);
        QCOMPARE(OutlineFixture::Captions(list), (QStringList{u"sleep()"_s, u"кухня"_s, u"eat(what)"_s}));
        QCOMPARE(list->currentText(), u"eat(what)"_s);
        QVERIFY(window->modified);
        // Each opening leaves the lists with the project's names as its texts declare them now,
        // each once: the editor's unsaved line too.
        QCOMPARE(t.AddedItems(), (QStringList{u"sleep"_s, u"кухня"_s, u"eat"_s}));
    }

    void structureBranchIsReplacedAndTheTreeSorted()
    {
        NameLists names;
        TreeView tree;
        QTreeWidgetItem* other = tree.AddNode(u"б.pua"_s, 3);
        tree.AddChildNode(other, u"z"_s, 0);
        tree.AddChildNode(other, u"a"_s, 0);
        QTreeWidgetItem* node = tree.AddNode(u"а.pua"_s, 3);
        tree.AddChildNode(node, u"old"_s, 0);
        BuildOutline(names, {u":кухня"_s, u"function b()"_s, u"x = 1"_s, u":чердак"_s, u":амбар"_s}, node);
        QStringList children;
        for (int i = 0; i < node->childCount(); ++i)
            children << node->child(i)->text(0);
        // Locations after the last other line stay at the end in the order found.
        QCOMPARE(children, (QStringList{u"b()"_s, u"кухня"_s, u"чердак"_s, u"амбар"_s}));
        QCOMPARE(TreeView::NodePicture(node->child(0)), 0);
        QCOMPARE(TreeView::NodePicture(node->child(1)), 1);
        QCOMPARE(other->child(0)->text(0), u"a"_s); // the whole tree is sorted, every level
        QCOMPARE(tree.topLevelItem(0), node);

        BuildOutline(names, {u"   "_s}, node);
        QCOMPARE(node->childCount(), 0);
    }
};

QTEST_MAIN(TstOutline)
#include "tst_outline.moc"
