/*
 * Closes the frame's child windows, either all of them or those tagged with one project's number,
 * through one shared loop.
 */
#include "state/WindowArrangement.h"

#include "platform/ChildWindow.h"
#include "workspace/Frame.h"

#include <QPointer>

namespace {

bool CloseWindows(IFrame& frame, bool all, int projectNumber)
{
    // The list is taken first: windows that close are destroyed after their close handling.
    QList<QPointer<QMdiSubWindow>> windows;
    for (QMdiSubWindow* window : frame.ChildWindows())
        if (all || TagOf(window) == projectNumber)
            windows << window;
    bool closedAll = true;
    // A window already destroyed by an earlier close is null here and counts as closed; a refusal
    // is remembered but the rest are still asked.
    for (const QPointer<QMdiSubWindow>& window : windows)
        if (window && !window->close())
            closedAll = false;
    return closedAll;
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
