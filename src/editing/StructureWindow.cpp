#include "editing/StructureWindow.h"

#include "editing/JumpBack.h"
#include "editing/IndexKeeper.h"
#include "editing/ModuleEditors.h"
#include "editing/core/NameLists.h"
#include "editing/Outline.h"
#include "editing/core/OutlineScan.h"
#include "editing/EditorWindow.h"
#include "editing/SearchColumn.h"
#include "platform/core/Guard.h"
#include "platform/Pictures.h"
#include "platform/TreeView.h"
#include "platform/CodeEditor.h"
#include "editing/Frame.h"
#include "workspace/Workspace.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

// Where the filter's next search starts, shared by every structure window.
int filterPos = 0;

// Beside each location, right after the names: how many jumps lead to it from elsewhere (a
// location's jump to itself leads nowhere new); one that none leads to is greyed, with a hint,
// except the start location, which is marked as the start.
void ShowJumpCounts(TreeView& tree, const ReferenceIndex& index)
{
    tree.setColumnCount(2);
    tree.header()->setStretchLastSection(true);
    tree.header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    const DeclRef start = index.StartLocation();
    const QString startModule = start.module >= 0 ? index.ModuleName(start.module) : QString();
    const QString startName = start.module >= 0 ? index.LocationName(start).toString() : QString();
    for (int m = 0; m < tree.topLevelItemCount(); ++m) {
        QTreeWidgetItem* module = tree.topLevelItem(m);
        for (int i = 0; i < module->childCount(); ++i) {
            QTreeWidgetItem* node = module->child(i);
            if (TreeView::NodePicture(node) != picRoom)
                continue;
            const int count = index.JumpCountFromElsewhere(node->text(0));
            const bool isStart = module->text(0) == startModule && node->text(0) == startName;
            node->setText(1, isStart ? QStringLiteral("%1, %2").arg(count).arg(kStartMark) : QString::number(count));
            node->setTextAlignment(1, Qt::AlignLeft | Qt::AlignVCenter);
            if (isStart) {
                node->setToolTip(0, kStartHint);
            } else if (count == 0) {
                node->setForeground(0, QColor(128, 128, 128));
                node->setToolTip(0, kNoJumpsHint);
            }
        }
    }
}

// Recurses down to the leaves, so a branch that ShowStructure reopens is open at every depth, even
// where a node inside it was closed before the rebuild.
void ExpandWithDescendants(QTreeWidgetItem* node)
{
    node->setExpanded(true);
    for (int i = 0; i < node->childCount(); ++i)
        ExpandWithDescendants(node->child(i));
}

} // namespace

QString StructureCaption(const QString& title)
{
    return QStringLiteral("Структура проекта \"%1\"").arg(title);
}

// Makes an empty window: ShowStructure sets the caption and Tag and fills the tree afterwards.
// Closing the window deletes it, so pointers to it must not be kept past that.
StructureWindow::StructureWindow(IFrame& frame) : frame_(frame)
{
    setAttribute(Qt::WA_DeleteOnClose);
    resize(441, 431);
    setWindowIcon(CommandPicture(5));

    QVBoxLayout* column = SearchColumn(this, searchLabel);
    QWidget* body = column->parentWidget();
    searchBar = new QLineEdit(body);
    searchBar->setFixedHeight(21);
    column->addWidget(searchBar);
    tree = new TreeView(body);
    tree->setIndentation(19);
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    column->addWidget(tree, 1);
    setWidget(body);

    popupMenu = new QMenu(this);
    refreshAction = popupMenu->addAction(QStringLiteral("Обновить"));
    refreshAction->setShortcut(QKeySequence(Qt::Key_F5));
    refreshAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(refreshAction); // F5 works wherever the focus is in the window
    tree->SetPopupMenu(popupMenu);

    // FormCreate: a new window's filter starts at the top, whichever window searched last.
    filterPos = 0;

    searchBar->installEventFilter(this);
    connect(searchBar, &QLineEdit::textChanged, this, Guard(this, &StructureWindow::searchTextChanged));
    connect(tree, &TreeView::DblClick, this, [this](QTreeWidgetItem*) {
        RunGuarded([this] { treeDoubleClicked(); });
    });
    connect(refreshAction, &QAction::triggered, this, Guard(this, &StructureWindow::refresh));
}

// The filter sees a key before the field does, so filterPos is back at 0 by the time a typed
// character changes the text and textChanged searches. Typing therefore searches from the top,
// while Enter leaves filterPos alone and goes on past the last match.
bool StructureWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == searchBar && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        RunGuarded([&] { searchKeyDown(key); });
    }
    return ChildWindow::eventFilter(watched, event);
}

void StructureWindow::searchKeyDown(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        searchTextChanged();
    else
        filterPos = 0;
}

// Under extended selection a Ctrl+click can leave the current node unselected, so being current is
// not enough to count as the selection.
QTreeWidgetItem* StructureWindow::SelectedNode() const
{
    QTreeWidgetItem* current = tree->currentItem();
    if (current && current->isSelected())
        return current;
    const QList<QTreeWidgetItem*> selected = tree->selectedItems();
    return selected.isEmpty() ? nullptr : selected.front();
}

