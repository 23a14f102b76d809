/*
 * Switches the child-window area between overlapping windows and tabs without losing the
 * overlapping layout. On the way into tabs each window's geometry and state are stored as dynamic
 * properties on the window itself; on the way out they are applied and removed. The readers of
 * place and state prefer these properties and fall back to the live window, so callers need not
 * know which view is on.
 */
#include "app/TabbedView.h"

#include "state/core/StateFile.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>

namespace {

// Where a window's overlapping place and state wait while tabs are on.
constexpr char kPlaceProperty[] = "overlappingPlace";
constexpr char kStateProperty[] = "overlappingState";

} // namespace

int SavedStateOf(const QWidget& window)
{
    if (window.isMinimized())
        return wsMinimized;
    if (window.isMaximized())
        return wsMaximized;
    return wsNormal;
}

bool TabbedViewOn(const QMdiArea& area)
{
    return area.viewMode() == QMdiArea::TabbedView;
}

void SetTabbedView(QMdiArea& area, bool tabs)
{
    if (TabbedViewOn(area) == tabs)
        return;
    // The places must be stored before the view mode changes, since tabs give the windows other
    // geometry.
    const QList<QMdiSubWindow*> windows = area.subWindowList();
    if (tabs) {
        for (QMdiSubWindow* window : windows) {
            window->setProperty(kPlaceProperty, window->geometry());
            window->setProperty(kStateProperty, SavedStateOf(*window));
        }
        area.setViewMode(QMdiArea::TabbedView);
        area.setTabsClosable(true);
        area.setTabsMovable(true);
        // The area's own tab bar: the names would otherwise be cut to a few letters.
        if (auto* bar = area.findChild<QTabBar*>())
            bar->setExpanding(false);
        return;
    }
    // Taken before the windows are shown one by one below, which can move the activation.
    QMdiSubWindow* active = area.activeSubWindow();
    area.setViewMode(QMdiArea::SubWindowView);
    for (QMdiSubWindow* window : windows) {
        const QVariant place = window->property(kPlaceProperty);
        const int state = window->property(kStateProperty).isValid() ? window->property(kStateProperty).toInt() : wsNormal;
        // An invalid value removes the property; one left behind would keep hiding the live
        // geometry from OverlappingPlace.
        window->setProperty(kPlaceProperty, QVariant());
        window->setProperty(kStateProperty, QVariant());
        // Normal first, then the place, then the state: a window maximised or minimised again thus
        // still has its own place to return to.
        window->showNormal();
        if (place.isValid())
            window->setGeometry(place.toRect());
        if (state == wsMaximized)
            window->showMaximized();
        else if (state == wsMinimized)
            window->showMinimized();
    }
    if (active)
        area.setActiveSubWindow(active);
}

QRect OverlappingPlace(const QMdiSubWindow& window)
{
    const QVariant place = window.property(kPlaceProperty);
    return place.isValid() ? place.toRect() : window.geometry();
}

int OverlappingState(const QMdiSubWindow& window)
{
    const QVariant state = window.property(kStateProperty);
    if (state.isValid())
        return state.toInt();
    // A window opened while tabs are on was never an overlapping window: a normal one.
    return window.mdiArea() && TabbedViewOn(*window.mdiArea()) ? wsNormal : SavedStateOf(window);
}
