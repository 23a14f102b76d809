/*
 * Fills a panel page with rows that each stand for a place in a project's module, and carries out
 * the jumps to such places. A row's activation goes through openCurrent to OpenPlace, which notes
 * the place being left and hands over to ShowPlace; going back and forward calls ShowPlace
 * directly, so those moves are not noted as new jumps. Rows and tree items are matched by position
 * alone, so both change together in SetRows. The problems page is built once, then refilled by
 * signals from the index, the player text and its own check box, with Tag holding the project its
 * rows belong to.
 */
#include "editing/PlaceListWindow.h"

#include "editing/IndexKeeper.h"
#include "editing/EditorWindow.h"
#include "editing/JumpBack.h"
#include "editing/ModuleEditors.h"
#include "editing/PlayerTextKeeper.h"
#include "platform/CodeEditor.h"
#include "platform/core/Guard.h"
#include "platform/Pictures.h"
#include "editing/Frame.h"
#include "workspace/Workspace.h"

#include <QCheckBox>
#include <QHeaderView>
#include <algorithm>
#include <QTreeWidget>
#include <QVBoxLayout>

PlaceListWindow::PlaceListWindow(IFrame& frame, Kind kind, const QStringList& headers) : frame_(frame), kind_(kind)
{
    setObjectName(kind == Kind::Problems ? QStringLiteral("problemsPage") : QStringLiteral("usesPage"));
    setWindowIcon(kind == Kind::Problems ? CommandPicture(5) : CommandPicture(7));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    list = new QTreeWidget(this);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setColumnCount(int(headers.size()));
    list->setHeaderLabels(headers);
    list->setHeaderHidden(headers.size() < 2);
    list->header()->setStretchLastSection(true);
    column->addWidget(list);
    setFocusProxy(list);
    // Enter and a double click both activate a row.
    connect(list, &QTreeWidget::itemActivated, this, [this] { RunGuarded([this] { openCurrent(); }); });
}

// The tree items carry no data of their own: openCurrent finds a row by the item's position in
// rows_, so the list must not be sorted or edited apart from this method.
void PlaceListWindow::SetRows(std::vector<Row> rows)
{
    // Taken before clear(), which deletes the items. Without a current item it is -1, which the
    // clamp below turns into the first row; position 7 with only 5 new rows becomes 4.
    const int current = list->currentItem() ? list->indexOfTopLevelItem(list->currentItem()) : -1;
    rows_ = std::move(rows);
    list->clear();
    QList<QTreeWidgetItem*> items;
    for (const Row& row : rows_)
        items << new QTreeWidgetItem(row.columns);
    list->addTopLevelItems(items);
    // With no rows the clamp's upper bound would be -1, below its lower bound, which std::clamp
    // does not allow.
    if (!items.isEmpty())
        list->setCurrentItem(items[std::clamp(current, 0, int(items.size()) - 1)]);
    // The last column is left out because the header stretches it over the remaining width.
    for (int i = 0; i + 1 < list->columnCount(); ++i)
        list->resizeColumnToContents(i);
}

void PlaceListWindow::openCurrent()
{
    QTreeWidgetItem* item = list->currentItem();
    if (!item)
        return;
    const int at = list->indexOfTopLevelItem(item);
    if (at < 0 || at >= int(rows_.size()))
        return;
    const Row& row = rows_[std::size_t(at)];
    OpenPlace(frame_, Tag, row.module, row.line, row.column);
}

bool OpenPlace(IFrame& frame, int projectNumber, const QString& module, int line, int column)
{
    // Must come before ShowPlace, which changes the current project, the active window and the
    // caret, and so the place to be remembered.
    NoteJumpFrom(frame);
    return ShowPlace(frame, projectNumber, module, line, column);
}

// The project becomes current before its module is opened, and stays current when the module does
// not open and the result is false.
bool ShowPlace(IFrame& frame, int projectNumber, const QString& module, int line, int column)
{
    Workspace& ws = frame.workspace();
    if (!ws.ProjectExists(projectNumber))
        return false;
    ws.SetCurrentProject(projectNumber);
    EditorWindow* window = OpenModule(frame, projectNumber, module);
    if (!window)
        return false;
    CodeEditor& edit = *window->editor;
    // Down to the end first, then back up: the line ends up near the top of the view.
    edit.SetCaretY(edit.LinesCount());
    edit.SetCaretY(line + 1);
    edit.SetCaretX(column + 1);
    frame.ActivateChildWindow(window);
    edit.setFocus();
    return true;
}

// Both kinds share one class, so the kind tells them apart; the page must be somewhere below the
// frame's widget to be found.
PlaceListWindow* FindPlaceList(IFrame& frame, PlaceListWindow::Kind kind)
{
    for (PlaceListWindow* found : frame.FrameWidget()->findChildren<PlaceListWindow*>())
        if (found->kind() == kind)
            return found;
    return nullptr;
}

namespace {

// The shared walk of GoBack and GoForward; step is the one history call in which they differ. A
// place that cannot be shown is dropped and the next one tried, so the loop ends either at a place
// that opens or when step has none left.
template <typename Step>
bool GoThroughHistory(IFrame& frame, Step step)
{
    JumpHistory* history = frame.jumpHistory();
    if (!history)
        return false;
    // Taken once, before ShowPlace can move anything, so each step of the walk starts from where
    // the user was.
    const std::optional<JumpPlace> here = LastEditorPlace(frame);
    while (const std::optional<JumpPlace> to = step(*history, here)) {
        Workspace& ws = frame.workspace();
        // The text is checked before ShowPlace is called, so a place whose module is gone does not
        // switch the current project on the way.
        if (ws.ProjectExists(to->project) && ws.texts.HasText(to->project, to->module)
            && ShowPlace(frame, to->project, to->module, to->line, to->column))
            return true;
        // The module is named while its project still exists; a null name goes with a project that
        // is gone.
        history->Drop(to->project, ws.ProjectExists(to->project) ? to->module : QString());
    }
    frame.ShowStatus(QStringLiteral("Переходить некуда"));
    return false;
}

} // namespace

