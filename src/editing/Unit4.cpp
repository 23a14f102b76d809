/*
 * Shows a project's modules as a tree with their outline entries beneath, and lets the user search
 * it and jump from an entry to its line. ShowStructure finds or makes the window by its caption
 * and fills it from the project tree and the workspace's texts, carrying expansion and selection
 * over by node text. The window's Tag holds the project's number, and its handlers make that
 * project current before they use the workspace. The search position is one variable for all these
 * windows, moved by RzEdit1Change and reset by other keys.
 */
#include "editing/Unit4.h"

#include "editing/EditorWindows.h"
#include "editing/NameLists.h"
#include "editing/Outline.h"
#include "editing/OutlineScan.h"
#include "editing/Unit2.h"
#include "platform/Guard.h"
#include "platform/Pictures.h"
#include "platform/RzTreeView.h"
#include "platform/SynEdit.h"
#include "workspace/Frame.h"
#include "workspace/Workspace.h"

#include <QAction>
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

TForm4::TForm4(IFrame& frame) : frame_(frame)
{
    setAttribute(Qt::WA_DeleteOnClose);
    resize(441, 431);
    setWindowIcon(CommandPicture(5));

    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    RzLabel1 = new QLabel(QStringLiteral("Поиск"), body);
    RzLabel1->setFixedHeight(13);
    column->addWidget(RzLabel1);
    RzEdit1 = new QLineEdit(body);
    RzEdit1->setFixedHeight(21);
    column->addWidget(RzEdit1);
    RzTreeView1 = new TRzTreeView(body);
    RzTreeView1->setIndentation(19);
    RzTreeView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    column->addWidget(RzTreeView1, 1);
    setWidget(body);

    PopupMenu1 = new QMenu(this);
    N1 = PopupMenu1->addAction(QStringLiteral("Обновить"));
    N1->setShortcut(QKeySequence(Qt::Key_F5));
    N1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(N1); // F5 works wherever the focus is in the window
    RzTreeView1->SetPopupMenu(PopupMenu1);

    // FormCreate: a new window's filter starts at the top, whichever window searched last.
    filterPos = 0;

    // The filter sees a key before the line edit does, so filterPos is already reset when the
    // typed character changes the text and starts a search.
    RzEdit1->installEventFilter(this);
    connect(RzEdit1, &QLineEdit::textChanged, this, Guard(this, &TForm4::RzEdit1Change));
    connect(RzTreeView1, &TRzTreeView::DblClick, this, [this](QTreeWidgetItem*) {
        RunGuarded([this] { RzTreeView1DblClick(); });
    });
    connect(N1, &QAction::triggered, this, Guard(this, &TForm4::N1Click));
}

bool TForm4::eventFilter(QObject* watched, QEvent* event)
{
    // The key is only observed: the event goes on to the base class, and the line edit still
    // handles it.
    if (watched == RzEdit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        RunGuarded([&] { RzEdit1KeyDown(key); });
    }
    return TChildWindow::eventFilter(watched, event);
}

void TForm4::RzEdit1KeyDown(int key)
{
    // Enter repeats the search from filterPos and so steps to the next match; another key makes
    // the next search begin at the top.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        RzEdit1Change();
    else
        filterPos = 0;
}

// The current item can be unselected, so it counts only when selected; otherwise the first
// selected item stands in, or null when there is none.
QTreeWidgetItem* TForm4::SelectedNode() const
{
    QTreeWidgetItem* current = RzTreeView1->currentItem();
    if (current && current->isSelected())
        return current;
    const QList<QTreeWidgetItem*> selected = RzTreeView1->selectedItems();
    return selected.isEmpty() ? nullptr : selected.front();
}

// Selects the first node from filterPos on whose text contains the filter (case matters), opens
// its ancestors and remembers where to go on. A selected node passed on the way without a match
// loses the selection, so after a search without a match none of the old selection is taken for a
// result.
void TForm4::RzEdit1Change()
{
    const QString filter = RzEdit1->text();
    if (filter.isEmpty())
        filterPos = 0;
    // The nodes in display order once, rather than a walk from the top for every index.
    QList<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator it(RzTreeView1); *it; ++it)
        nodes << *it;
    const int count = int(nodes.size());
    // Past the last match the search comes round to the top, also when nodes without the text
    // follow that match.
    const int start = std::min(filterPos, count);
    // Two ranges make the search circular. With 5 nodes, matches at 1 and 3 and filterPos 4, it
    // looks at 4, then at 0 to 3, and stops at 1, leaving filterPos at 2.
    for (const auto& [from, to] : {std::pair{start, count}, std::pair{0, start}}) {
        for (int i = from; i < to; ++i) {
            QTreeWidgetItem* node = nodes[i];
            // An empty filter is contained in no node's text.
            if (!filter.isEmpty() && node->text(0).contains(filter)) {
                RzTreeView1->setCurrentItem(node);
                for (QTreeWidgetItem* up = node->parent(); up; up = up->parent())
                    up->setExpanded(true);
                RzTreeView1->scrollToItem(node);
                filterPos = i + 1 < count ? i + 1 : 0;
                return;
            }
            if (node == SelectedNode()) {
                RzTreeView1->clearSelection();
                RzTreeView1->setCurrentItem(nullptr);
            }
        }
    }
    filterPos = 0;
}

