#include "editing/PlaceListWindow.h"

#include "editing/IndexKeeper.h"
#include "editing/EditorWindow.h"
#include "editing/JumpBack.h"
#include "editing/ModuleEditors.h"
#include "platform/CodeEditor.h"
#include "platform/core/Guard.h"
#include "workspace/Frame.h"
#include "workspace/Workspace.h"

#include <QHeaderView>
#include <algorithm>
#include <QTreeWidget>
#include <QVBoxLayout>

PlaceListWindow::PlaceListWindow(IFrame& frame, Kind kind, const QStringList& headers) : frame_(frame), kind_(kind)
{
    setAttribute(Qt::WA_DeleteOnClose);
    resize(560, 260);
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    list = new QTreeWidget(body);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setColumnCount(int(headers.size()));
    list->setHeaderLabels(headers);
    list->setHeaderHidden(headers.size() < 2);
    list->header()->setStretchLastSection(true);
    column->addWidget(list);
    setWidget(body);
    setFocusProxy(list);
    // Enter and a double click both activate a row.
    connect(list, &QTreeWidget::itemActivated, this, [this] { RunGuarded([this] { openCurrent(); }); });
}

void PlaceListWindow::SetRows(std::vector<Row> rows)
{
    const int current = list->currentItem() ? list->indexOfTopLevelItem(list->currentItem()) : -1;
    rows_ = std::move(rows);
    list->clear();
    QList<QTreeWidgetItem*> items;
    for (const Row& row : rows_)
        items << new QTreeWidgetItem(row.columns);
    list->addTopLevelItems(items);
    if (!items.isEmpty())
        list->setCurrentItem(items[std::clamp(current, 0, int(items.size()) - 1)]);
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
    NoteJumpFrom(frame);
    return ShowPlace(frame, projectNumber, module, line, column);
}

bool ShowPlace(IFrame& frame, int projectNumber, const QString& module, int line, int column)
{
    Workspace& ws = frame.workspace();
    if (!ws.ProjectExists(projectNumber))
        return false;
    ws.SetCurrentProject(projectNumber);
    EditorWindow* window = OpenModule(frame, module);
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

namespace {

template <typename Step>
bool GoThroughHistory(IFrame& frame, Step step)
{
    JumpHistory* history = frame.jumpHistory();
    if (!history)
        return false;
    const std::optional<JumpPlace> here = LastEditorPlace(frame);
    while (const std::optional<JumpPlace> to = step(*history, here)) {
        Workspace& ws = frame.workspace();
        if (ws.ProjectExists(to->project) && ws.TextIndex(to->module, to->project) >= 0
            && ShowPlace(frame, to->project, to->module, to->line, to->column))
            return true;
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

std::vector<PlaceListWindow::Row> ProblemRows(IndexKeeper& keeper, int projectNumber)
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
    return rows;
}

} // namespace

PlaceListWindow* ShowProblemsWindow(IFrame& frame)
{
    IndexKeeper* keeper = frame.indexKeeper();
    if (!keeper)
        return nullptr;
    PlaceListWindow* window = nullptr;
    for (QMdiSubWindow* child : frame.ChildWindows())
        if (auto* found = qobject_cast<PlaceListWindow*>(child); found && found->kind() == PlaceListWindow::Kind::Problems) {
            window = found;
            break;
        }
    if (!window) {
        window = new PlaceListWindow(frame, PlaceListWindow::Kind::Problems,
                                     {QStringLiteral("Уровень"), QStringLiteral("Модуль"), QStringLiteral("Строка"),
                                      QStringLiteral("Сообщение")});
        window->setWindowTitle(ProblemsCaption());
        frame.AddChildWindow(window);
        QObject::connect(keeper, &IndexKeeper::Changed, window, [&frame, keeper, window](int projectNumber) {
            const int current = frame.workspace().currentProject;
            if (projectNumber == current || window->Tag != current) {
                window->Tag = current;
                window->SetRows(ProblemRows(*keeper, current));
            }
        });
    }
    const int current = frame.workspace().currentProject;
    window->Tag = current;
    keeper->Current(current);
    window->SetRows(ProblemRows(*keeper, current));
    window->show();
    frame.ActivateChildWindow(window);
    window->list->setFocus();
    return window;
}
