/*
 * Keeps each node's state in the node itself: picture index and unsaved mark are item data under
 * private roles, which the delegate and the static accessors read back. Absolute indexes are not
 * stored but found by walking the tree depth first, so adding, deleting or sorting makes earlier
 * ones stale. Order comes from the node's own comparison and is applied only by SetNodeText and
 * SetSortByText. Key, context menu and tooltip events are handled in overrides, which turn the
 * first two into signals.
 */
#include "platform/TreeView.h"

#include "platform/Pictures.h"

#include <QCollator>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace {

constexpr int kPictureRole = Qt::UserRole + 1;
constexpr int kMarkedRole = Qt::UserRole + 2;

// Draws the unsaved mark after a marked node's text, which stays as it is for every reader.
class MarkDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The size hint goes through here too, so the width viewportEvent measures includes the star.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(kMarkedRole).toBool())
            option->text += QStringLiteral(" *");
    }
};

// Built once at first use and shared by all comparisons; a later change of the system locale is
// not picked up.
const QCollator& Collator()
{
    static const QCollator collator(QLocale::system());
    return collator;
}

// A node that orders by text the way the user's locale does.
class TTreeNode final : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // sortChildren compares through this operator. It reads the stored text, without the star, so
    // marking a node never changes its place.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        return Collator().compare(text(0), other.text(0)) < 0;
    }
};

} // namespace

TreeView::TreeView(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setIndentation(19);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setMouseTracking(true); // hot tracking
    setAllColumnsShowFocus(true);
    setUniformRowHeights(true);
    setSortingEnabled(false); // sorting is ours: adding must not sort
    setItemDelegate(new MarkDelegate(this));
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) { Q_EMIT Click(item); });
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { Q_EMIT DblClick(item); });
}

QTreeWidgetItem* TreeView::AddNode(const QString& text, int picture)
{
    auto* node = new TTreeNode(QStringList{text});
    SetNodePicture(node, picture);
    addTopLevelItem(node);
    return node;
}

QTreeWidgetItem* TreeView::AddChildNode(QTreeWidgetItem* parent, const QString& text, int picture)
{
    if (!parent)
        return AddNode(text, picture);
    auto* node = new TTreeNode(QStringList{text});
    SetNodePicture(node, picture);
    parent->addChild(node);
    return node;
}

// With sorting on, the node may move among its siblings; its own children stay with it in their
// order.
void TreeView::SetNodeText(QTreeWidgetItem* node, const QString& text)
{
    if (!node)
        return;
    node->setText(0, text);
    if (sortByText_)
        SortSiblings(node);
}

void TreeView::SortSiblings(QTreeWidgetItem* node)
{
    // A top-level node has no parent to return; its siblings are the children of the invisible
    // root.
    QTreeWidgetItem* parent = node->parent() ? node->parent() : invisibleRootItem();
    parent->sortChildren(0, Qt::AscendingOrder);
}

// No node is fine, since delete ignores null. Pointers kept to the node or its descendants dangle
// afterwards.
void TreeView::DeleteNode(QTreeWidgetItem* node)
{
    delete node; // a QTreeWidgetItem takes its children and itself out of the tree
}

int TreeView::NodeCount() const
{
    int count = 0;
    // The iterator takes only a non-const tree, hence the cast; the walk changes nothing.
    for (QTreeWidgetItemIterator it(const_cast<TreeView*>(this)); *it; ++it)
        ++count;
    return count;
}

QTreeWidgetItem* TreeView::NodeAt(int index) const
{
    if (index < 0)
        return nullptr;
    // Counts the index down to zero along the walk. With A, its child A1, then B, index 2 passes A
    // and A1 and returns B; an index past the end runs out and gives none.
    for (QTreeWidgetItemIterator it(const_cast<TreeView*>(this)); *it; ++it)
        if (index-- == 0)
            return *it;
    return nullptr;
}

