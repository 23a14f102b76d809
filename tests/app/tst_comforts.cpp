// The editor's comforts in the real frame, over a copy of the fixture project tests/data/vars:
// find in project opening a place, replace in project with one undo step, back and forward
// across modules, the Lua keys of the editor, and the tabbed view with its setting.
#include "support/FrameFixture.h"
#include "support/ProjectDisk.h"

#include "app/MainFrame.h"
#include "app/StateRestore.h"
#include "editing/EditorWindow.h"
#include "editing/LuaEditing.h"
#include "editing/ModuleEditors.h"
#include "editing/ProjectSearchWindow.h"
#include "platform/CodeEditor.h"
#include "state/core/StateFile.h"
#include "workspace/Workspace.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QTreeWidget>
#include <QtTest>

class TstComforts : public QObject {
    Q_OBJECT

    QTemporaryDir tmp_;

    // Opens a fresh copy of the fixture; main.pua comes up in the active editor.
    EditorWindow* OpenFixture(FrameFixture& f) { return f.OpenVarsCopy(tmp_.path()); }

    static EditorWindow* Active(FrameFixture& f) { return qobject_cast<EditorWindow*>(f->ActiveChildWindow()); }

    static QStringList Text(MainFrame& frame, const QString& module)
    {
        Workspace& ws = frame.workspace();
        return ws.texts.Lines(ws.currentProject, module);
    }