bool GoBack(IFrame& frame)
{
    return GoThroughHistory(frame, [](JumpHistory& history, const std::optional<JumpPlace>& here) { return history.Back(here); });
}

bool GoForward(IFrame& frame)
{
    return GoThroughHistory(frame,
                            [](JumpHistory& history, const std::optional<JumpPlace>& here) { return history.Forward(here); });
}

QString ProblemsCaption()
{
    return QStringLiteral("Проблемы");
}

namespace {

// The misspelt words of the project's player text among the rows, by module and line.
void AddSpellingRows(IFrame& frame, int projectNumber, const ReferenceIndex& index, std::vector<PlaceListWindow::Row>& rows)
{
    const PlayerTextKeeper* text = frame.playerText();
    if (!text)
        return;
    // A module the last reading did not cover has no text and adds no rows.
    for (int m = 0; m < index.ModuleCount(); ++m)
        if (const ModulePlayerText* module = text->TextOf(projectNumber, index.ModuleName(m)))
            for (const Misspelling& wrong : module->misspellings)
                rows.push_back({{QStringLiteral("орфография"), index.ModuleName(m), QString::number(wrong.span.line),
                                 QStringLiteral("«%1»").arg(wrong.word)},
                                index.ModuleName(m), wrong.span.line, wrong.span.column});
    std::stable_sort(rows.begin(), rows.end(), [&index](const PlaceListWindow::Row& a, const PlaceListWindow::Row& b) {
        const int ma = index.ModuleNumber(a.module), mb = index.ModuleNumber(b.module);
        return ma != mb ? ma < mb : a.line < b.line;
    });
}

// A project without an index gives no rows, so the page is emptied rather than left with the rows
// of another project.
std::vector<PlaceListWindow::Row> ProblemRows(IFrame& frame, IndexKeeper& keeper, int projectNumber, bool spelling)
{
    std::vector<PlaceListWindow::Row> rows;
    const IndexKeeper::Snapshot index = keeper.Index(projectNumber);
    if (!index)
        return rows;
    for (const Problem& problem : keeper.Problems(projectNumber)) {
        const QString module = index->ModuleName(problem.module);
        rows.push_back({{ProblemLevelText(problem.level), module, QString::number(problem.span.line),
                         ProblemMessage(problem, 0)},
                        module, problem.span.line, problem.span.column});
    }
    if (spelling)
        AddSpellingRows(frame, projectNumber, *index, rows);
    return rows;
}

} // namespace

PlaceListWindow* ShowProblemsWindow(IFrame& frame)
{
    IndexKeeper* keeper = frame.indexKeeper();
    if (!keeper)
        return nullptr;
    PlaceListWindow* window = FindPlaceList(frame, PlaceListWindow::Kind::Problems);
    if (!window) {
        window = new PlaceListWindow(frame, PlaceListWindow::Kind::Problems,
                                     {QStringLiteral("Уровень"), QStringLiteral("Модуль"), QStringLiteral("Строка"),
                                      QStringLiteral("Сообщение")});
        window->setWindowTitle(ProblemsCaption());
        // Spelling rows are many in a long game and rarely wanted beside the problems: off at first.
        auto* spelling = new QCheckBox(QStringLiteral("Орфография"), window);
        spelling->setObjectName(QStringLiteral("spelling"));
        qobject_cast<QVBoxLayout*>(window->layout())->insertWidget(0, spelling);
        // Refills when the change concerns the current project, or when the page still shows
        // another one. With project 2 current, a change in project 3 is ignored if Tag is 2, but
        // moves the page to project 2 if Tag is 1.
        const auto refresh = [&frame, keeper, window, spelling](int projectNumber) {
            const int current = frame.workspace().currentProject;
            if (projectNumber == current || window->Tag != current) {
                window->Tag = current;
                window->SetRows(ProblemRows(frame, *keeper, current, spelling->isChecked()));
            }
        };
        // The window is the context object, so the connection ends with it and the captured window
        // and check box are not used after their deletion.
        QObject::connect(keeper, &IndexKeeper::Changed, window, refresh);
        if (PlayerTextKeeper* text = frame.playerText())
            QObject::connect(text, &PlayerTextKeeper::Changed, window, refresh);
        // Passing the page's own Tag always refills: either it equals the current project, or it
        // differs and the second half of the condition holds.
        QObject::connect(spelling, &QCheckBox::toggled, window, [refresh, window] { refresh(window->Tag); });
    }
    const int current = frame.workspace().currentProject;
    window->Tag = current;
    keeper->Current(current);
    // Looked up by object name, because a page made by an earlier call has no pointer to its check
    // box here.
    const auto* spelling = window->findChild<QCheckBox*>(QStringLiteral("spelling"));
    window->SetRows(ProblemRows(frame, *keeper, current, spelling && spelling->isChecked()));
    frame.ShowPanelPage(window, ProblemsCaption());
    window->list->setFocus();
    return window;
}
