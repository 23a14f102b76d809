// The tree control: display-order indexes, the explicit sort by text, bold nodes, events,
// tooltips.
#include "platform/TreeView.h"

#include <QHelpEvent>
#include <QMenu>
#include <QToolTip>
#include <QtTest>

// Drives TreeView through its public calls and through synthetic events, and compares the
// resulting order, signals and tooltips. Each test builds its own trees, so no state passes
// between tests except the application-wide tooltip. Tests that depend on where a row lies show
// the tree first and wait for its window, because the event positions come from visualItemRect().
// Mouse, context-menu and help events go to the viewport, since those rectangles are in its
// coordinates.
class TstTreeView : public QObject {
    Q_OBJECT

    static QStringList TopTexts(const TreeView& tree)
    {
        QStringList texts;
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            texts << tree.topLevelItem(i)->text(0);
        return texts;
    }

private Q_SLOTS:
    // Indexes count every node, hidden or not, each parent before its children. Here a is 0, a1 is
    // 1, a1x is 2 and b is 3, although a is collapsed and only a and b would be on screen.
    void absoluteIndexIsDepthFirstWithCollapsedBranches()
    {
        TreeView tree;
        QTreeWidgetItem* a = tree.AddNode(QStringLiteral("a"), 4);
        QTreeWidgetItem* a1 = tree.AddChildNode(a, QStringLiteral("a1"), 2);
        QTreeWidgetItem* a1x = tree.AddChildNode(a1, QStringLiteral("a1x"), 3);
        QTreeWidgetItem* b = tree.AddNode(QStringLiteral("b"), 4);
        a->setExpanded(false);
        QCOMPARE(tree.NodeCount(), 4);
        const QList<QTreeWidgetItem*> order{a, a1, a1x, b};
        for (int i = 0; i < order.size(); ++i) {
            QCOMPARE(tree.NodeAt(i), order[i]);
            QCOMPARE(tree.AbsoluteIndex(order[i]), i);
        }
        // Four nodes have the indexes 0 to 3, so 4 is the first index past the end. Both it and -1
        // must give a null pointer.
        QVERIFY(tree.NodeAt(4) == nullptr);
        QVERIFY(tree.NodeAt(-1) == nullptr);
        QCOMPARE(TreeView::NodePicture(a1x), 3);
        // Deleting a node takes its whole branch with it: a, a1 and a1x go, and of the 4 nodes
        // only b is left.
        tree.DeleteNode(a);
        QCOMPARE(tree.NodeCount(), 1);
    }

    void addingNeverSortsWritingTextSortsSiblings()
    {
        TreeView tree;
        // The mode is switched on while the tree is empty, so this call has nothing to sort. Any
        // order seen later comes from adding nodes or writing their text.
        tree.SetSortByText(true);
        QTreeWidgetItem* first = tree.AddNode(QStringLiteral("Яблоко"), 4);
        tree.AddNode(QStringLiteral("Арбуз"), 4);
        QTreeWidgetItem* child = tree.AddChildNode(first, QStringLiteral("я"), 3);
        tree.AddChildNode(first, QStringLiteral("б"), 3);
        QCOMPARE(TopTexts(tree), (QStringList{QStringLiteral("Яблоко"), QStringLiteral("Арбуз")}));

        // The children stand as я, б. Writing в over я sorts that pair into б, в, while the top
        // level keeps the order in which it was added.
        tree.SetNodeText(child, QStringLiteral("в"));
        QCOMPARE(first->child(0)->text(0), QStringLiteral("б")); // the child's siblings sorted...
        QCOMPARE(TopTexts(tree).first(), QStringLiteral("Яблоко")); // ...the top level not

        first->setExpanded(true);
        // The text written is the one the node already has. The siblings must still be sorted, so
        // SetNodeText() may not return early when the text is unchanged.
        tree.SetNodeText(first, QStringLiteral("Яблоко"));
        QCOMPARE(TopTexts(tree), (QStringList{QStringLiteral("Арбуз"), QStringLiteral("Яблоко")}));
        QVERIFY(tree.topLevelItem(1)->isExpanded()); // sorting keeps the branch as it was
    }

    void sortModeOnSortsEveryLevel()
    {
        TreeView tree;
        QTreeWidgetItem* z = tree.AddNode(QStringLiteral("z"), 4);
        tree.AddChildNode(z, QStringLiteral("2"), 3);
        tree.AddChildNode(z, QStringLiteral("1"), 3);
        tree.AddNode(QStringLiteral("a"), 4);
        // Unlike the test above, the nodes are all there before the mode is switched on. The
        // switch itself has to sort them, the children of z as well as the top level.
        tree.SetSortByText(true);
        QCOMPARE(TopTexts(tree), (QStringList{QStringLiteral("a"), QStringLiteral("z")}));
        QCOMPARE(z->child(0)->text(0), QStringLiteral("1"));
    }

    void boldIsPerNode()
    {
        TreeView tree;
        QTreeWidgetItem* a = tree.AddNode(QStringLiteral("a"), 4);
        TreeView::SetNodeBold(a, true);
        QVERIFY(TreeView::NodeBold(a));
        TreeView::SetNodeBold(a, false);
        QVERIFY(!TreeView::NodeBold(a));
        TreeView::SetNodeBold(nullptr, true); // no node: nothing happens
    }

