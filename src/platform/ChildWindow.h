#pragma once

#include <QMdiSubWindow>

// A child window of the frame (an editor or a structure window). Its Tag is the number of the
// project it belongs to; 0 when made without one.
class ChildWindow : public QMdiSubWindow {
    Q_OBJECT
public:
    using QMdiSubWindow::QMdiSubWindow;

    int Tag = 0;
};

// The Tag of a child window, or 0 for a window that is no ChildWindow.
inline int TagOf(const QMdiSubWindow* window)
{
    const auto* child = qobject_cast<const ChildWindow*>(window);
    return child ? child->Tag : 0;
}
