// The frame's find and replace commands over the target editor: the dialogs' buttons, Ctrl+L
// from the editor, the search bar, replace all, scrolling, and a current project without a
// module.
#include "editing/FindReplaceCommands.h"
#include "editing/FindReplaceDialogs.h"
#include "editing/EditorWindow.h"
#include "platform/CodeEditor.h"
#include "support/FrameFixture.h"
#include "support/Typing.h"
#include "app/MainFrame.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QtTest>

namespace {

// A shown, active frame with one new project whose main file's editor holds `lines`.
struct Editing : FrameFixture {
    EditorWindow* editor = nullptr;
    explicit Editing(const QStringList& lines)
    {
        NewProject(QStringLiteral("/games/квест"));
        editor = qobject_cast<EditorWindow*>(form->childArea->activeSubWindow());
        editor->editor->SetLines(lines);
        form->activateWindow();
        editor->editor->setFocus();
        if (!QTest::qWaitForWindowActive(form.get()))
            qWarning("frame not active");
    }
    FindReplaceCommands& find() { return form->FindAndReplace(); }
    CodeEditor& edit() { return *editor->editor; }
    QPair<int, int> Selection() { return {edit().SelStart(), edit().SelEnd()}; }
    void CtrlL() { QTest::keyClick(&edit(), Qt::Key_L, Qt::ControlModifier); }
    QPushButton* Button(FindDialog* dialog, const char* name)
    {
        return dialog->Window()->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    QLineEdit* Edit(FindDialog* dialog, const char* name)
    {
        return dialog->Window()->findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    int WindowCount() { return int(form->childArea->subWindowList().size()); }
};

using Sel = QPair<int, int>;

} // namespace

class TstFindCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void findButtonSearchesOnFromTheRememberedCaret()
    {
        Editing t({QStringLiteral("foo bar foo"), QStringLiteral("foo")});
        t.edit().SetSelStart(1);
        t->action(Command::Find)->trigger(); // "Найти"
        QCOMPARE(t.find().findPos(), 1);
        FindDialog* dialog = t.find().findDialog;
        QVERIFY(dialog->Window());
        QVERIFY(!dialog->Window()->findChild<QWidget*>(QStringLiteral("Direction"))->isVisible());
        t.Edit(dialog, "FindEdit")->setText(QStringLiteral("foo"));
        t.Button(dialog, "FindNext")->click();
        // The foo at the caret is passed over: the search starts the text's length past it.
        QCOMPARE(t.Selection(), Sel(9, 12));
        QCOMPARE(t.find().findPos(), 9);
        QCOMPARE(t->focusWidget(), &t.edit());
        QVERIFY(dialog->Window()); // still open for the next press
        t.Button(dialog, "FindNext")->click();
        QCOMPARE(t.Selection(), Sel(14, 17));
        QCOMPARE(t.prompter->beeps, 0);
        dialog->Window()->close();
    }

    void ctrlLFromTheEditorWalksTheMatches()
    {
        Editing t({QStringLiteral("мир и мир"), QStringLiteral("Мир мир")});
        t.find().findDialog->SetFindTextW(QStringLiteral("мир"));
        const QList<Sel> walk{{1, 4}, {7, 10}, {16, 19}};
        for (const Sel& want : walk) {
            t.CtrlL();
            QCOMPARE(t.Selection(), want);
        }
        // Past the last match the search goes round to the top and says so, without a beep.
        t.CtrlL();
        QCOMPARE(t.Selection(), walk.first());
        QCOMPARE(t->StatusText(), QStringLiteral("Поиск продолжен с начала"));
        QCOMPARE(t.prompter->beeps, 0);
        t.CtrlL();
        QCOMPARE(t.Selection(), walk[1]);
        QVERIFY(!t.editor->modified);

        // A text found nowhere: one beep, the selection stays, and the status says what.
        t.find().findDialog->SetFindTextW(QStringLiteral("мор"));
        t.CtrlL();
        QCOMPARE(t.prompter->beeps, 1);
        QCOMPARE(t.Selection(), walk[1]);
        QCOMPARE(t->StatusText(), QStringLiteral("Не найдено: «мор»"));
        t.CtrlL(); // from the top this time: still one beep a search
        QCOMPARE(t.prompter->beeps, 2);
    }

    void ctrlLWithoutATextOpensTheFindDialog()
    {
        Editing t({QStringLiteral("foo")});
        QVERIFY(!t.find().findDialog->Window());
        t.CtrlL();
        QVERIFY(t.find().findDialog->Window());
        QCOMPARE(t.prompter->beeps, 0);
        t.find().findDialog->Window()->close();
    }

