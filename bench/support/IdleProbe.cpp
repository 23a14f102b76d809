// A library that bench/start preloads (LD_PRELOAD) into the programs whose start it times, the
// IDE itself as it is installed and the bare windows alike: when the application object is
// made it starts watching paints, and at the first real idle (see RealIdle.h) it writes
// "idle WINDOWS SUBWINDOWS" on the standard output (the shown top-level windows and MDI child
// windows then) and ends the process at once, so that nothing of the program's own ending,
// such as writing its state, happens.
#include "RealIdle.h"

#include <QApplication>
#include <QMdiSubWindow>

#include <cstdio>
#include <cstdlib>

namespace {

void Report()
{
    int windows = 0, subwindows = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        ++windows;
        for (const QMdiSubWindow* child : top->findChildren<QMdiSubWindow*>())
            subwindows += child->isVisible() ? 1 : 0;
    }
    std::printf("idle %d %d\n", windows, subwindows);
    std::fflush(stdout);
    std::_Exit(0);
}

void Install()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return; // not a program with windows: nothing to watch
    bench::WatchPaints();
    bench::OnRealIdle(Report);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(Install)
