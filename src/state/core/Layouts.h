#pragma once

// Where the window commands put child windows: the two working layouts and the tiling.
// Widget-free: the frame's side (WindowArrangement.h) reads the sizes and moves the windows.

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QList>

// The place and size a working layout gives a child window, in the child-window area.
// `layout` is 1 (editors left, a 183-pixel column of other windows right of them) or 2 (that
// column at the left edge, the editors right of it); W and H are the frame's outer size, T the
// project tree's width. Editors get W - T - 200 by H - 117; a size of 0 or less is left to the
// window's smallest size.
QRect WorkingLayoutPlace(int layout, bool editor, int frameWidth, int frameHeight, int treeWidth);

// The places of `count` tiled windows in an area: horizontal tiling stacks full-width windows
// one above the other, vertical tiling puts full-height windows side by side; from four windows
// on they form a grid (horizontal: more rows than columns, vertical: the other way round), the
// last row or column sharing out what is left. Together they cover the area without overlap.
QList<QRect> TilePlaces(int count, QSize area, bool horizontal);

// A child window's place after a restore: kept when its caption strip can be reached in the
// area and it fits in it, else cut to the area's size where larger and moved the least distance
// inside it. `captionHeight` is the height of the strip that must stay reachable.
QRect BroughtInside(const QRect& window, const QRect& area, int captionHeight = 24);

// The frame's place after a restore, for its inner rectangle `frame` with the window manager's
// `margins` around it (title bar, borders; none where unknown): kept when the caption strip lies
// on one of the screens and the whole fits that screen; cut to that screen's size and moved
// inside it when larger; else centred on the first screen at its saved size, cut to the screen
// where larger.
QRect FrameOnScreens(const QRect& frame, const QList<QRect>& screens, const QMargins& margins = {},
                     int captionHeight = 24);