void TForm4::RzTreeView1DblClick()
{
    QTreeWidgetItem* node = SelectedNode();
    // A node without a parent is a module's row, not an entry, and leads nowhere.
    if (!node || !node->parent())
        return;
    Workspace& ws = frame_.workspace();
    // Must come before TextIndex, which is given ws.currentProject, and before OpenModule, which
    // is given no project.
    ws.SetCurrentProject(Tag);
    const QString module = node->parent()->text(0);
    const int text = ws.TextIndex(module, ws.currentProject);
    if (text < 0)
        return;
    const int picture = TRzTreeView::NodePicture(node);
    // The picture tells the kind of entry: only locations and functions have a line to look up,
    // and the choice below relies on just these two being left.
    if (picture != picRoom && picture != picFunction)
        return;
    const int line = EntryLine(ws.texts[text].lines, node->text(0),
                               picture == picRoom ? OutlineEntry::Location : OutlineEntry::Function);
    if (line < 0)
        return;
    OpenModule(frame_, module);
    TForm2* editor = FindEditor(frame_, module, Tag, true);
    if (!editor)
        return;
    // Down to the end first, so that the view scrolls back up and the line ends near its top.
    editor->SynEdit1->SetCaretY(editor->SynEdit1->LinesCount() - 1);
    editor->SynEdit1->SetCaretY(line + 1);
}

void TForm4::N1Click()
{
    Workspace& ws = frame_.workspace();
    // ShowStructure works on the current project, so this window's project is made current for the
    // refresh and the user's one is put back afterwards.
    const int remembered = ws.currentProject;
    ws.SetCurrentProject(Tag);
    // As the command "Структура проекта" would, which is disabled while no project is open.
    if (frame_.ProjectTree().topLevelItemCount() > 0)
        ShowStructure(frame_);
    ws.SetCurrentProject(remembered);
}

// Returns null when no project is current. An existing window is refilled in place, so its nodes
// are all replaced: pointers to them must not be kept across a call.
TForm4* ShowStructure(IFrame& frame)
{
    Workspace& ws = frame.workspace();
    const project* current = ws.Current();
    if (!current)
        return nullptr;
    const QString caption = StructureCaption(current->title);

    TForm4* window = nullptr;
    for (QMdiSubWindow* child : frame.ChildWindows())
        if (auto* found = qobject_cast<TForm4*>(child); found && found->Caption() == caption) {
            window = found;
            break;
        }
    // Saved as texts, since clear() below deletes the nodes. Nodes of equal text therefore share
    // their state after the refill.
    QSet<QString> expanded;
    QString selected;
    if (window) {
        for (QTreeWidgetItemIterator it(window->RzTreeView1); *it; ++it)
            if ((*it)->isExpanded())
                expanded.insert((*it)->text(0));
        if (const QTreeWidgetItem* node = window->SelectedNode())
            selected = node->text(0);
    } else {
        window = new TForm4(frame);
        window->setWindowTitle(caption);
        frame.AddChildWindow(window);
    }

    window->show();
    TRzTreeView& tree = *window->RzTreeView1;
    tree.clear();
    window->Tag = ws.currentProject;

    TRzTreeView& projects = frame.ProjectTree();
    // The scans' names join the keywords in one merge.
    const NameLists::Rebuild once(frame.names());
    for (QTreeWidgetItemIterator it(&projects); *it; ++it) {
        const QTreeWidgetItem* node = *it;
        const QTreeWidgetItem* parent = node->parent();
        // Takes only direct children of the project's main and modules nodes; the walk covers the
        // whole tree, other projects included.
        if (!parent || (parent != current->mainNode && parent != current->modulesNode))
            continue;
        QTreeWidgetItem* module = tree.AddNode(node->text(0), picFile);
        // A module without a text in the workspace keeps its row but gets no entries.
        if (const int text = ws.TextIndex(node->text(0), ws.currentProject); text >= 0)
            BuildOutline(frame.names(), ws.texts[text].lines, module);
    }
    // The scan sorts the tree as it goes; without entries it has not run, so sort here too.
    tree.SetSortByText(false);
    tree.SetSortByText(true);

    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        QTreeWidgetItem* node = *it;
        if (!selected.isEmpty() && node->text(0) == selected) {
            // Only the first match becomes current, as setCurrentItem would drop the selection of
            // earlier ones; further nodes of the same text are added to the selection.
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
