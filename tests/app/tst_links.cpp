// Location links in the editor: the marks and hints of problems as the user types, go to a
// declaration, who leads to a location, the "Проблемы" window, the structure window's counts,
// and stale results of the background index dropped. Over the fixture project tests/data/links.
#include "support/FrameFixture.h"
#include "support/Typing.h"

#include "app/ProjectFiles.h"
#include "editing/EditorWindow.h"
#include "editing/IndexKeeper.h"
#include "editing/ModuleEditors.h"
#include "editing/PlaceListWindow.h"
#include "editing/StructureWindow.h"
#include "platform/CodeEditor.h"
#include "platform/TreeView.h"

#include <QMdiArea>
#include <QHeaderView>
#include <QSemaphore>
#include <QStatusBar>
#include <QToolTip>
#include <QTreeWidget>
#include <QDockWidget>
#include <QtTest>

namespace {

const QString kLinks = QStringLiteral(KSALTA_SOURCE_DIR "/tests/data/links/links.xml");

struct Links : FrameFixture {
    bool active = false;
    Links()
    {
        form->activateWindow();
        active = QTest::qWaitForWindowActive(form.get()); // shortcuts reach an active window only
        OpenProjectFile(*form, kLinks);
    }
    int Number() const { return form->workspace().currentProject; }
    IndexKeeper& Keeper() const { return *form->indexKeeper(); }
    EditorWindow* Editor(const QString& name) const
    {
        for (QMdiSubWindow* window : form->ChildWindows())
            if (auto* editor = qobject_cast<EditorWindow*>(window); editor && editor->Caption() == name)
                return editor;
        return nullptr;
    }
    EditorWindow* Active() const { return qobject_cast<EditorWindow*>(form->ActiveChildWindow()); }
    // Puts the caret at (line, column), 0-based, and presses the key in the editor.
    static void PressAt(EditorWindow* window, int line, int column, Qt::Key key, Qt::KeyboardModifiers mods = {})
    {
        window->editor->setFocus();
        window->editor->SetCaretY(line + 1);
        window->editor->SetCaretX(column + 1);
        QTest::keyClick(window->editor, key, mods);
    }
    // main.pua once indexed, the one worker then held busy until `release`, and the typo on
    // line 19 made 'сундукж' by a key; none when the first index does not come.
    EditorWindow* TypoWhileWorkerBusy(QSemaphore& release)
    {
        EditorWindow* main = Editor(QStringLiteral("main.pua"));
        if (!main || !QTest::qWaitFor([&] { return Keeper().Index(Number()) && HasProblemNamed(QStringLiteral("сундукк")); }))
            return nullptr;
        Keeper().Workers().start([&release] { release.acquire(); });
        PressAt(main, 19, 12, Qt::Key_Backspace);
        TypeText(main->editor, QStringLiteral("ж"));
        return main;
    }
    bool HasProblemNamed(const QString& name) const
    {
        const std::vector<Problem>& problems = Keeper().Problems(Number());
        return std::any_of(problems.begin(), problems.end(), [&](const Problem& p) { return p.name == name; });
    }
};

} // namespace

