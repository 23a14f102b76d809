// Where the window commands and the restore put windows.

#include "state/core/Layouts.h"

#include <gtest/gtest.h>

namespace {

// In both layouts the editor and the column touch without overlapping: the second starts where the
// first ends, at 599 in layout 1 and at 183 in layout 2. Together they are 599 + 183 = 782 wide,
// and swapping the layout changes only their left edges, not their sizes.
TEST(WorkingLayoutPlace, FollowsTheFrameAndTheTree)
{
    struct Row {
        const char* name;
        int layout;
        bool editor;
        QRect expected;
    } const rows[] = {
        {"layout 1 editor at the left", 1, true, QRect(0, 0, 599, 583)},
        {"layout 1 column right of the editors", 1, false, QRect(599, 0, 183, 583)},
        {"layout 2 column at the left edge", 2, false, QRect(0, 0, 183, 583)},
        {"layout 2 editor right of the column", 2, true, QRect(183, 0, 599, 583)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(WorkingLayoutPlace(row.layout, row.editor, 1000, 700, 201), row.expected) << row.name;
    // A frame too small leaves the sizes at zero or below: the window's smallest size applies.
    EXPECT_LE(WorkingLayoutPlace(1, true, 300, 100, 201).width(), 0);
    EXPECT_LE(WorkingLayoutPlace(1, true, 300, 100, 201).height(), 0);
}

// Three checks together prove an exact cover: each place lies inside the area, no two share a
// pixel, and their sizes add up to the 800 x 600 = 480000 pixels of the area. Any one alone would
// let a gap or an overlap through.
TEST(TilePlaces, CoverTheAreaWithoutOverlap)
{
    const QSize area(800, 600);
    for (const bool horizontal : {true, false}) {
        // Counts such as 7 and 11 divide neither 800 nor 600, so the pixels left over by the
        // division must still be given to some window.
        for (int count = 1; count <= 12; ++count) {
            const QList<QRect> places = TilePlaces(count, area, horizontal);
            // The loop below indexes places up to count, so a list of the wrong size must end the
            // test here.
            ASSERT_EQ(places.size(), count);
            long covered = 0;
            for (int i = 0; i < count; ++i) {
                EXPECT_TRUE(QRect(QPoint(0, 0), area).contains(places[i])) << count << " " << i;
                covered += long(places[i].width()) * places[i].height();
                for (int k = 0; k < i; ++k)
                    EXPECT_FALSE(places[i].intersects(places[k])) << count << " " << i << " " << k;
            }
            EXPECT_EQ(covered, long(area.width()) * area.height()) << count;
        }
    }
    // Up to three windows: full-width rows, or full-height columns.
    EXPECT_EQ(TilePlaces(3, area, true), (QList<QRect>{QRect(0, 0, 800, 200), QRect(0, 200, 800, 200),
                                                       QRect(0, 400, 800, 200)}));
    EXPECT_EQ(TilePlaces(2, area, false), (QList<QRect>{QRect(0, 0, 400, 600), QRect(400, 0, 400, 600)}));
    EXPECT_TRUE(TilePlaces(0, area, true).isEmpty());
}

// A window wholly beyond an edge is moved just far enough to lie inside: at the right to 800 - 300
// = 500, at the bottom to 600 - 200 = 400. The axes are handled apart, so the other coordinate is
// kept. One with 100 pixels still showing at the right is left alone, but a window larger than the
// area is cut in that direction even when its caption can be reached.
TEST(BroughtInside, MovesOnlyWindowsWhoseCaptionCannotBeReached)
{
    const QRect area(0, 0, 800, 600);
    struct Row {
        const char* name;
        QRect window;
        QRect expected;
    } const rows[] = {
        {"inside stays", QRect(10, 20, 300, 200), QRect(10, 20, 300, 200)},
        {"partly out at the right stays", QRect(700, 20, 300, 200), QRect(700, 20, 300, 200)},
        {"beyond the right edge", QRect(3000, 20, 300, 200), QRect(500, 20, 300, 200)},
        {"beyond the bottom", QRect(10, 2000, 300, 200), QRect(10, 400, 300, 200)},
        {"caption above the top", QRect(10, -50, 300, 200), QRect(10, 0, 300, 200)},
        {"far left and up", QRect(-5000, -5000, 300, 200), QRect(0, 0, 300, 200)},
        {"larger than the area, off it: cut to it", QRect(5000, 5000, 1000, 900), QRect(0, 0, 800, 600)},
        {"larger than the area, reachable: cut to it", QRect(100, 100, 1000, 900), QRect(0, 0, 800, 600)},
        {"only wider: cut across, kept down", QRect(100, 50, 1000, 200), QRect(0, 50, 800, 200)},
        {"exactly the area stays", QRect(0, 0, 800, 600), QRect(0, 0, 800, 600)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(BroughtInside(row.window, area), row.expected) << row.name;
}

// A frame that is on no screen goes to the middle of the first one: (1920 - 800) / 2 = 560 and
// (1080 - 600) / 2 = 240.
TEST(FrameOnScreens, KeepsAFrameOnAnyScreenAndCentresOneOffAll)
{
    const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    EXPECT_EQ(FrameOnScreens(QRect(2000, 100, 800, 600), screens), QRect(2000, 100, 800, 600)); // second screen
    EXPECT_EQ(FrameOnScreens(QRect(5000, 100, 800, 600), screens), QRect(560, 240, 800, 600));
    // This frame ends at -3000 + 2000 = -1000, above every screen, and is also too large, so it
    // takes the whole first screen.
    EXPECT_EQ(FrameOnScreens(QRect(100, -3000, 3000, 2000), screens), QRect(0, 0, 1920, 1080));
    // Without screens there is nothing to place it by, and the frame comes back unchanged.
    EXPECT_EQ(FrameOnScreens(QRect(5000, 100, 800, 600), {}), QRect(5000, 100, 800, 600));
}

// Saved at a larger scale or on a larger screen: the frame comes back inside the screen it is on,
// its window manager's frame included.
TEST(FrameOnScreens, CutsAFrameLargerThanItsScreenToIt)
{
    const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    // The order is left, top, right, bottom. On the first screen these margins leave 1918 x 1059
    // pixels for the frame itself, starting at (1, 20).
    const QMargins titleBar(1, 20, 1, 1);
    EXPECT_EQ(FrameOnScreens(QRect(-4, -4, 1928, 1088), screens), QRect(0, 0, 1920, 1080)); // maximised edge
    EXPECT_EQ(FrameOnScreens(QRect(2000, 10, 2560, 1400), screens), QRect(1920, 0, 1280, 1024)); // second screen
    EXPECT_EQ(FrameOnScreens(QRect(100, 100, 800, 600), screens, titleBar), QRect(100, 100, 800, 600));
    // The height 1060 is one more than the 1059 that fit, so it is cut and the top goes up from 30
    // to 20. The width 1900 fits, and 10 + 1900 stays short of the right margin, so left and width
    // are kept.
    EXPECT_EQ(FrameOnScreens(QRect(10, 30, 1900, 1060), screens, titleBar), QRect(10, 20, 1900, 1059));
    EXPECT_EQ(FrameOnScreens(QRect(1, 20, 1918, 1059), screens, titleBar), QRect(1, 20, 1918, 1059)); // just fits
}

} // namespace
