#pragma once

#include <QTreeWidget>

class QMenu;

// The tree control the project tree and the structure tree are built on: a QTreeWidget with
// nodes addressed by their absolute index in display order, an explicit locale-aware sort by
// text (adding never sorts; writing a node's text sorts its siblings when the sort mode is on),
// bold nodes, picture indexes, and the events the frame handles.
class TreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TreeView(QWidget* parent = nullptr);

    // Adds a top-level node last, without sorting.
    QTreeWidgetItem* AddNode(const QString& text, int picture);
    // Adds a child node last among parent's children, without sorting.
    QTreeWidgetItem* AddChildNode(QTreeWidgetItem* parent, const QString& text, int picture);
    // Sets a node's text; in a tree sorted by text its siblings are sorted again.
    void SetNodeText(QTreeWidgetItem* node, const QString& text);
    // Deletes a node with its whole subtree.
    void DeleteNode(QTreeWidgetItem* node);

    // The number of all nodes, collapsed branches included.
    int NodeCount() const;
    // The node at an absolute index in display order (depth first), or none.
    QTreeWidgetItem* NodeAt(int index) const;
    // The absolute index of a node in display order, or -1.
    int AbsoluteIndex(const QTreeWidgetItem* node) const;

    // Sort mode by text (true) or none; turning it on sorts the whole tree at once.
    void SetSortByText(bool on);
    bool SortByText() const { return sortByText_; }

    // The popup menu shown after the node context event.
    void SetPopupMenu(QMenu* menu) { popup_ = menu; }
    QMenu* PopupMenu() const { return popup_; }

    // Sets or clears a node's bold state; does nothing for no node.
    static void SetNodeBold(QTreeWidgetItem* node, bool bold);
    static bool NodeBold(const QTreeWidgetItem* node);
    // Sets or clears a node's unsaved mark, shown after its text; the text itself stays.
    static void SetNodeMarked(QTreeWidgetItem* node, bool marked);
    static bool NodeMarked(const QTreeWidgetItem* node);
    // A node's picture index into the tree pictures (-1 when it has none).
    static int NodePicture(const QTreeWidgetItem* node);
    static void SetNodePicture(QTreeWidgetItem* node, int picture);

Q_SIGNALS:
    // A left click on a node; the clicked node is the selected one by then.
    void Click(QTreeWidgetItem* node);
    void DblClick(QTreeWidgetItem* node);
    void KeyUp(int key, Qt::KeyboardModifiers modifiers);
    // Right click: the node under the mouse, or the selected node when the mouse is over none;
    // the popup menu shows after the handlers return.
    void NodeContextMenu(QTreeWidgetItem* node);

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // A node whose text the tree's width cuts shows it in full as a tooltip.
    bool viewportEvent(QEvent* event) override;

private:
    void SortSiblings(QTreeWidgetItem* node);

    bool sortByText_ = false;
    QMenu* popup_ = nullptr;
};