class TstLinks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(QFile::exists(kLinks)); }

    // The marks come after the pause, with no save, and go when the text is fixed.
    void marksFollowTheTextAfterThePause()
    {
        Links f;
        EditorWindow* main = f.Editor(QStringLiteral("main.pua"));
        QVERIFY(main);
        CodeEditor& edit = *main->editor;
        // btn('сундукк', 'Опечатка'): the literal runs from column 4 to 12.
        QTRY_VERIFY(edit.HasMark(EditorWindow::kErrorMark, 19, 4));
        QVERIFY(edit.HasMark(EditorWindow::kErrorMark, 19, 12));
        QVERIFY(!edit.HasMark(EditorWindow::kErrorMark, 19, 3));
        QCOMPARE(main->HintAt(19, 6), QStringLiteral("Нет локации \"сундукк\""));
        // btn('комната' .. номер, 'Дальше'): dotted, information only.
        QVERIFY(edit.HasMark(EditorWindow::kDynamicMark, 28, 4));
        QVERIFY(main->HintAt(28, 4).startsWith(QStringLiteral("Динамическая ссылка")));
        // ":сундук" is declared in items.pua too; the include of a file that is not there.
        QVERIFY(edit.HasMark(EditorWindow::kWarningMark, 35, 1));
        QCOMPARE(main->HintAt(35, 1), QStringLiteral("Локация \"сундук\" объявлена также в items.pua:15"));
        QVERIFY(edit.HasMark(EditorWindow::kErrorMark, 3, 9));
        // The mouse resting on the literal shows the hint.
        Q_EMIT edit.Dwell(19, 6, QPoint(10, 10));
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("Нет локации \"сундукк\""));

        // Fixed by a key: the mark stays until the pause, then goes; nothing is saved.
        Links::PressAt(main, 19, 12, Qt::Key_Backspace);
        QCOMPARE(edit.Line(19), QStringLiteral("btn('сундук', 'Опечатка')"));
        QVERIFY(edit.HasMark(EditorWindow::kErrorMark, 19, 5));
        QTRY_VERIFY(!edit.HasMark(EditorWindow::kErrorMark, 19, 5));
        QVERIFY(main->HintAt(19, 6).isEmpty());
        QVERIFY(main->modified);
        // Broken again by typing: it comes back.
        TypeText(&edit, QStringLiteral("ж"));
        QCOMPARE(edit.Line(19), QStringLiteral("btn('сундукж', 'Опечатка')"));
        QTRY_COMPARE(main->HintAt(19, 6), QStringLiteral("Нет локации \"сундукж\""));

        // Lines opened and taken out above the marks, and a mark's line edited, between two
        // landings: after the pause every character carries exactly the marks of the problems.
        const auto marksAreTheProblems = [&] {
            const std::vector<Problem>& problems = f.Keeper().Problems(f.Number());
            const int module = f.Keeper().Index(f.Number())->ModuleNumber(QStringLiteral("main.pua"));
            for (int line = 0; line < edit.LinesCount(); ++line)
                for (int column = 0; column < edit.Line(line).size(); ++column)
                    for (const int mark : {EditorWindow::kErrorMark, EditorWindow::kWarningMark, EditorWindow::kDynamicMark}) {
                        const bool wanted = std::any_of(problems.begin(), problems.end(), [&](const Problem& p) {
                            const int kind = p.kind == ProblemKind::DynamicJump ? EditorWindow::kDynamicMark
                                             : p.kind == ProblemKind::MissingMentioned || p.kind == ProblemKind::DuplicateLocation
                                                 ? EditorWindow::kWarningMark
                                             : p.kind == ProblemKind::MissingLocation || p.kind == ProblemKind::MissingInclude
                                                 ? EditorWindow::kErrorMark
                                                 : -1;
                            return p.module == module && kind == mark && p.span.line == line && column >= p.span.column &&
                                   column < p.span.column + p.span.length;
                        });
                        if (edit.HasMark(mark, line, column) != wanted)
                            return false;
                    }
            return true;
        };
        Links::PressAt(main, 5, 0, Qt::Key_Return);
        QTRY_COMPARE(main->HintAt(20, 6), QStringLiteral("Нет локации \"сундукж\""));
        QVERIFY(marksAreTheProblems());
        Links::PressAt(main, 20, 12, Qt::Key_Backspace); // 'сундук' again: its mark goes
        Links::PressAt(main, 2, 0, Qt::Key_Return);
        Links::PressAt(main, 3, 0, Qt::Key_Backspace);
        Links::PressAt(main, 4, 0, Qt::Key_Backspace);
        QTRY_VERIFY(main->HintAt(19, 6).isEmpty() && !f.HasProblemNamed(QStringLiteral("сундукж")));
        QTRY_VERIFY(marksAreTheProblems());
        QCOMPARE(edit.Line(19), QStringLiteral("btn('сундук', 'Опечатка')"));
        edit.SetCaretY(20);
        edit.SetCaretX(12);
        TypeText(&edit, QStringLiteral("ж"));
        QTRY_VERIFY(f.HasProblemNamed(QStringLiteral("сундукж")));
        QTRY_VERIFY(marksAreTheProblems());
        QVERIFY(edit.HasMark(EditorWindow::kErrorMark, 19, 5));
        // The mark's first character typed again: the problem is the same, the mark is mended.
        const IndexKeeper::Snapshot before = f.Keeper().Index(f.Number());
        Links::PressAt(main, 19, 5, Qt::Key_Backspace);
        TypeText(&edit, QStringLiteral("'"));
        QTRY_VERIFY(f.Keeper().Index(f.Number()) != before);
        QVERIFY(marksAreTheProblems());
    }

    // F12 and Ctrl+click go to the declaration; Shift+F12 lists who leads there, Enter opens one.
    void goToAndWhoLeadsHere()
    {
        Links f;
        QVERIFY(f.active);
        EditorWindow* main = f.Editor(QStringLiteral("main.pua"));
        QVERIFY(main);
        // btn('двор', 'Во двор') -> :двор, line 16 of the same module.
        Links::PressAt(main, 11, 6, Qt::Key_F12);
        QCOMPARE(f.Active(), main);
        QCOMPARE(main->editor->CaretY() - 1, 16);
        // осмотреться() -> the function in items.pua.
        Links::PressAt(main, 21, 3, Qt::Key_F12);
        EditorWindow* items = f.Active();
        QVERIFY(items);
        QCOMPARE(items->Caption(), QStringLiteral("items.pua"));
        QCOMPARE(items->editor->CaretY() - 1, 2);
        // btn('конец', …) in items.pua -> rooms.pua, by Ctrl+click on the literal.
        CodeEditor& edit = *items->editor;
        const long at = edit.SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, 7UL) + 11; // "    btn('к"
        const QPoint point(int(edit.SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, at)),
                           int(edit.SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, at)) + 3);
        QTest::mouseClick(edit.viewport(), Qt::LeftButton, Qt::ControlModifier, point);
        EditorWindow* rooms = f.Active();
        QVERIFY(rooms);
        QCOMPARE(rooms->Caption(), QStringLiteral("rooms.pua"));
        QCOMPARE(rooms->editor->CaretY() - 1, 21);

        // Shift+F12 on the location line ":конец".
        Links::PressAt(rooms, 21, 2, Qt::Key_F12, Qt::ShiftModifier);
        auto* uses = f->findChild<PlaceListWindow*>(QStringLiteral("usesPage"));
        QVERIFY(uses && uses->isVisible());
        QCOMPARE(f.Active(), rooms); // the list stands beside the code, not over it
        QStringList texts;
        for (const PlaceListWindow::Row& row : uses->Rows())
            texts << row.columns.front();
        QCOMPARE(texts, (QStringList{QStringLiteral("items.pua:7  btn «Выйти к концу»"),
                                     QStringLiteral("rooms.pua:9  btn «К концу»")}));
        QTest::keyClick(uses->list, Qt::Key_Down);
        QTest::keyClick(uses->list, Qt::Key_Return);
        QCOMPARE(f.Active(), rooms);
        QCOMPARE(rooms->editor->CaretY() - 1, 9);
        // Nothing there to go to: the status says so, nothing opens.
        Links::PressAt(rooms, 1, 0, Qt::Key_F12);
        QCOMPARE(f.Active(), rooms);
        QVERIFY(!f->StatusText().isEmpty());
    }

    // Ctrl+click on a jump to a location of the same module leaves only the caret there, as
    // F12 does: the next key replaces nothing.
    void ctrlClickWithinOneModule()
    {
        Links f;
        EditorWindow* main = f.Editor(QStringLiteral("main.pua"));
        QVERIFY(main);
        CodeEditor& edit = *main->editor;
        const QStringList before = edit.GetLines();
        const long at = edit.SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, 11UL) + 6; // btn('дв|ор'
        const QPoint point(int(edit.SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, at)),
                           int(edit.SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, at)) + 3);
        QTest::mouseClick(edit.viewport(), Qt::LeftButton, Qt::ControlModifier, point);
        QCOMPARE(f.Active(), main);
        QCOMPARE(edit.CaretY() - 1, 16);
        QVERIFY(!edit.hasSelectedText());
        QTest::keyClick(&edit, Qt::Key_X);
        QStringList after = before;
        after[16].insert(edit.CaretX() - 2, u'x');
        QCOMPARE(edit.GetLines(), after);
    }

    // Switching windows connects nothing again: after twenty switches one Ctrl+click runs the
    // jump once, and it still goes where it should.
    void windowSwitchesLeaveOneJumpPerClick()
    {
        Links f;
        QVERIFY(f.active);
        EditorWindow* main = f.Editor(QStringLiteral("main.pua"));
        QVERIFY(main);
        Links::PressAt(main, 21, 3, Qt::Key_F12); // осмотреться() opens items.pua
        EditorWindow* items = f.Active();
        QVERIFY(items && items != main);
        for (int i = 0; i < 20; ++i)
            f->ActivateChildWindow(i % 2 ? main : items);
        QCOMPARE(f.Active(), main);

        // Every run of the jump on a comment says so in the status line: each message is
        // cleared at once, so that the same text said again is heard again.
        QStatusBar* status = f->statusBar();
        QStringList said;
        QObject::connect(status, &QStatusBar::messageChanged, status, [&](const QString& text) {
            if (text.isEmpty())
                return;
            said << text;
            status->clearMessage();
        });
        const auto ctrlClick = [](EditorWindow* window, int line, int column) {
            CodeEditor& edit = *window->editor;
            edit.setFirstVisibleLine(line); // a small window may show the line nowhere else
            const long at = edit.SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line)) + column;
            const QPoint point(int(edit.SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, at)),
                               int(edit.SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, at)) + 3);
            QTest::mouseClick(edit.viewport(), Qt::LeftButton, Qt::ControlModifier, point);
        };
        ctrlClick(main, 0, 3);
        QCOMPARE(said, QStringList{QStringLiteral("Здесь нет ни ссылки на локацию, ни имени функции")});

        f->ActivateChildWindow(main);
        items->editor->SetCaretY(1);
        ctrlClick(main, 21, 3); // осмотреться() -> the function in items.pua
        QCOMPARE(f.Active(), items);
        QCOMPARE(items->editor->CaretY() - 1, 2);
    }

    // F8: the project's rows in order; Enter opens one; fixing the text takes its row away.
    void problemsWindow()
    {
        Links f;
        QVERIFY(f.active);
        EditorWindow* main = f.Editor(QStringLiteral("main.pua"));
        QVERIFY(main);
        main->showMaximized();
        QTest::keyClick(main->editor, Qt::Key_F8);
        auto* problems = f->findChild<PlaceListWindow*>(QStringLiteral("problemsPage"));
        QVERIFY(problems);
        // A tab of the bottom panel, shown under the maximised editor, which stays in front.
        auto* dock = qobject_cast<QDockWidget*>(problems->parentWidget());
        QVERIFY(dock && dock->isVisible());
        QCOMPARE(dock->windowTitle(), QStringLiteral("Проблемы"));
        QCOMPARE(f->dockWidgetArea(dock), Qt::BottomDockWidgetArea);
        QVERIFY(main->isMaximized() && main->isVisible());
        QCOMPARE(f->ActiveChildWindow(), main);
        QVERIFY(problems->list->hasFocus());
        QTRY_VERIFY(!problems->Rows().empty());
        const std::vector<PlaceListWindow::Row> rows = problems->Rows();
        const QStringList order{QStringLiteral("main.pua"), QStringLiteral("items.pua"), QStringLiteral("rooms.pua")};
        int unreachable = -1;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (i > 0) {
                const auto& a = rows[i - 1];
                const auto& b = rows[i];
                QVERIFY(order.indexOf(a.module) < order.indexOf(b.module)
                        || (a.module == b.module && a.line <= b.line));
            }
            if (rows[i].columns[3].startsWith(QStringLiteral("Локация \"чердак\" недостижима")))
                unreachable = int(i);
        }
        const auto broken = std::find_if(rows.begin(), rows.end(), [](const PlaceListWindow::Row& r) {
            return r.columns == QStringList{QStringLiteral("ошибка"), QStringLiteral("main.pua"), QStringLiteral("19"),
                                            QStringLiteral("Нет локации \"сундукк\"")};
        });
        QVERIFY(broken != rows.end());
        QVERIFY(unreachable >= 0);
        QCOMPARE(rows[std::size_t(unreachable)].module, QStringLiteral("rooms.pua"));
        QVERIFY(std::any_of(rows.begin(), rows.end(), [](const PlaceListWindow::Row& r) {
            return r.columns[0] == QStringLiteral("сведения") && r.columns[3].contains(QStringLiteral("тупик"));
        }));

        problems->list->setCurrentItem(problems->list->topLevelItem(unreachable));
        QTest::keyClick(problems->list, Qt::Key_Return);
        EditorWindow* rooms = f.Active();
        QVERIFY(rooms);
        QCOMPARE(rooms->Caption(), QStringLiteral("rooms.pua"));
        QCOMPARE(rooms->editor->CaretY() - 1, 12);

        // The typo fixed in main.pua, unsaved: its row goes.
        Links::PressAt(main, 19, 12, Qt::Key_Backspace);
        QTRY_VERIFY(std::none_of(problems->Rows().begin(), problems->Rows().end(), [](const PlaceListWindow::Row& r) {
            return r.columns[3] == QStringLiteral("Нет локации \"сундукк\"");
        }));

        // Esc in the list hides the panel; its command shows it again with the same tab.
        problems->list->setFocus();
        QTest::keyClick(problems->list, Qt::Key_Escape);
        QVERIFY(!dock->isVisible());
        f->action(Command::TogglePanel)->trigger();
        QVERIFY(dock->isVisible());
        f->action(Command::TogglePanel)->trigger();
        QVERIFY(!dock->isVisible());
        QTest::keyClick(main->editor, Qt::Key_F8);
        QVERIFY(dock->isVisible());
        QCOMPARE(f->findChildren<PlaceListWindow*>(QStringLiteral("problemsPage")).size(), 1);
    }

    // Beside each location, how many jumps lead to it; none: greyed with a hint.
    void structureCounts()
    {
        Links f;
        StructureWindow* window = ShowStructure(*f.form, f.form->workspace().currentProject);
        QVERIFY(window);
        const auto node = [&](const QString& module, const QString& name) -> QTreeWidgetItem* {
            for (int m = 0; m < window->tree->topLevelItemCount(); ++m) {
                QTreeWidgetItem* top = window->tree->topLevelItem(m);
                if (top->text(0) == module)
                    for (int i = 0; i < top->childCount(); ++i)
                        if (top->child(i)->text(0) == name)
                            return top->child(i);
            }
            return nullptr;
        };
        const struct {
            const char16_t* module;
            const char16_t* name;
            const char16_t* count;
        } cases[] = {{u"rooms.pua", u"конец", u"2"}, {u"main.pua", u"вход", u"2, начало"}, {u"rooms.pua", u"чердак", u"0"},
                     {u"items.pua", u"склад", u"0"}, {u"rooms.pua", u"подвал", u"1"}};
        for (const auto& c : cases) {
            QTreeWidgetItem* item = node(QString::fromUtf16(c.module), QString::fromUtf16(c.name));
            QVERIFY2(item, qPrintable(QString::fromUtf16(c.name)));
            const QString count = QString::fromUtf16(c.count);
            QCOMPARE(item->text(1), count);
            QCOMPARE(item->toolTip(0), count == u"0" ? kNoJumpsHint : count.endsWith(kStartMark) ? kStartHint : QString());
        }
        // The counts stand right after the names, not at the far edge of a wide window.
        window->resize(1200, 600);
        QHeaderView* header = window->tree->header();
        QTRY_VERIFY(window->tree->viewport()->width() > 800);
        QCOMPARE(header->sectionPosition(1), header->sectionSize(0));
        QVERIFY2(header->sectionSize(0) < 400, qPrintable(QString::number(header->sectionSize(0))));
    }

    // A result read from an older text is dropped when it lands after a newer one.
    void staleResultsDropped()
    {
        Links f;
        // The one worker held busy, so that the re-index of the next text waits behind it.
        QSemaphore release;
        EditorWindow* main = f.TypoWhileWorkerBusy(release);
        QVERIFY(main);
        QTest::qWait(IndexKeeper::kPauseMs + 200); // the pause passes: 'сундукж' is queued
        // A newer text read at once: the queued result is older than it.
        main->editor->undo();
        QCOMPARE(main->editor->Line(19), QStringLiteral("btn('сундук', 'Опечатка')"));
        QVERIFY(f.Keeper().Current(f.Number()));
        QVERIFY(!f.HasProblemNamed(QStringLiteral("сундукж")));
        release.release();
        QVERIFY(f.Keeper().Workers().waitForDone(5000));
        QCoreApplication::processEvents();
        QVERIFY(!f.HasProblemNamed(QStringLiteral("сундукж")));
        QVERIFY(!main->editor->HasMark(EditorWindow::kErrorMark, 19, 5));
    }

    // A command's index is read at once; the problems of the new text come from the worker.
    void currentIndexAtOnceProblemsFromTheWorker()
    {
        Links f;
        QSemaphore release;
        EditorWindow* main = f.TypoWhileWorkerBusy(release);
        QVERIFY(main);
        const IndexKeeper::Snapshot index = f.Keeper().Current(f.Number());
        QVERIFY(index);
        QCOMPARE(index->LocationNameAt(index->ModuleNumber(QStringLiteral("main.pua")), 19, 6),
                 std::optional<QString>(QStringLiteral("сундукж")));
        QVERIFY(!f.HasProblemNamed(QStringLiteral("сундукж"))); // the worker is busy
        release.release();
        QTRY_VERIFY(f.HasProblemNamed(QStringLiteral("сундукж")));
        QVERIFY(!f.HasProblemNamed(QStringLiteral("сундукк")));
        QTRY_VERIFY(main->editor->HasMark(EditorWindow::kErrorMark, 19, 6));
    }

    // Modules re-read in one pass: one of them edited again while the pass works holds the
    // others back no longer than the next pause.
    void aModuleEditedAgainDoesNotHoldBackTheOthersOfItsPass()
    {
        Links f;
        EditorWindow* main = f.Editor(QStringLiteral("main.pua"));
        QVERIFY(main);
        QTRY_VERIFY(f.Keeper().Index(f.Number()) && f.HasProblemNamed(QStringLiteral("сундукк")));
        EditorWindow* items = OpenModule(*f.form, f.form->workspace().currentProject, QStringLiteral("items.pua"));
        QVERIFY(items);
        QSemaphore release;
        f.Keeper().Workers().start([&release] { release.acquire(); });
        // A broken jump before "-- Предметы.", and main.pua's typo another one.
        Links::PressAt(items, 0, 0, Qt::Key_Home);
        TypeText(items->editor, QStringLiteral("btn('нетуж') "));
        Links::PressAt(main, 19, 12, Qt::Key_Backspace);
        TypeText(main->editor, QStringLiteral("ж"));
        QTest::qWait(IndexKeeper::kPauseMs + 200); // both queued in one pass behind the held worker
        TypeText(main->editor, QStringLiteral("ж")); // main.pua's part of it is stale now
        release.release();
        QTRY_VERIFY(f.HasProblemNamed(QStringLiteral("нетуж")));
        QTRY_VERIFY(f.HasProblemNamed(QStringLiteral("сундукжж")));
    }
};

QTEST_MAIN(TstLinks)
#include "tst_links.moc"
