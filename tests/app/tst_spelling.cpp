// The player's text in the IDE: misspelt words underlined after the pause, the right-click
// menu's corrections (one undo step), the project's dictionary file and "Пропустить везде",
// the "Орфография" switch of Проблемы, the Статистика window, and the IDE without dictionaries.
#include "support/FrameFixture.h"
#include "support/ProjectDisk.h"

#include "app/ProjectFiles.h"
#include "editing/EditorWindow.h"
#include "editing/PlaceListWindow.h"
#include "editing/PlayerTextKeeper.h"
#include "editing/StatisticsWindow.h"
#include "platform/CodeEditor.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QStringEncoder>
#include <QTreeWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// main.pua of the game, line by line (0-based as the gutter numbers them).
const QStringList kMain = {
    u":вход"_s,                                    // 0
    u"p 'Вы видите сундукк и Арахну.'"_s,          // 1: "сундукк" at 14, "Арахну" at 23
    u"btn('сундук', 'Открыть')"_s,                 // 2
    u"-- коментарий не проверяется"_s,             // 3
    u":сундук"_s,                                  // 4
    u"p [[Пусто, только пылль.]]"_s,               // 5: "пылль" at 18
};

struct Game : FrameFixture {
    QTemporaryDir dir;
    EditorWindow* main = nullptr;
    explicit Game(const QByteArray& dictionaries = {})
    {
        if (!dictionaries.isNull())
            qputenv("KSALTA_DICTIONARIES", dictionaries);
        form.reset(); // made again below, reading the variable
        auto owned = std::make_unique<ScriptedPrompter>();
        prompter = owned.get();
        form = std::make_unique<MainFrame>(std::move(owned));
        form->show();
        qunsetenv("KSALTA_DICTIONARIES");
        WriteBytes(dir.filePath(u"game.xml"_s), "<project title=\"t\">\r\n<file flag=\"main\">main.pua</file>\r\n</project>\r\n");
        WriteBytes(dir.filePath(u"main.pua"_s), QStringEncoder("windows-1251").encode(kMain.join(u"\r\n"_s)));
        OpenProjectFile(*form, dir.filePath(u"game.xml"_s));
        for (QMdiSubWindow* window : form->ChildWindows())
            if (auto* editor = qobject_cast<EditorWindow*>(window))
                main = editor;
    }
    CodeEditor& Edit() const { return *main->editor; }
    bool Marked(int line, int column) const { return Edit().HasMark(EditorWindow::kSpellingMark, line, column); }
    // Right-clicks (from the keyboard) with the caret at (line, column) and returns the menu.
    QMenu* MenuAt(int line, int column) const
    {
        Edit().SetCaretY(line + 1);
        Edit().SetCaretX(column + 1);
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), Edit().mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(Edit().viewport(), &event);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isVisible())
                return menu;
        return nullptr;
    }
    static QAction* Entry(QMenu* menu, const QString& text)
    {
        for (QAction* action : menu->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }
};

} // namespace

