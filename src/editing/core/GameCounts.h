#pragma once

#include "editing/core/PlayerTextReading.h"

#include <QString>

#include <vector>

class ReferenceIndex;
struct Problem;

// The counts of a game's player text and of its locations and jumps, as the "Статистика"
// window shows them. Free of widgets.

// Words and characters of player text in one place (a location, a module or the game).
struct TextCount {
    int words = 0;
    int characters = 0;
    bool operator==(const TextCount&) const = default;
};

struct LocationCount {
    int module = 0;
    QString name;
    int line = 0; // of the declaration, 0-based
    TextCount text;
    bool operator==(const LocationCount&) const = default;
};

struct GameCounts {
    std::vector<LocationCount> locations; // in module order, then text order
    std::vector<TextCount> modules;       // by the index's module number
    TextCount total;
    int locationCount = 0;
    int literalJumps = 0;
    int dynamicJumps = 0;
    int brokenJumps = 0; // literal jumps to no location
    int unreachable = 0; // locations no path from the start leads to
    int deadEnds = 0;
};

// Counts the game: `texts[m]` is the player text of the index's module m, `problems` those
// FindProblems gave for the index. Text in a function or before the first location counts
// for its module and the game, not for a location.
GameCounts CountGame(const ReferenceIndex& index, const std::vector<const ModulePlayerText*>& texts,
                     const std::vector<Problem>& problems);

// The player's reading time of so many words, at 180 words a minute, as "1 ч 05 мин", "12 мин"
// or "< 1 мин".
QString ReadingTime(int words);
