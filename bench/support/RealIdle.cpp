/*
 * Finds the moment when the event loop would sleep with every shown window painted, by numbering
 * paint events and looking at the loop just before it blocks. An application-wide filter gives
 * each widget's latest paint a serial. A hook in glib's poll, or the dispatcher's aboutToBlock
 * signal, then runs CheckIdle, which compares those serials with the windows shown now and calls
 * the waiting callback. Both sides share the one Watch behind State(), which has no lock, so all
 * of this belongs on the GUI thread.
 */
#include "RealIdle.h"

#include <QAbstractEventDispatcher>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QHash>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

#include <glib.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace bench {
namespace {

struct Paint {
    QPointer<const QWidget> widget; // null once the widget is gone (its address may come again)
    // Serials of real paints start at 1, so 0 means never painted and a mark of 0 accepts a paint
    // from any time.
    quint64 serial = 0;
};

struct Watch {
    quint64 serial = 0;
    QHash<const QObject*, Paint> painted;
    std::function<void()> reached;
    QList<QPointer<QWidget>> mustPaint;
    quint64 mark = 0;
    GPollFunc glibPoll = nullptr;
};

Watch& State()
{
    static Watch watch;
    return watch;
}

class PaintFilter final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && object->isWidgetType()) {
            Paint& paint = State().painted[object];
            paint.widget = static_cast<const QWidget*>(object);
            // With a mark of 7, the paint numbered 7 is too old and the next one, 8, counts.
            paint.serial = ++State().serial;
        }
        return false;
    }
};

// What a user sees as a window of its own, or as the contents of one.
bool CountsAsWindow(const QWidget& widget)
{
    if (widget.isWindow() || qobject_cast<const QMdiSubWindow*>(&widget))
        return true;
    const auto* area = qobject_cast<const QAbstractScrollArea*>(widget.parentWidget());
    return area && area->viewport() == &widget;
}

bool Shown(const QWidget& widget)
{
    // A visible widget that is covered entirely gets no paint event, so waiting for it would hold
    // the idle back.
    return widget.isVisible() && !widget.visibleRegion().isEmpty();
}

QString Describe(const QWidget& widget)
{
    return QString::fromLatin1(widget.metaObject()->className()) + u' ' + widget.objectName();
}

bool MustPaintDone()
{
    const Watch& watch = State();
    // A listed widget that is deleted keeps this false, so the request it belongs to is not
    // fulfilled.
    for (const QPointer<QWidget>& widget : watch.mustPaint)
        if (!widget || !PaintedSince(widget, watch.mark))
            return false;
    return true;
}

void CheckIdle()
{
    Watch& watch = State();
    if (!watch.reached || !MustPaintDone() || !UnpaintedWindows().isEmpty())
        return;
    // The request is emptied before the call, so the callback runs once and may itself register
    // the next one without having it wiped.
    const std::function<void()> reached = std::exchange(watch.reached, nullptr);
    watch.mustPaint.clear();
    reached();
}

gint IdlePoll(GPollFD* fds, guint count, gint timeout)
{
    Watch& watch = State();
    // A timeout other than 0: glib found no source ready and means to sleep.
    if (timeout != 0 && watch.reached) {
        const gint ready = watch.glibPoll(fds, count, 0);
        if (ready != 0)
            return ready; // a descriptor is ready after all: glib dispatches it, no idle
        CheckIdle();
    }
    // The real wait follows even after the callback ran; a loop it quit wakes the context, which
    // ends this poll at once.
    return watch.glibPoll(fds, count, timeout);
}

} // namespace

void WatchPaints()
{
    static QPointer<PaintFilter> filter; // the application owns it
    if (filter)
        return;
    filter = new PaintFilter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (dispatcher && dispatcher->inherits("QEventDispatcherGlib")) {
        // Qt's dispatcher of the main thread runs glib's default context.
        GMainContext* context = g_main_context_default();
        // If an earlier application already installed the hook, saving it as its own predecessor
        // would make IdlePoll call itself endlessly.
        if (g_main_context_get_poll_func(context) != IdlePoll) {
            State().glibPoll = g_main_context_get_poll_func(context);
            g_main_context_set_poll_func(context, IdlePoll);
        }
    } else if (dispatcher) {
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, filter, [] { CheckIdle(); });
    }
}

quint64 PaintMark()
{
    return State().serial;
}

bool PaintedSince(const QWidget* widget, quint64 mark)
{
    // The stored pointer turns null when its widget dies, so a new widget at the same address is
    // not taken for painted.
    const auto it = State().painted.constFind(widget);
    return it != State().painted.cend() && it->widget == widget && it->serial > mark;
}

QStringList UnpaintedWindows()
{
    QStringList missing;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!Shown(*top))
            continue;
        if (!PaintedSince(top, 0))
            missing << Describe(*top);
        for (QWidget* widget : top->findChildren<QWidget*>())
            if (CountsAsWindow(*widget) && Shown(*widget) && !PaintedSince(widget, 0))
                missing << Describe(*widget);
    }
    return missing;
}

void OnRealIdle(std::function<void()> reached, QList<QWidget*> mustPaint, quint64 mark)
{
    // There is room for one request: a new one replaces whatever was still waiting.
    Watch& watch = State();
    watch.reached = std::move(reached);
    watch.mustPaint.clear();
    for (QWidget* widget : mustPaint)
        watch.mustPaint << widget;
    watch.mark = mark;
}

double RunToIdle(const QElapsedTimer& clock, QList<QWidget*> mustPaint, quint64 mark)
{
    QEventLoop loop;
    double at = -1;
    OnRealIdle(
        [&] {
            at = double(clock.nsecsElapsed()) / 1e6;
            loop.quit();
        },
        std::move(mustPaint), mark);
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, [] {
        std::fprintf(stderr, "no real idle within a minute; not painted: %s\n",
                     qPrintable(UnpaintedWindows().join(QStringLiteral(", "))));
        std::exit(1);
    });
    // The pending timer does not prevent the idle: until it is due it only limits how long glib's
    // poll may sleep.
    timeout.start(60000);
    loop.exec();
    return at;
}

} // namespace bench
