/*
 * Closes, confirms and arranges the frame's child windows as groups. Closing and confirming report
 * whether the user let everything through, and a refusal is passed back as false. The two
 * arranging commands take rectangles from the layout calculations, bring each window to its normal
 * state and then place it, never smaller than its minimum size.
 */
#include "app/WindowArrangement.h"

#include "editing/EditorWindow.h"
#include "platform/ChildWindow.h"
#include "platform/TreeView.h"
#include "platform/CodeEditor.h"
#include "state/core/Layouts.h"
#include "editing/Frame.h"
#include "workspace/Workspace.h"

#include <QMdiArea>
#include <QPointer>

#include <algorithm>

namespace {

// With `all` set, projectNumber is ignored. The result is true when no window refused, also when
// none matched.
bool CloseWindows(IFrame& frame, bool all, int projectNumber)
{
    // The list is taken first: windows that close are destroyed after their close handling.
    QList<QPointer<QMdiSubWindow>> windows;
    for (QMdiSubWindow* window : frame.ChildWindows())
        if (all || TagOf(window) == projectNumber)
            windows << window;
    bool closedAll = true;
    // One refusal does not stop the loop: the remaining windows are still asked to close. A window
    // destroyed meanwhile reads as null and is skipped.
    for (const QPointer<QMdiSubWindow>& window : windows)
        if (window && !window->close())
            closedAll = false;
    return closedAll;
}

// A size no smaller than the window can be.
QSize Bounded(const QMdiSubWindow& window, QSize size)
{
    // Width and height grow separately: 100 x 300 with a minimum of 150 x 80 gives 150 x 300.
    return size.expandedTo(window.minimumSizeHint()).expandedTo(window.minimumSize());
}

} // namespace

bool CloseAllChildren(IFrame& frame)
{
    return CloseWindows(frame, true, 0);
}

bool CloseProjectWindows(IFrame& frame, int projectNumber)
{
    return CloseWindows(frame, false, projectNumber);
}

Answer ConfirmEditor(EditorWindow& editor)
{
    return editor.ConfirmText();
}

// Stops at the first Cancel, leaving later editors unasked; any other answer goes on. It closes no
// window itself.
bool ConfirmAllEditors(IFrame& frame)
{
    const QList<QMdiSubWindow*> windows = frame.ChildWindows();
    for (QMdiSubWindow* window : windows)
        if (auto* editor = qobject_cast<EditorWindow*>(window); editor && ConfirmEditor(*editor) == Answer::Cancel)
            return false;
    return true;
}

void ApplyWorkingLayout(IFrame& frame, int layout)
{
    const QWidget* frameWidget = frame.FrameWidget();
    const int treeWidth = frame.projectTree().width();
    for (QMdiSubWindow* window : frame.ChildWindows()) {
        const QRect place = WorkingLayoutPlace(layout, qobject_cast<EditorWindow*>(window) != nullptr, frameWidget->width(),
                                               frameWidget->height(), treeWidth);
        window->showNormal();
        window->move(place.topLeft());
        // The minimum can exceed the layout's size, so a window may reach beyond its place.
        window->resize(Bounded(*window, place.size()));
    }
}

void TileChildren(IFrame& frame, bool horizontal)
{
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* window : frame.ChildWindows())
        if (!window->isMinimized())
            windows << window;
    // This check also guards the front() calls below, which need a window that sits in an area.
    if (windows.isEmpty() || !windows.front()->mdiArea())
        return;
    // The windows keep the order they were made in, as the window list shows them.
    std::sort(windows.begin(), windows.end(), [list = windows.front()->mdiArea()->subWindowList()](auto* a, auto* b) {
        return list.indexOf(a) < list.indexOf(b);
    });
    const QList<QRect> places = TilePlaces(int(windows.size()), windows.front()->mdiArea()->viewport()->size(), horizontal);
    for (qsizetype i = 0; i < windows.size(); ++i) {
        // A maximised window has to leave that state before it can take its tile.
        windows[i]->showNormal();
        windows[i]->setGeometry(QRect(places[i].topLeft(), Bounded(*windows[i], places[i].size())));
    }
}
