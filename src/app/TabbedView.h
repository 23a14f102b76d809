#pragma once

#include <QRect>
#include <QString>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

// The child-window area as overlapping windows (the default) or as tabs (closable, movable,
// the unsaved mark on each tab). Tabs show every window maximised, so each window's place and
// state as an overlapping window is remembered on the way into tabs and given back on the way
// out; meanwhile the state file reads the remembered ones, so it is written as before.

// Switches the area; the same view again changes nothing.
void SetTabbedView(QMdiArea& area, bool tabs);
// Whether the area shows tabs.
bool TabbedViewOn(const QMdiArea& area);

// A window's state as the state file writes it (wsNormal, wsMinimized, wsMaximized).
int SavedStateOf(const QWidget& window);

// A window's place and state (wsNormal, wsMinimized, wsMaximized) as an overlapping window.
QRect OverlappingPlace(const QMdiSubWindow& window);
int OverlappingState(const QMdiSubWindow& window);

// Whether the tabs were chosen last, as kept in the settings file of `folder` (none: no).
bool TabsChosen(const QString& folder);
