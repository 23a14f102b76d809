// "Переименовать локацию" and the "Переменные" window in the real frame, over a copy of the
// fixture project tests/data/vars: the question, the preview through the prompter, the
// changes in an open editor (one undo step) and in a module without one, the marks, the disk
// untouched; a refused name; the variable rows and the jump to a use.
#include "support/FrameFixture.h"
#include "support/ProjectDisk.h"
#include "support/Typing.h"
#include "editing/EditorWindow.h"
#include "editing/IndexKeeper.h"
#include "editing/PlaceListWindow.h"
#include "editing/VariablesWindow.h"
#include "platform/CodeEditor.h"
#include "app/MainFrame.h"
#include "workspace/Workspace.h"

#include <QMdiArea>
#include <QTreeWidget>
#include <QtTest>

class TstRename : public QObject {
    Q_OBJECT

    QTemporaryDir tmp_;

    // Opens a fresh copy of the fixture; main.pua comes up in the active editor.
    EditorWindow* OpenFixture(FrameFixture& f) { return f.OpenVarsCopy(tmp_.path()); }

    static QStringList GardenText(MainFrame& frame)
    {
        Workspace& ws = frame.workspace();
        return ws.texts.Lines(ws.currentProject, QStringLiteral("garden.pua"));
    }

private Q_SLOTS:
    void renamesEverywhereAfterAPreviewAndUndoesInOneStep()
    {
        FrameFixture f;
        EditorWindow* editor = OpenFixture(f);
        QVERIFY(editor);
        QCOMPARE(editor->Caption(), QStringLiteral("main.pua"));
        const QStringList before = editor->editor->GetLines();
        const QByteArray gardenOnDisk = ReadBytes(tmp_.filePath(QStringLiteral("garden.pua")));
        editor->editor->setFocus();
        editor->editor->SetCaretY(9); // btn('сад', 'В сад'), on the literal
        editor->editor->SetCaretX(7);

        f.prompter->texts.push_back(QStringLiteral("парк"));
        f.prompter->previews.push_back(true);
        QTest::keyClick(editor->editor, Qt::Key_F2, Qt::ShiftModifier);

        QCOMPARE(f.prompter->asked.value(0), QStringLiteral("Новое имя локации \"сад\":"));
        QCOMPARE(f.prompter->asked.value(1), QStringLiteral("Локация \"сад\" получит имя \"парк\": мест — 5, модулей — 2."));
        QCOMPARE(f.prompter->lastPreview.size(), std::size_t(2));
        QCOMPARE(f.prompter->lastPreview[0].rows,
                 (QStringList{
                     QStringLiteral("main.pua:8   btn('сад', 'В сад')   →   btn('парк', 'В сад')"),
                     QStringLiteral("main.pua:9   btn(\"сад\", \"Снова в сад\")   →   btn(\"парк\", \"Снова в сад\")"),
                     QStringLiteral("main.pua:10   proc [[сад]]   →   proc [[парк]]"),
                     QStringLiteral("garden.pua:2   :сад   →   :парк"),
                     QStringLiteral("garden.pua:3   if current_loc == 'сад' then p \"Вы в саду.\" end   →   if current_loc "
                                    "== 'парк' then p \"Вы в саду.\" end"),
                 }));
        QCOMPARE(f.prompter->lastPreview[1].rows.size(), 6);
        QVERIFY(f.prompter->lastPreview[1].rows.contains(
            QStringLiteral("main.pua:11   Ссылка с вычисляемым именем: btn('сад' .. n, 'Дальше')")));

        // The open editor: changed, marked, one undo step back.
        QStringList expected = before;
        expected[8] = QStringLiteral("btn('парк', 'В сад')");
        expected[9] = QStringLiteral("btn(\"парк\", \"Снова в сад\")");
        expected[10] = QStringLiteral("proc [[парк]]");
        QCOMPARE(editor->editor->GetLines(), expected);
        QVERIFY(editor->modified);
        // The module without an editor: its text in the workspace, marked unsaved.
        QCOMPARE(GardenText(*f.form).value(2), QStringLiteral(":парк"));
        QCOMPARE(GardenText(*f.form).value(3), QStringLiteral("if current_loc == 'парк' then p \"Вы в саду.\" end"));
        Workspace& ws = f->workspace();
        QVERIFY(ws.texts.Changed(ws.currentProject, QStringLiteral("garden.pua")));
        QVERIFY(ws.Current()->modified);
        QCOMPARE(ReadBytes(tmp_.filePath(QStringLiteral("garden.pua"))), gardenOnDisk);

        editor->editor->undo();
        QCOMPARE(editor->editor->GetLines(), before);
    }

