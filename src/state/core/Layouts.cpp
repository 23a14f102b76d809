#include "state/core/Layouts.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kColumnWidth = 183;

// Whether enough of the caption strip of `window` lies in `area` to take hold of it: at least
// half its height (a maximised frame's edge may stand a little outside the screen) and 40 pixels
// of its width.
bool Reachable(const QRect& window, const QRect& area, int captionHeight)
{
    const QRect strip(window.left(), window.top(), window.width(), std::min(captionHeight, window.height()));
    const QRect seen = strip.intersected(area);
    return !seen.isEmpty() && 2 * seen.height() >= strip.height() && seen.width() >= std::min(40, window.width());
}

// The window moved the least distance into the area; one larger than the area goes to its left
// or top edge.
QRect MovedInside(const QRect& window, const QRect& area)
{
    QRect moved = window;
    const int left = std::clamp(window.left(), area.left(), std::max(area.left(), area.right() + 1 - window.width()));
    const int top = std::clamp(window.top(), area.top(), std::max(area.top(), area.bottom() + 1 - window.height()));
    moved.moveTopLeft(QPoint(left, top));
    return moved;
}

} // namespace

QRect WorkingLayoutPlace(int layout, bool editor, int frameWidth, int frameHeight, int treeWidth)
{
    const int editorWidth = frameWidth - treeWidth - 200;
    const int height = frameHeight - 117;
    if (layout == 1)
        return editor ? QRect(0, 0, editorWidth, height) : QRect(editorWidth, 0, kColumnWidth, height);
    return editor ? QRect(kColumnWidth, 0, editorWidth, height) : QRect(0, 0, kColumnWidth, height);
}

QList<QRect> TilePlaces(int count, QSize area, bool horizontal)
{
    QList<QRect> places;
    if (count <= 0 || area.isEmpty())
        return places;
    // Along the stacking direction there are `lines` lines; across it, each line holds `per`
    // windows, and the last line takes what is left.
    const int across = count <= 3 ? 1 : int(std::sqrt(double(count)));
    const int lines = (count + across - 1) / across;
    const int mainSize = horizontal ? area.height() : area.width();
    const int crossSize = horizontal ? area.width() : area.height();
    for (int line = 0; line < lines; ++line) {
        const int first = line * across;
        const int inLine = std::min(across, count - first);
        const int m0 = mainSize * line / lines, m1 = mainSize * (line + 1) / lines;
        for (int k = 0; k < inLine; ++k) {
            const int c0 = crossSize * k / inLine, c1 = crossSize * (k + 1) / inLine;
            places << (horizontal ? QRect(c0, m0, c1 - c0, m1 - m0) : QRect(m0, c0, m1 - m0, c1 - c0));
        }
    }
    return places;
}

QRect BroughtInside(const QRect& window, const QRect& area, int captionHeight)
{
    // A window saved larger than the area (at a larger scale, on a larger screen) is cut to it.
    const QRect sized(window.topLeft(), window.size().boundedTo(area.size()));
    if (sized.size() == window.size() && Reachable(window, area, captionHeight))
        return window;
    return MovedInside(sized, area);
}

QRect FrameOnScreens(const QRect& frame, const QList<QRect>& screens, const QMargins& margins, int captionHeight)
{
    if (screens.isEmpty())
        return frame;
    const QRect outer = frame.marginsAdded(margins);
    for (const QRect& screen : screens) {
        if (!Reachable(outer, screen, captionHeight))
            continue;
        if (outer.width() <= screen.width() && outer.height() <= screen.height())
            return frame;
        return MovedInside(QRect(outer.topLeft(), outer.size().boundedTo(screen.size())), screen).marginsRemoved(margins);
    }
    const QRect& screen = screens.front();
    QRect placed(QPoint(0, 0), outer.size().boundedTo(screen.size()));
    placed.moveCenter(screen.center());
    return placed.marginsRemoved(margins);
}