    void searchBarSearchesAsTheUserTypes()
    {
        Editing t({QStringLiteral("м ми мир"), QStringLiteral("мир")});
        QLineEdit* bar = t.editor->searchBar;
        bar->setFocus();
        TypeText(bar, QStringLiteral("ми"));
        QCOMPARE(t.Selection(), Sel(3, 5)); // each letter from the top
        TypeText(bar, QStringLiteral("р"));
        QCOMPARE(t.Selection(), Sel(6, 9));
        QCOMPARE(t.find().findDialog->FindTextW(), QStringLiteral("мир"));
        // Typing goes on in the bar.
        QCOMPARE(QApplication::focusWidget(), bar);
        QCOMPARE(bar->cursorPosition(), 3);
        QTest::keyClick(bar, Qt::Key_Return);
        QCOMPARE(t.Selection(), Sel(11, 14));
        QCOMPARE(QApplication::focusWidget(), bar);
        QCOMPARE(t.prompter->beeps, 0);
        QVERIFY(!t.editor->modified);
    }

    void replaceAndReplaceAllThroughTheDialog()
    {
        const QStringList lines{QStringLiteral("a b a"), QStringLiteral("a")};
        Editing t(lines);
        t->action(Command::Replace)->trigger(); // "Заменить"
        FindDialog* dialog = t.find().replaceDialog;
        QVERIFY(dialog->Window());
        t.Edit(dialog, "FindEdit")->setText(QStringLiteral("a"));
        t.Edit(dialog, "ReplaceEdit")->setText(QStringLiteral("ab"));
        t.Button(dialog, "Replace")->click();
        QCOMPARE(t.edit().GetLines(), (QStringList{QStringLiteral("ab b a"), QStringLiteral("a")}));
        QVERIFY(t.editor->modified);
        // The replacement holds the text: from the top, each match once, and the sweep ends.
        t.Button(dialog, "ReplaceAll")->click();
        QCOMPARE(t.edit().GetLines(), (QStringList{QStringLiteral("abb b ab"), QStringLiteral("ab")}));
        QCOMPARE(t.prompter->beeps, 1);
        QCOMPARE(t->StatusText(), QStringLiteral("Заменено: 3"));
        QCOMPARE(t.find().findPos(), 0);
        t.edit().undo(); // the whole replace-all
        QCOMPARE(t.edit().GetLines(), (QStringList{QStringLiteral("ab b a"), QStringLiteral("a")}));
        t.edit().undo();
        QCOMPARE(t.edit().GetLines(), lines);
        dialog->Window()->close();
    }

    // The two dialogs search for one thing: the text and the boxes of one are the other's.
    void theFindAndReplaceDialogsShareTheirTextAndOptions()
    {
        Editing t({QStringLiteral("Foo foo")});
        t->action(Command::Find)->trigger();
        FindDialog* find = t.find().findDialog;
        t.Edit(find, "FindEdit")->setText(QStringLiteral("foo"));
        find->Window()->findChild<QCheckBox*>(QStringLiteral("MatchCase"))->setChecked(false);
        t.Button(find, "FindNext")->click();
        QCOMPARE(t.Selection(), Sel(5, 8));
        find->Window()->close();

        t->action(Command::Replace)->trigger();
        FindDialog* replace = t.find().replaceDialog;
        QCOMPARE(t.Edit(replace, "FindEdit")->text(), QStringLiteral("foo"));
        QVERIFY(!replace->Window()->findChild<QCheckBox*>(QStringLiteral("MatchCase"))->isChecked());
        t.Edit(replace, "FindEdit")->setText(QStringLiteral("oo"));
        t.Edit(replace, "ReplaceEdit")->setText(QStringLiteral("u"));
        t.Button(replace, "ReplaceAll")->click();
        QCOMPARE(t.edit().GetLines(), QStringList{QStringLiteral("Fu fu")});
        // Ctrl+L goes on with the text searched last.
        QCOMPARE(find->FindTextW(), QStringLiteral("oo"));
        t.edit().undo();
        t.CtrlL();
        QCOMPARE(t.edit().SelText(), QStringLiteral("oo"));
        replace->Window()->close();
    }

