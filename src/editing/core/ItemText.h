#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

// The colour codes of a completion row's drawn text, read into runs that a painter draws one
// after the other:
//   character 30             the rest in maroon;
//   character 15 and r, g, b the rest in the colour of those Windows-1251 codes;
//   "("                      blue, itself included;  ")" itself in the colour so far, the
//                            rest in black;
//   character 3 and a letter B/b, I/i, U/u set or clear bold, italic, underline;
//   character 9 (tab)        flips a bold switch that starts off: on sets bold, off clears it
//                            and moves one pixel right;
//   character 1 or 2         skipped with the three characters after it.

struct RunColour {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const RunColour&) const = default;
};

struct RunStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const RunStyle&) const = default;
};

// Characters drawn alike.
struct ItemRun {
    QString text;
    std::optional<RunColour> colour; // none: the row's own text colour
    RunStyle style;
    int shift = 0; // pixels to move right before drawing the run
    bool operator==(const ItemRun&) const = default;
};

// The runs of a drawn text, starting from the row font's style in the row's own colour.
std::vector<ItemRun> ItemTextRuns(QStringView text, RunStyle start);

// The drawn text of a module's location: its name in navy.
QString LocationDisplayText(const QString& name);
