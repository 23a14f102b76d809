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

// A caption as a window title with Qt's unsaved mark placeholder after it: a "[*]" of the
// caption itself is doubled, as Qt's titles want it, so that only the mark comes and goes.
inline QString MarkableTitle(const QString& caption)
{
    return QString(caption).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")) + QStringLiteral("[*]");
}

// A child window's caption: its title without the unsaved mark's placeholder, as the state
// file and the window list name it.
inline QString CaptionOf(const QWidget* window)
{
    QString title = window->windowTitle();
    const QString placeholder = QStringLiteral("[*]");
    qsizetype trailing = 0;
    while (title.sliced(0, title.size() - 3 * trailing).endsWith(placeholder))
        ++trailing;
    if (trailing % 2 == 1)
        title.chop(3);
    return title.replace(QStringLiteral("[*][*]"), placeholder);
}

// The Tag of a child window, or 0 for a window that is no ChildWindow.
inline int TagOf(const QMdiSubWindow* window)
{
    const auto* child = qobject_cast<const ChildWindow*>(window);
    return child ? child->Tag : 0;
}