    static ProjectSearchWindow* SearchFor(FrameFixture& f, const QString& text, bool withReplace = false)
    {
        QTest::keyClick(Active(f)->editor, withReplace ? Qt::Key_H : Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        auto* page = f->findChild<ProjectSearchWindow*>();
        if (!page)
            return nullptr;
        page->findText->setText(text);
        QTest::keyClick(page->findText, Qt::Key_Return);
        QTest::qWaitFor([page] { return !page->Searching(); }, 5000);
        return page;
    }

private Q_SLOTS:
    // The unsaved text of an open editor is searched, Cyrillic capitals are found without case,
    // and Enter on a row of a module without an editor opens it with the match selected.
    void findInProjectOpensAPlaceWithTheMatchSelected()
    {
        FrameFixture f;
        EditorWindow* main = OpenFixture(f);
        QVERIFY(main);
        main->editor->SetCaretY(3);
        main->editor->SetSelText(QStringLiteral("-- ЧУЛАН\r\n"));
        ProjectSearchWindow* page = SearchFor(f, QStringLiteral("чулан"));
        QVERIFY(page);
        QCOMPARE(page->summary->text(), QStringLiteral("Найдено: 3, модулей: 2"));
        QCOMPARE(page->results->topLevelItem(0)->text(0), QStringLiteral("main.pua (1)"));
        QCOMPARE(page->results->topLevelItem(1)->text(0), QStringLiteral("garden.pua (2)"));

        page->results->setFocus();
        page->results->setCurrentItem(page->results->topLevelItem(1)->child(0));
        QTest::keyClick(page->results, Qt::Key_Return);
        EditorWindow* garden = Active(f);
        QVERIFY(garden);
        QCOMPARE(garden->Caption(), QStringLiteral("garden.pua"));
        QCOMPARE(garden->editor->SelText(), QStringLiteral("чулан"));
        QCOMPARE(garden->editor->CaretY(), 9);

        // Match case, and an expression that does not compile is said, not searched.
        page->matchCase->setChecked(true);
        QCOMPARE(SearchFor(f, QStringLiteral("чулан"))->Hits().size(), 2U);
        page->regularExpression->setChecked(true);
        QVERIFY(SearchFor(f, QStringLiteral("(чулан"))->summary->text().startsWith(QStringLiteral("Ошибка в регулярном")));
    }

    // After the preview, every module changes at once: one undo step in the open editor,
    // the other module in memory, all marked unsaved, nothing written.
    void replaceInProjectIsOneUndoStepInEachEditor()
    {
        FrameFixture f;
        EditorWindow* main = OpenFixture(f);
        QVERIFY(main);
        const QStringList mainBefore = main->editor->GetLines();
        const QStringList gardenBefore = Text(*f.form, QStringLiteral("garden.pua"));
        const QByteArray gardenOnDisk = ReadBytes(tmp_.filePath(QStringLiteral("garden.pua")));

        ProjectSearchWindow* page = SearchFor(f, QStringLiteral("ключ"), true);
        QVERIFY(page);
        QVERIFY(page->replaceText->isVisible());
        page->wholeWord->setChecked(true);
        page->replaceText->setText(QStringLiteral("отмычка"));
        f.prompter->previews.push_back(true);
        QTest::keyClick(page->replaceText, Qt::Key_Return);
        QCOMPARE(f.prompter->lastPreview.front().rows.size(), 2);
        QCOMPARE(main->editor->Line(4), QStringLiteral("set('отмычка', true)"));
        QCOMPARE(Text(*f.form, QStringLiteral("garden.pua")).at(4), QStringLiteral("if get\"отмычка\" then btn('вход', 'Назад') end"));
        QVERIFY(main->modified);
        QVERIFY(f->workspace().Current()->modified);
        QCOMPARE(ReadBytes(tmp_.filePath(QStringLiteral("garden.pua"))), gardenOnDisk);
        QTRY_VERIFY_WITH_TIMEOUT(!page->Searching(), 5000);
        QCOMPARE(page->Hits().size(), 0U);

        main->editor->undo();
        QCOMPARE(main->editor->GetLines(), mainBefore);
        QVERIFY(Text(*f.form, QStringLiteral("garden.pua")) != gardenBefore);

        // A preview turned down changes nothing.
        page->findText->setText(QStringLiteral("сад"));
        f.prompter->previews.push_back(false);
        QVERIFY(!page->ReplaceAll());
        QCOMPARE(main->editor->GetLines(), mainBefore);
    }

    // F12 leaves a place; Alt+Left goes back to it even when its editor was closed, and
    // Alt+Right forward again.
    void backAndForwardAcrossModules()
    {
        FrameFixture f;
        EditorWindow* main = OpenFixture(f);
        QVERIFY(main);
        main->editor->setFocus();
        main->editor->SetCaretY(9); // btn('сад', 'В сад'), on the literal
        main->editor->SetCaretX(7);
        QTest::keyClick(main->editor, Qt::Key_F12);
        QTRY_COMPARE(Active(f) ? Active(f)->Caption() : QString(), QStringLiteral("garden.pua"));
        QCOMPARE(Active(f)->editor->CaretY(), 3);

        main->close();
        QTRY_VERIFY(!FindEditor(*f.form, QStringLiteral("main.pua"), f->workspace().currentProject, false));
        QTest::keyClick(Active(f)->editor, Qt::Key_Left, Qt::AltModifier);
        EditorWindow* back = Active(f);
        QVERIFY(back);
        QCOMPARE(back->Caption(), QStringLiteral("main.pua"));
        QCOMPARE(back->editor->CaretY(), 9);
        QCOMPARE(back->editor->CaretX(), 7);

        QTest::keyClick(back->editor, Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(Active(f)->Caption(), QStringLiteral("garden.pua"));
        QCOMPARE(Active(f)->editor->CaretY(), 3);
        QTest::keyClick(Active(f)->editor, Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(Active(f)->Caption(), QStringLiteral("garden.pua")); // nothing ahead
    }

    // Enter after a line opening a block indents a tab width more, "end" typed goes back to the
    // block's indent; Ctrl+/ comments out and in, each one undo step; Ctrl+] goes to the match.
    void luaKeysInTheEditor()
    {
        FrameFixture f;
        f.NewProject(QStringLiteral("/games/квест"));
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
        EditorWindow* window = Active(f);
        QVERIFY(window);
        CodeEditor& edit = *window->editor;
        edit.setFocus();
        QTest::keyClicks(&edit, QStringLiteral("if a then"));
        QTest::keyClick(&edit, Qt::Key_Return);
        QCOMPARE(edit.CaretX(), 9);
        QTest::keyClicks(&edit, QStringLiteral("x('(')"));
        QTest::keyClick(&edit, Qt::Key_Return);
        QCOMPARE(edit.CaretX(), 9); // the line above opens nothing: the indent stays
        QTest::keyClicks(&edit, QStringLiteral("endgame = 1"));
        QCOMPARE(edit.Line(2), QStringLiteral("        endgame = 1")); // a name, not the closing word
        QTest::keyClick(&edit, Qt::Key_Return);
        QTest::keyClicks(&edit, QStringLiteral("end)"));
        QCOMPARE(edit.GetLines(), (QStringList{QStringLiteral("if a then"), QStringLiteral("        x('(')"),
                                               QStringLiteral("        endgame = 1"), QStringLiteral("end)")}));
        QTest::keyClick(&edit, Qt::Key_Backspace);

        // The bracket after the caret and its match are lit; the one in the string is no bracket.
        edit.SetCaretY(2);
        edit.SetCaretX(10);
        window->lua->RefreshBrackets();
        QVERIFY(edit.LitBrackets().first >= 0 && edit.LitBrackets().second > edit.LitBrackets().first);
        QTest::keyClick(&edit, Qt::Key_BracketRight, Qt::ControlModifier);
        QCOMPARE(edit.CaretX(), 14);

        const QStringList before = edit.GetLines();
        edit.selectAll();
        QTest::keyClick(&edit, Qt::Key_Slash, Qt::ControlModifier);
        QCOMPARE(edit.Line(1), QStringLiteral("--         x('(')"));
        QTest::keyClick(&edit, Qt::Key_Slash, Qt::ControlModifier);
        QCOMPARE(edit.GetLines(), before);
        edit.undo();
        QCOMPARE(edit.Line(0), QStringLiteral("-- if a then"));
        edit.undo();
        QCOMPARE(edit.GetLines(), before);

        // Cyrillic and a character beyond the BMP; a selection ending at a line's start leaves
        // that line out.
        edit.SetLines({QStringLiteral(":вход"), QStringLiteral("p 'ё😀'"), QStringLiteral("x")});
        edit.SetSelStart(1);
        edit.SetSelEnd(int(QStringLiteral(":вход\r\np 'ё😀'\r\n").size()) + 1);
        QTest::keyClick(&edit, Qt::Key_Slash, Qt::ControlModifier);
        QCOMPARE(edit.GetLines(), (QStringList{QStringLiteral("-- :вход"), QStringLiteral("-- p 'ё😀'"), QStringLiteral("x")}));

        // A function folds to its end and comes back folded from the list of folded lines.
        edit.SetLines({QStringLiteral(":вход"), QStringLiteral("p 'a'"), QStringLiteral("function f()"),
                       QStringLiteral("  x()"), QStringLiteral("end")});
        window->lua->RefreshFolds();
        edit.FoldLines({0, 2});
        QCOMPARE(edit.FoldedLines(), (QList<int>{0, 2}));
    }

    // Folded places are kept per module beside the state file and come back when the module
    // is opened again.
    void foldedPlacesComeBackWithTheirModule()
    {
        const QString statePath = tmp_.filePath(QStringLiteral("folds/last.xml"));
        QDir().mkpath(QFileInfo(statePath).absolutePath());
        FrameFixture f(statePath);
        EditorWindow* main = OpenFixture(f);
        QVERIFY(main);
        main->lua->RefreshFolds();
        main->editor->FoldLines({3, 13}); // :вход and :кухня
        QCOMPARE(main->editor->FoldedLines(), (QList<int>{3, 13}));
        main->close();
        QTRY_VERIFY(!FindEditor(*f.form, QStringLiteral("main.pua"), f->workspace().currentProject, false));
        QVERIFY(QFile::exists(tmp_.filePath(QStringLiteral("folds/folds.ini"))));

        EditorWindow* again = OpenModule(*f.form, f->workspace().currentProject, QStringLiteral("main.pua"));
        QVERIFY(again);
        QTRY_COMPARE(again->editor->FoldedLines(), (QList<int>{3, 13}));
    }

    // Tabs: the arrangements grey, the state file reads as before, leaving tabs gives the
    // windows back their places, and the choice is kept beside the state file.
    void tabbedViewAndItsSetting()
    {
        const QString statePath = tmp_.filePath(QStringLiteral("tabs/last.xml"));
        QDir().mkpath(QFileInfo(statePath).absolutePath());
        {
            auto prompter = std::make_unique<ScriptedPrompter>();
            ScriptedPrompter& asked = *prompter;
            MainFrame frame(std::move(prompter), statePath);
            frame.show();
            frame.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&frame));
            asked.folders.push_back(QStringLiteral("/games/квест"));
            frame.newProject();
            frame.showStructure();
            QMdiSubWindow* editor = FindEditor(frame, QStringLiteral("новый.pua"), frame.workspace().currentProject, false);
            QVERIFY(editor);
            editor->showNormal();
            editor->setGeometry(10, 20, 300, 200);
            const QByteArray before = StateBytes(CollectState(frame));

            frame.action(Command::TabbedView)->trigger();
            QVERIFY(frame.TabsOn());
            QVERIFY(frame.action(Command::TabbedView)->isChecked());
            for (const Command arranges : {Command::CascadeWindows, Command::TileHorizontally, Command::WorkingLayout1})
                QVERIFY(!frame.action(arranges)->isEnabled());
            frame.ActivateChildWindow(editor);
            QCOMPARE(StateBytes(CollectState(frame)), before);

            frame.action(Command::TabbedView)->trigger();
            QVERIFY(!frame.TabsOn());
            QVERIFY(frame.action(Command::CascadeWindows)->isEnabled());
            QCOMPARE(editor->geometry(), QRect(10, 20, 300, 200));
            frame.action(Command::TabbedView)->trigger();
            asked.answers.push_back(Answer::No);
        }
        auto prompter = std::make_unique<ScriptedPrompter>();
        MainFrame again(std::move(prompter), statePath);
        again.show();
        again.activateWindow();
        QTRY_VERIFY(again.TabsOn());
    }
};

QTEST_MAIN(TstComforts)
#include "tst_comforts.moc"