    // The module the rename changed without an editor is indexed again: no problem names the
    // new name, F12 and Shift+F12 find it, and a jump broken afterwards is marked. Opened, that
    // module shows its unsaved change, so that the recovery keeps it.
    void aRenameReachesTheIndexAndTheMarksOfAClosedModule()
    {
        FrameFixture f;
        EditorWindow* main = OpenFixture(f);
        QVERIFY(main);
        const int number = f->workspace().currentProject;
        IndexKeeper& keeper = *f->indexKeeper();
        const auto problemNamed = [&](const QString& name) {
            const std::vector<Problem>& problems = keeper.Problems(number);
            return std::any_of(problems.begin(), problems.end(), [&](const Problem& p) { return p.name == name; });
        };
        const auto pressAt = [](EditorWindow* window, int line, int column, Qt::Key key, Qt::KeyboardModifiers mods = {}) {
            window->editor->setFocus();
            window->editor->SetCaretY(line);
            window->editor->SetCaretX(column);
            QTest::keyClick(window->editor, key, mods);
        };
        f.prompter->texts.push_back(QStringLiteral("парк"));
        f.prompter->previews.push_back(true);
        pressAt(main, 9, 7, Qt::Key_F2, Qt::ShiftModifier); // btn('сад', 'В сад')
        QCOMPARE(main->editor->Line(8), QStringLiteral("btn('парк', 'В сад')"));
        QVERIFY(!f->workspace().texts.Source(number, QStringLiteral("garden.pua")));

        // A jump typed broken after the rename: once its problem is there, the index has read
        // both modules since.
        main->editor->SetCaretY(main->editor->LinesCount());
        main->editor->SetCaretX(1);
        TypeText(main->editor, QStringLiteral("btn('нигде', 'x')"));
        QTRY_VERIFY(problemNamed(QStringLiteral("нигде")));
        QVERIFY(!problemNamed(QStringLiteral("парк")));
        QVERIFY(!problemNamed(QStringLiteral("сад")));
        QTRY_VERIFY(main->editor->HasMark(EditorWindow::kErrorMark, main->editor->LinesCount() - 1, 5));
        QVERIFY(!main->editor->HasMark(EditorWindow::kErrorMark, 8, 5));

        // Shift+F12 on the renamed jump lists its uses; F12 opens the closed module at ":парк".
        pressAt(main, 9, 7, Qt::Key_F12, Qt::ShiftModifier);
        PlaceListWindow* uses = FindPlaceList(*f.form, PlaceListWindow::Kind::Uses);
        QVERIFY(uses);
        QCOMPARE(int(uses->Rows().size()), 4);
        f->ActivateChildWindow(main);
        pressAt(main, 9, 7, Qt::Key_F12);
        auto* garden = qobject_cast<EditorWindow*>(f->ActiveChildWindow());
        QVERIFY(garden);
        QCOMPARE(garden->Caption(), QStringLiteral("garden.pua"));
        QCOMPARE(garden->editor->CaretY() - 1, 2);
        QCOMPARE(garden->editor->Line(2), QStringLiteral(":парк"));
        QVERIFY(garden->modified);
        QVERIFY(garden->isWindowModified());
        QVERIFY(f->workspace().texts.Changed(number, QStringLiteral("garden.pua")));
    }

    void aRefusedNameOrACancelChangesNothing()
    {
        FrameFixture f;
        EditorWindow* editor = OpenFixture(f);
        QVERIFY(editor);
        const QStringList before = editor->editor->GetLines();
        const QStringList garden = GardenText(*f.form);
        editor->editor->setFocus();
        editor->editor->SetCaretY(14); // :кухня
        // The name is taken in garden.pua, so the command ends after the question and the refusal.
        // No preview answer is queued because that step is not reached.
        f.prompter->texts.push_back(QStringLiteral("сад"));
        QTest::keyClick(editor->editor, Qt::Key_F2, Qt::ShiftModifier);
        QCOMPARE(f.prompter->asked.value(1), QStringLiteral("Локация \"сад\" уже есть в проекте (garden.pua:2)"));

        f.prompter->texts.push_back(QStringLiteral("столовая"));
        f.prompter->previews.push_back(false);
        f->action(Command::RenameLocation)->trigger();
        // Two entries from the refused attempt, then the question and the preview of the cancelled
        // one, make four.
        QCOMPARE(f.prompter->asked.size(), 4);
        QCOMPARE(editor->editor->GetLines(), before);
        QCOMPARE(GardenText(*f.form), garden);
        QVERIFY(!editor->modified);

        // Off any location: said, nothing asked.
        editor->editor->SetCaretY(1);
        f->action(Command::RenameLocation)->trigger();
        QCOMPARE(f.prompter->asked.last(),
                 QStringLiteral("Поставьте курсор на строку локации, на ссылку на локацию или на сравнение с ней"));
    }

    void theVariablesWindowListsCountsAndOpensAUse()
    {
        FrameFixture f;
        QVERIFY(OpenFixture(f));
        f->action(Command::ShowVariables)->trigger();
        auto* window = f->findChild<VariablesWindow*>();
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Переменные \"Переменные\""));
        QStringList rows;
        for (int i = 0; i < window->tree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = window->tree->topLevelItem(i);
            rows << QStringLiteral("%1 %2 %3 %4").arg(row->text(0), row->text(1), row->text(2)).arg(row->childCount());
        }
        QCOMPARE(rows, (QStringList{QStringLiteral("зонт 1 0 1"), QStringLiteral("ключ 1 1 2"), QStringLiteral("кюч 1 0 1"),
                                    QStringLiteral("монетки 1 0 1"), QStringLiteral("монеты 1 1 2"),
                                    QStringLiteral("пароль 0 1 1"), QStringLiteral("счёт 0 1 1")}));
        QTreeWidgetItem* use = window->tree->topLevelItem(1)->child(1);
        QCOMPARE(use->text(0), QStringLiteral("garden.pua:4  get"));
        window->tree->setFocus();
        window->tree->setCurrentItem(use);
        QTest::keyClick(window->tree, Qt::Key_Return);
        auto* editor = qobject_cast<EditorWindow*>(f->childArea->activeSubWindow());
        QVERIFY(editor);
        QCOMPARE(editor->Caption(), QStringLiteral("garden.pua"));
        QCOMPARE(editor->editor->CaretY(), 5);
    }
};

QTEST_MAIN(TstRename)
#include "tst_rename.moc"
