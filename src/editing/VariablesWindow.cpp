/*
 * Builds and runs a page that lists the current project's variables with read and write counts,
 * each use a child row that leads to its line in the source. ShowVariables reuses or creates the
 * page, scans the sources afresh and fills the tree, storing module name and line in the child
 * rows. A double click or Enter passes a row to openUse, which reads them back and moves the
 * caret. Tag ties the rows to their project, so openUse compares it with the current project
 * before it opens a module.
 */
#include "editing/VariablesWindow.h"

#include "editing/JumpBack.h"
#include "editing/ModuleEditors.h"
#include "editing/EditorWindow.h"
#include "editing/ProjectSources.h"
#include "editing/core/VariableIndex.h"
#include "platform/CodeEditor.h"
#include "platform/core/Guard.h"
#include "platform/Pictures.h"
#include "editing/Frame.h"
#include "workspace/Workspace.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Where a use row leads: the module's name and the 0-based line.
constexpr int kModuleRole = Qt::UserRole;
constexpr int kLineRole = Qt::UserRole + 1;

} // namespace

QString VariablesCaption(const QString& title)
{
    return QStringLiteral("Переменные \"%1\"").arg(title);
}

VariablesWindow::VariablesWindow(IFrame& frame) : frame_(frame)
{
    setObjectName(QStringLiteral("variablesPage"));
    setWindowIcon(TreePicture(picFunction));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    tree = new QTreeWidget(this);
    tree->setColumnCount(3);
    tree->setHeaderLabels({QStringLiteral("Переменная"), QStringLiteral("Чтений"), QStringLiteral("Записей")});
    tree->header()->setStretchLastSection(false);
    // The name column takes the width left over, which is why the last section's own stretching is
    // turned off above.
    tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    column->addWidget(tree);
    setFocusProxy(tree);
    // Key presses go to the focused tree, not to this widget, so Enter has to be caught by a
    // filter on the tree.
    tree->installEventFilter(this);
    connect(tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        RunGuarded([this, item] { openUse(item); });
    });
}

bool VariablesWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tree && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && tree->currentItem()) {
            QTreeWidgetItem* item = tree->currentItem();
            RunGuarded([this, item] { openUse(item); });
            // Consumes the key, so the tree does not handle the same Enter as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void VariablesWindow::openUse(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // Only variable rows have children; a use row is taken as it is.
    if (item->childCount() > 0)
        item = item->child(0);
    // Variable rows carry no module, so one without uses gives an empty name and stops here.
    const QString module = item->data(0, kModuleRole).toString();
    if (module.isEmpty())
        return;
    Workspace& ws = frame_.workspace();
    // A window of another project opens nothing: modules open in the current project.
    if (Tag != ws.currentProject)
        return;
    NoteJumpFrom(frame_);
    EditorWindow* window = OpenModule(frame_, Tag, module);
    if (!window)
        return;
    CodeEditor& edit = *window->editor;
    // Down to the end first, then back up: the line ends up near the top of the view.
    edit.SetCaretY(edit.LinesCount());
    edit.SetCaretY(item->data(0, kLineRole).toInt() + 1);
    edit.setFocus();
}

VariablesWindow* ShowVariables(IFrame& frame)
{
    Workspace& ws = frame.workspace();
    const project* current = ws.Current();
    if (!current)
        return nullptr;
    const QString caption = VariablesCaption(current->title);
    VariablesWindow* window = nullptr;
    for (VariablesWindow* found : frame.FrameWidget()->findChildren<VariablesWindow*>())
        if (found->windowTitle() == caption) {
            window = found;
            break;
        }
    if (!window) {
        window = new VariablesWindow(frame);
        window->setWindowTitle(caption);
    }
    // Set on reuse too, since the page is matched by caption and not by project number.
    window->Tag = ws.currentProject;
    // Deletes the old rows, so no item pointer may be kept across a refill.
    window->tree->clear();

    const ReferenceIndex index(SourcesOf(CurrentProjectSources(frame)));
    QList<QTreeWidgetItem*> rows;
    for (const GameVariable& variable : CollectVariables(index)) {
        auto* row = new QTreeWidgetItem(
            QStringList{variable.name, QString::number(variable.reads), QString::number(variable.writes)});
        for (const VariableSite& site : variable.uses) {
            // A site holds only two indexes, a module and a position in its variables, and means
            // nothing without this same index.
            const VariableUse& use = index.Module(site.module).variables[std::size_t(site.use)];
            auto* child = new QTreeWidgetItem(
                row, QStringList{QStringLiteral("%1:%2  %3")
                                     .arg(index.ModuleName(site.module))
                                     .arg(use.literal.line)
                                     .arg(use.access == VariableAccess::Read ? QStringLiteral("get")
                                                                            : QStringLiteral("set"))});
            child->setData(0, kModuleRole, index.ModuleName(site.module));
            child->setData(0, kLineRole, use.literal.line);
        }
        rows << row;
    }
    window->tree->addTopLevelItems(rows);
    // Enter acts on the current item, so it works at once on the first variable.
    if (!rows.isEmpty())
        window->tree->setCurrentItem(rows.front());
    frame.ShowPanelPage(window, caption);
    window->tree->setFocus();
    return window;
}
