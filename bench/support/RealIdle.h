#pragma once

// The first real idle of the event loop, for the benchmarks that time what a user waits for.
//
// A real idle is a moment at which the event loop is about to sleep with nothing to do: no
// posted event, no window-system event, no timer due and no file descriptor ready; and at
// which every shown window has been painted at least once (each visible top-level window, MDI
// child window and scroll area's viewport that is not covered entirely). Under the glib event
// dispatcher (the one Qt uses on Linux) the test runs inside glib's poll: glib calls poll with
// a timeout other than 0 only when no source is ready, and a poll without waiting then tells
// that no descriptor is either. QAbstractEventDispatcher::aboutToBlock is no such moment:
// under glib it comes on every pass of the loop, with events still queued.
// Under another dispatcher (QT_NO_GLIB=1) aboutToBlock stands in, which that dispatcher emits
// only when no posted event is left.

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace bench {

// Starts counting paints, with an application-wide event filter. Call it once the application
// object exists and before the first window is shown.
void WatchPaints();

// A mark in the count of paints: a widget painted after the mark has a paint "since" it.
quint64 PaintMark();

// Whether `widget` was painted after `mark`.
bool PaintedSince(const QWidget* widget, quint64 mark);

// The shown windows not painted yet (class and name of each), empty when all are.
QStringList UnpaintedWindows();

// Calls `reached` once, at the first real idle from now on at which every widget of
// `mustPaint` has also been painted since `mark`. `reached` runs inside the event loop's poll:
// it may quit an event loop or end the process, and must not open windows or run a loop.
void OnRealIdle(std::function<void()> reached, QList<QWidget*> mustPaint = {}, quint64 mark = 0);

// Runs an event loop until the first real idle from now on (with `mustPaint` painted since
// `mark`) and returns the milliseconds of `clock` at that idle. Ends the process when no such
// idle comes within a minute, naming what was not painted.
double RunToIdle(const QElapsedTimer& clock, QList<QWidget*> mustPaint = {}, quint64 mark = 0);

} // namespace bench
