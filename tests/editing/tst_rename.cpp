// "Переименовать локацию" and the "Переменные" window in the real frame, over a copy of the
// fixture project tests/data/vars: the question, the preview through the prompter, the
// changes in an open editor (one undo step) and in a module without one, the marks, the disk
// untouched; a refused name; the variable rows and the jump to a use.
#include "support/FrameFixture.h"
#include "support/ProjectDisk.h"
#include "editing/EditorWindow.h"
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
        return ws.texts[std::size_t(ws.TextIndex(QStringLiteral("garden.pua"), ws.currentProject))].lines;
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
        QVERIFY(ws.texts[std::size_t(ws.TextIndex(QStringLiteral("garden.pua"), ws.currentProject))].unsaved);
        QVERIFY(ws.Current()->modified);
        QCOMPARE(ReadBytes(tmp_.filePath(QStringLiteral("garden.pua"))), gardenOnDisk);

        editor->editor->undo();
        QCOMPARE(editor->editor->GetLines(), before);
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
        f.prompter->texts.push_back(QStringLiteral("сад"));
        QTest::keyClick(editor->editor, Qt::Key_F2, Qt::ShiftModifier);
        QCOMPARE(f.prompter->asked.value(1), QStringLiteral("Локация \"сад\" уже есть в проекте (garden.pua:2)"));

        f.prompter->texts.push_back(QStringLiteral("столовая"));
        f.prompter->previews.push_back(false);
        f->action(Command::RenameLocation)->trigger();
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
        auto* window = qobject_cast<VariablesWindow*>(f->childArea->activeSubWindow());
        QVERIFY(window);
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