// The inverse of NodeAt, with the same walk, so the cost grows with the tree. A null node matches
// nothing and gives -1.
int TreeView::AbsoluteIndex(const QTreeWidgetItem* node) const
{
    int index = 0;
    for (QTreeWidgetItemIterator it(const_cast<TreeView*>(this)); *it; ++it, ++index)
        if (*it == node)
            return index;
    return -1;
}

// Turning the mode off leaves the nodes in their present order.
void TreeView::SetSortByText(bool on)
{
    sortByText_ = on;
    if (!on)
        return;
    // sortChildren sorts one level; the whole tree wants every level.
    QList<QTreeWidgetItem*> pending{invisibleRootItem()};
    // A work list instead of recursion. The order of visits does not matter, as each sort touches
    // the children of one item only.
    while (!pending.isEmpty()) {
        QTreeWidgetItem* item = pending.takeLast();
        item->sortChildren(0, Qt::AscendingOrder);
        for (int i = 0; i < item->childCount(); ++i)
            if (item->child(i)->childCount() > 0)
                pending << item->child(i);
    }
}

void TreeView::SetNodeBold(QTreeWidgetItem* node, bool bold)
{
    if (!node)
        return;
    QFont font = node->font(0);
    font.setBold(bold);
    node->setFont(0, font);
}

void TreeView::SetNodeMarked(QTreeWidgetItem* node, bool marked)
{
    // Clearing a mark that was never set would store a value and raise a change signal for
    // nothing, so equal states are skipped.
    if (node && NodeMarked(node) != marked)
        node->setData(0, kMarkedRole, marked);
}

bool TreeView::NodeMarked(const QTreeWidgetItem* node)
{
    return node && node->data(0, kMarkedRole).toBool();
}

bool TreeView::NodeBold(const QTreeWidgetItem* node)
{
    return node && node->font(0).bold();
}

int TreeView::NodePicture(const QTreeWidgetItem* node)
{
    const QVariant value = node ? node->data(0, kPictureRole) : QVariant();
    // An unset role must be told apart here, because an invalid value converts to 0, which would
    // read as a picture index.
    return value.isValid() ? value.toInt() : -1;
}

void TreeView::SetNodePicture(QTreeWidgetItem* node, int picture)
{
    if (!node)
        return;
    // The number is stored beside the icon because NodePicture could not recover it from the icon.
    node->setData(0, kPictureRole, picture);
    node->setIcon(0, TreePicture(picture));
}

void TreeView::keyReleaseEvent(QKeyEvent* event)
{
    QTreeWidget::keyReleaseEvent(event);
    // A held key can send repeated releases; only the final one is reported.
    if (!event->isAutoRepeat())
        Q_EMIT KeyUp(event->key(), event->modifiers());
}

void TreeView::contextMenuEvent(QContextMenuEvent* event)
{
    QTreeWidgetItem* node = nullptr;
    // A menu opened from the keyboard has no meaningful mouse position, so it goes to the current
    // node.
    if (event->reason() == QContextMenuEvent::Mouse)
        node = itemAt(event->pos());
    if (!node)
        node = currentItem();
    if (!node)
        return;
    // Made current before the signal, so that handlers and menu commands find the node they act
    // on.
    setCurrentItem(node);
    Q_EMIT NodeContextMenu(node);
    if (popup_)
        popup_->popup(event->globalPos());
}

bool TreeView::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QTreeWidget::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    const QRect cell = visualRect(index);
    bool cut = false;
    if (index.isValid()) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        const int wanted = itemDelegateForIndex(index)->sizeHint(option, index).width();
        // The cell's left edge already includes the indentation. A cell starting at 40 with a
        // wanted width of 120 needs 160 pixels, so a viewport of 150 cuts it. QRect's right edge
        // is the last pixel inside, hence the 1 added.
        cut = cell.left() + wanted > std::min(cell.right() + 1, viewport()->width());
    }
    if (cut)
        QToolTip::showText(help->globalPos(), index.data(Qt::DisplayRole).toString(), viewport(), cell);
    else
        QToolTip::hideText();
    // Reported as handled in both cases, so the base class never shows a tooltip of its own.
    return true;
}