class TstSpelling : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void suggestionReplacesTheWordAsOneUndoStep()
    {
        Game g;
        QVERIFY(g.main);
        QTRY_VERIFY_WITH_TIMEOUT(g.Marked(1, 14), 10000);
        QVERIFY(g.Marked(5, 18));
        // Neither the target, the location's name in a caption, nor a comment.
        QVERIFY(!g.Marked(2, 5) && !g.Marked(2, 16) && !g.Marked(3, 3));

        QMenu* menu = g.MenuAt(1, 16);
        QVERIFY(menu);
        const QList<QAction*> entries = menu->actions();
        QVERIFY(entries.size() > 3);
        QCOMPARE(entries.first()->text(), u"сундук"_s); // the corrections come first
        QVERIFY(Game::Entry(menu, u"Добавить в словарь проекта"_s));
        QVERIFY(Game::Entry(menu, u"Пропустить везде"_s));
        entries.first()->trigger();
        menu->close();
        QCOMPARE(g.Edit().Line(1), u"p 'Вы видите сундук и Арахну.'"_s);
        g.Edit().undo();
        QCOMPARE(g.Edit().Line(1), kMain[1]);
        QVERIFY(!g.Edit().isUndoAvailable());
        // A place that holds no misspelt word offers none.
        QMenu* plain = g.MenuAt(2, 16);
        QVERIFY(plain);
        QVERIFY(!Game::Entry(plain, u"Пропустить везде"_s));
        plain->close();
    }

    void projectDictionaryAndSkipEverywhere()
    {
        Game g;
        QTRY_VERIFY_WITH_TIMEOUT(g.Marked(1, 23), 10000);
        const QString file = g.dir.filePath(u"dictionary.txt"_s);
        WriteBytes(file, "Яга\nзорк\n"); // written by hand, or by another program since
        QMenu* menu = g.MenuAt(1, 24);
        QVERIFY(menu);
        Game::Entry(menu, u"Добавить в словарь проекта"_s)->trigger();
        menu->close();
        QCOMPARE(ReadBytes(file), u"Арахну\nзорк\nЯга\n"_s.toUtf8());
        QTRY_VERIFY(!g.Marked(1, 23));
        QVERIFY(g.Marked(1, 14));

        menu = g.MenuAt(5, 19);
        QVERIFY(menu);
        Game::Entry(menu, u"Пропустить везде"_s)->trigger();
        menu->close();
        QTRY_VERIFY(!g.Marked(5, 18));
        QVERIFY(g.Marked(1, 14));
        QCOMPARE(ReadBytes(file), u"Арахну\nзорк\nЯга\n"_s.toUtf8()); // skipping writes nothing
    }

    void problemsSwitchAndStatistics()
    {
        Game g;
        QTRY_VERIFY_WITH_TIMEOUT(g.Marked(1, 14), 10000);
        PlaceListWindow* problems = ShowProblemsWindow(*g.form);
        QVERIFY(problems);
        auto* spelling = problems->findChild<QCheckBox*>(u"spelling"_s);
        QVERIFY(spelling && !spelling->isChecked());
        const auto spellingRows = [&] {
            QStringList rows;
            for (const PlaceListWindow::Row& row : problems->Rows())
                if (row.columns.value(0) == u"орфография"_s)
                    rows << row.columns.join(u' ');
            return rows;
        };
        QVERIFY(spellingRows().isEmpty());
        spelling->setChecked(true);
        QCOMPARE(spellingRows(), (QStringList{u"орфография main.pua 1 «сундукк»"_s, u"орфография main.pua 1 «Арахну»"_s,
                                             u"орфография main.pua 5 «пылль»"_s}));

        StatisticsWindow* stats = ShowStatistics(*g.form);
        QVERIFY(stats);
        QTreeWidgetItem* module = stats->table->topLevelItem(0);
        QVERIFY(module);
        QCOMPARE(module->text(0), u"main.pua"_s);
        QCOMPARE(module->childCount(), 2);
        // "Вы видите сундукк и Арахну." and "Открыть": 6 words; the comment and the target none.
        QTreeWidgetItem* entrance = module->child(1)->text(0) == u"вход"_s ? module->child(1) : module->child(0);
        QCOMPARE(entrance->data(1, Qt::DisplayRole).toInt(), 6);
        QCOMPARE(module->data(1, Qt::DisplayRole).toInt(), 9);
        QVERIFY(stats->summary->text().contains(u"Локаций: 2"_s));
        // Sorting by words puts the longer location last.
        stats->table->sortByColumn(1, Qt::AscendingOrder);
        QCOMPARE(module->child(1)->text(0), u"вход"_s);
        // A double click (activation) on a location opens it in its editor.
        QTreeWidgetItem* chest = module->child(0);
        stats->table->setCurrentItem(chest);
        stats->openCurrent();
        QCOMPARE(g.Edit().CaretY() - 1, 4);
    }

    void withoutDictionariesTheIdeWorksAndSaysSoOnce()
    {
        QTemporaryDir empty;
        Game g(QFile::encodeName(empty.path()));
        PlayerTextKeeper& keeper = *g.form->playerText();
        QTRY_VERIFY_WITH_TIMEOUT(keeper.Loaded(), 10000);
        QVERIFY(!keeper.speller());
        QVERIFY2(g.form->StatusText().contains(u"hunspell-ru"_s), qPrintable(g.form->StatusText()));
        // The text is still read (for the counts), with nothing underlined or offered.
        QTRY_VERIFY(keeper.TextOf(g.form->workspace().currentProject, u"main.pua"_s));
        QVERIFY(!g.Marked(1, 14));
        QMenu* menu = g.MenuAt(1, 16);
        QVERIFY(menu && !Game::Entry(menu, u"Пропустить везде"_s));
        menu->close();
        g.form->ShowStatus(u"другое"_s);
        g.Edit().insert(u"p 'x' "_s);
        QTest::qWait(700); // a new reading of the text says nothing again
        QCOMPARE(g.form->StatusText(), u"другое"_s);
    }
};

QTEST_MAIN(TstSpelling)
#include "tst_spelling.moc"