// Searches from filterPos to the end, then from the top up to filterPos. With five nodes and
// matches at 1 and 3, successive searches from 0 select 1 (filterPos becomes 2), then 3 (filterPos
// 4), then find nothing in 4 to 5 and come round to 1 again. When nothing matches, filterPos
// returns to 0.
void StructureWindow::searchTextChanged()
{
    const QString filter = searchBar->text();
    if (filter.isEmpty())
        filterPos = 0;
    // The nodes in display order once, rather than a walk from the top for every index.
    QList<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        nodes << *it;
    const int count = int(nodes.size());
    // Past the last match the search comes round to the top, also when nodes without the text
    // follow that match.
    const int start = std::min(filterPos, count);
    // filterPos may stem from a window with more nodes. Capped at count, it makes the first range
    // empty and the second covers the whole tree.
    for (const auto& [from, to] : {std::pair{start, count}, std::pair{0, start}}) {
        for (int i = from; i < to; ++i) {
            QTreeWidgetItem* node = nodes[i];
            // An empty filter is contained in no node's text.
            if (!filter.isEmpty() && node->text(0).contains(filter)) {
                tree->setCurrentItem(node);
                for (QTreeWidgetItem* up = node->parent(); up; up = up->parent())
                    up->setExpanded(true);
                tree->scrollToItem(node);
                // A match on the last node has nothing after it, so the next search starts at the
                // top.
                filterPos = i + 1 < count ? i + 1 : 0;
                return;
            }
            // A selected node that is passed over without matching loses the selection. A search
            // that fails, or an empty filter, passes every node and so leaves nothing selected.
            if (node == SelectedNode()) {
                tree->clearSelection();
                tree->setCurrentItem(nullptr);
            }
        }
    }
    filterPos = 0;
}

void StructureWindow::treeDoubleClicked()
{
    QTreeWidgetItem* node = SelectedNode();
    if (!node || !node->parent())
        return;
    Workspace& ws = frame_.workspace();
    ws.SetCurrentProject(Tag);
    const QString module = node->parent()->text(0);
    if (!ws.texts.HasText(Tag, module))
        return;
    const int picture = TreeView::NodePicture(node);
    if (picture != picRoom && picture != picFunction)
        return;
    const int line = EntryLine(ws.texts.Lines(Tag, module), node->text(0),
                               picture == picRoom ? OutlineEntry::Location : OutlineEntry::Function);
    if (line < 0)
        return;
    NoteJumpFrom(frame_);
    OpenModule(frame_, Tag, module);
    EditorWindow* editor = FindEditor(frame_, module, Tag, true);
    if (!editor)
        return;
    // Down to the end first, so that the view scrolls back up and the line ends near its top.
    editor->editor->SetCaretY(editor->editor->LinesCount() - 1);
    editor->editor->SetCaretY(line + 1);
    // The keys go to the text at that place, not to the first field of the editor's window.
    frame_.ActivateChildWindow(editor);
    editor->editor->setFocus(Qt::OtherFocusReason);
}

void StructureWindow::refresh()
{
    // As the command "Структура проекта" would, which is disabled while no project is open.
    if (frame_.projectTree().topLevelItemCount() > 0)
        ShowStructure(frame_, Tag);
}

StructureWindow* ShowStructure(IFrame& frame, int projectNumber)
{
    Workspace& ws = frame.workspace();
    const int at = ws.ProjectIndex(projectNumber);
    if (at < 0)
        return nullptr;
    const project* current = &ws.projects[std::size_t(at)];
    const QString caption = StructureCaption(current->title);

    StructureWindow* window = nullptr;
    for (QMdiSubWindow* child : frame.ChildWindows())
        if (auto* found = qobject_cast<StructureWindow*>(child); found && found->Caption() == caption) {
            window = found;
            break;
        }
    QSet<QString> expanded;
    QString selected;
    if (window) {
        for (QTreeWidgetItemIterator it(window->tree); *it; ++it)
            if ((*it)->isExpanded())
                expanded.insert((*it)->text(0));
        if (const QTreeWidgetItem* node = window->SelectedNode())
            selected = node->text(0);
    } else {
        window = new StructureWindow(frame);
        window->setWindowTitle(caption);
        frame.AddChildWindow(window);
    }

    window->show();
    TreeView& tree = *window->tree;
    tree.clear();
    window->Tag = projectNumber;

    // The scans' names join the keywords in one merge.
    const NameLists::Rebuild once(frame.names());
    for (const TextName& text : ws.texts.Texts(projectNumber)) {
        QTreeWidgetItem* module = tree.AddNode(text.name, picFile);
        BuildOutline(frame.names(), ws.texts.Lines(projectNumber, text.name), module);
    }
    // The scan sorts the tree as it goes; without entries it has not run, so sort here too.
    tree.SetSortByText(false);
    tree.SetSortByText(true);
    if (IndexKeeper* keeper = frame.indexKeeper())
        if (const IndexKeeper::Snapshot index = keeper->Current(projectNumber))
            ShowJumpCounts(tree, *index);

    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        QTreeWidgetItem* node = *it;
        if (!selected.isEmpty() && node->text(0) == selected) {
            if (!tree.currentItem() || !tree.currentItem()->isSelected())
                tree.setCurrentItem(node);
            node->setSelected(true);
        }
        if (expanded.contains(node->text(0)))
            ExpandWithDescendants(node);
    }
    frame.ActivateChildWindow(window);
    frame.UpdateCommands();
    return window;
}