    void contextEventGivesTheNodeUnderTheMouseAndSelectsIt()
    {
        TreeView tree;
        QMenu menu;
        tree.SetPopupMenu(&menu);
        QTreeWidgetItem* a = tree.AddNode(QStringLiteral("a"), 4);
        QTreeWidgetItem* b = tree.AddNode(QStringLiteral("b"), 4);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        // The current node starts as a, so finding b in selectedDuring shows that the right click
        // moved the selection.
        tree.setCurrentItem(a);

        QList<QTreeWidgetItem*> seen;
        QList<QTreeWidgetItem*> selectedDuring;
        connect(&tree, &TreeView::NodeContextMenu, &tree, [&](QTreeWidgetItem* node) {
            seen << node;
            // Recorded inside the slot because the order matters: the node must already be current
            // when NodeContextMenu is emitted, so that an owner acting on the current node gets
            // the right one.
            selectedDuring << tree.currentItem();
        });
        const QPoint onB = tree.visualItemRect(b).center();
        QContextMenuEvent overB(QContextMenuEvent::Mouse, onB, tree.viewport()->mapToGlobal(onB));
        QApplication::sendEvent(tree.viewport(), &overB);
        menu.hide();
        // Two pixels above the viewport's bottom edge, well below the two rows. With no node under
        // the mouse the signal carries the current node, which is still b from the first event;
        // hence b twice in both lists.
        const QPoint below(5, tree.viewport()->height() - 2);
        QContextMenuEvent overNothing(QContextMenuEvent::Mouse, below, tree.viewport()->mapToGlobal(below));
        QApplication::sendEvent(tree.viewport(), &overNothing);
        menu.hide();
        QCOMPARE(seen, (QList<QTreeWidgetItem*>{b, b}));
        QCOMPARE(selectedDuring, (QList<QTreeWidgetItem*>{b, b}));

        // With no nodes there is neither one under the mouse nor a current one, and the signal
        // must not be emitted at all.
        TreeView empty;
        bool raised = false;
        connect(&empty, &TreeView::NodeContextMenu, &empty, [&] { raised = true; });
        QContextMenuEvent none(QContextMenuEvent::Mouse, QPoint(3, 3), empty.viewport()->mapToGlobal(QPoint(3, 3)));
        QApplication::sendEvent(empty.viewport(), &none);
        QVERIFY(!raised);
    }

    void keyUpAndClicksReachTheOwner()
    {
        TreeView tree;
        QTreeWidgetItem* a = tree.AddNode(QStringLiteral("a"), 4);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        QList<int> keys;
        QList<QTreeWidgetItem*> clicked, doubled;
        connect(&tree, &TreeView::KeyUp, &tree, [&](int key, Qt::KeyboardModifiers) { keys << key; });
        connect(&tree, &TreeView::Click, &tree, [&](QTreeWidgetItem* n) { clicked << n; });
        connect(&tree, &TreeView::DblClick, &tree, [&](QTreeWidgetItem* n) { doubled << n; });
        QTest::keyClick(&tree, Qt::Key_Delete);
        const QPoint onA = tree.visualItemRect(a).center();
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, onA);
        QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, onA);
        QCOMPARE(keys, QList<int>{Qt::Key_Delete});
        // Only the first entry is compared, because the double click below the single one also
        // sends ordinary presses and releases, which may add further clicks. The double-click
        // list, in contrast, must hold exactly one entry.
        QVERIFY(!clicked.isEmpty() && clicked.first() == a);
        QCOMPARE(doubled, QList<QTreeWidgetItem*>{a});
        QCOMPARE(tree.currentItem(), a);
    }

    void aTextCutByTheWidthShowsInFullAsATooltip()
    {
        TreeView tree;
        tree.resize(120, 200);
        const QString longTitle = QStringLiteral("Приключения в пещере горного короля, часть вторая");
        QTreeWidgetItem* branch = tree.AddNode(QStringLiteral("Игра"), 4);
        QTreeWidgetItem* shortChild = tree.AddChildNode(branch, QStringLiteral("а.pua"), 3);
        QTreeWidgetItem* longChild = tree.AddChildNode(branch, longTitle, 3);
        tree.expandAll();
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        const auto hover = [&tree](QTreeWidgetItem* node) {
            const QPoint at = tree.visualItemRect(node).center();
            QHelpEvent help(QEvent::ToolTip, at, tree.viewport()->mapToGlobal(at));
            QCoreApplication::sendEvent(tree.viewport(), &help);
        };
        // The short text goes first, while no tooltip is up yet. After the long one, a tooltip
        // still on screen could be mistaken for its own.
        hover(shortChild);
        QVERIFY(!QToolTip::isVisible());
        hover(longChild);
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), longTitle);
        QToolTip::hideText();

        // Wide enough, the same text needs no tooltip.
        TreeView wide;
        wide.resize(800, 200);
        QTreeWidgetItem* whole = wide.AddNode(longTitle, 4);
        wide.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wide));
        // A tooltip can stay visible for a moment after hideText(). Waiting until it is gone keeps
        // the last check from seeing the one left by the narrow tree.
        QTRY_VERIFY(!QToolTip::isVisible());
        const QPoint at = wide.visualItemRect(whole).center();
        QHelpEvent help(QEvent::ToolTip, at, wide.viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(wide.viewport(), &help);
        QVERIFY(!QToolTip::isVisible());
    }
};

QTEST_MAIN(TstTreeView)
#include "tst_treeview.moc"