    // "С учетом регистра" is ticked in both dialogs at first, so a search behaves as it always
    // did; unticked, the editor's find, find next, replace all and search bar go without case.
    void theMatchCaseBoxIsTickedAtFirstAndUntickedIgnoresCase()
    {
        Editing t({QStringLiteral("Ёлка и ЁЛКА"), QStringLiteral("ёлка Foo")});
        auto box = [](FindDialog* dialog) {
            return dialog->Window()->findChild<QCheckBox*>(QStringLiteral("MatchCase"));
        };
        t->action(Command::Replace)->trigger(); // "Заменить"
        FindDialog* replace = t.find().replaceDialog;
        QVERIFY(box(replace)->isChecked());
        replace->Window()->close();

        t.edit().SetSelStart(1);
        t->action(Command::Find)->trigger(); // "Найти"
        FindDialog* find = t.find().findDialog;
        QVERIFY(box(find)->isChecked());
        t.Edit(find, "FindEdit")->setText(QStringLiteral("ёлка"));
        t.Button(find, "FindNext")->click();
        QCOMPARE(t.Selection(), Sel(14, 18)); // ticked: only "ёлка"
        t.edit().SetSelStart(1);
        t->action(Command::Find)->trigger();
        box(find)->click();
        t.Button(find, "FindNext")->click();
        QCOMPARE(t.Selection(), Sel(8, 12)); // the caret's "Ёлка" is passed over, then "ЁЛКА"
        t.CtrlL();
        QCOMPARE(t.Selection(), Sel(14, 18));
        // The search bar searches with the dialog's options: on from the last match, no case.
        QLineEdit* bar = t.editor->searchBar;
        bar->setFocus();
        bar->setText(QStringLiteral("FOO"));
        QCOMPARE(t.Selection(), Sel(19, 22));
        QCOMPARE(t.prompter->beeps, 0);
        box(find)->click(); // ticked again
        t.Edit(find, "FindEdit")->setText(QStringLiteral("foo"));
        t.Button(find, "FindNext")->click();
        QCOMPARE(t.prompter->beeps, 1);
        find->Window()->close();

        t->action(Command::Replace)->trigger();
        box(replace)->click();
        t.Edit(replace, "FindEdit")->setText(QStringLiteral("ЁЛКа"));
        t.Edit(replace, "ReplaceEdit")->setText(QStringLiteral("ель"));
        t.Button(replace, "ReplaceAll")->click();
        QCOMPARE(t.edit().GetLines(), (QStringList{QStringLiteral("ель и ель"), QStringLiteral("ель Foo")}));
        t.edit().undo(); // one edit
        QCOMPARE(t.edit().GetLines(), (QStringList{QStringLiteral("Ёлка и ЁЛКА"), QStringLiteral("ёлка Foo")}));
        replace->Window()->close();
    }

    void aFoundMatchIsScrolledIntoView()
    {
        QStringList lines(400, QStringLiteral("строка"));
        lines[350] = QStringLiteral("здесь клад");
        Editing t(lines);
        t.find().findDialog->SetFindTextW(QStringLiteral("клад"));
        t.CtrlL();
        QCOMPARE(t.edit().CaretY(), 351);
        QCOMPARE(t.edit().SelText(), QStringLiteral("клад"));
        const long first = t.edit().SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
        const long shown = t.edit().SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN);
        QVERIFY2(first <= 350 && 350 < first + shown, qPrintable(QString::number(first)));
    }

    // Leaving an edited line trims its trailing blanks: the match below moves up on the way.
    void aLineTrimmedOnTheWayStillSelectsTheMatch()
    {
        Editing t({QStringLiteral("x"), QString(), QStringLiteral("клад клад")});
        t.edit().SetCaretX(2);
        QTest::keyClicks(&t.edit(), QStringLiteral("y  "));
        t.find().findDialog->SetFindTextW(QStringLiteral("клад"));
        t.CtrlL();
        QCOMPARE(t.edit().Line(0), QStringLiteral("xy"));
        QCOMPARE(t.edit().SelText(), QStringLiteral("клад"));
        QCOMPARE(t.find().findPos(), t.edit().SelStart());
    }

    void withoutAModuleNothingIsMadeAndTheSearchBeeps()
    {
        Editing t({QStringLiteral("foo")});
        t.find().findDialog->SetFindTextW(QStringLiteral("foo"));
        t->workspace().Current()->node.clear();
        t->findNext();
        QCOMPARE(t.prompter->beeps, 1);
        QCOMPARE(t.WindowCount(), 1);
    }

    void aClosedModuleWindowIsOpenedAgainWithItsText()
    {
        Editing t({});
        t->workspace().texts.SetLines(t.editor->Tag, t.editor->Caption(), QStringList{QStringLiteral("a foo")});
        t.editor->close();
        QTRY_COMPARE(t.WindowCount(), 0);
        // Another project's window closing leaves the node of the project that owned it.
        t->workspace().Current()->node = QStringLiteral("новый.pua");
        t.find().findDialog->SetFindTextW(QStringLiteral("foo"));
        t->findNext();
        QCOMPARE(t.WindowCount(), 1);
        auto* editor = qobject_cast<EditorWindow*>(t->childArea->activeSubWindow());
        QCOMPARE(editor->editor->GetLines(), QStringList{QStringLiteral("a foo")});
        QCOMPARE(editor->editor->SelText(), QStringLiteral("foo"));
        QCOMPARE(t.prompter->beeps, 0);
    }
};

QTEST_MAIN(TstFindCommands)
#include "tst_findcommands.moc"
