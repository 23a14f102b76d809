#pragma once

#include "editing/core/ModuleIndex.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

class ReferenceIndex;
class Speller;

// What one module's player text (PlayerText.h) holds: its runs with their word and character
// counts, and the words the spell check takes as misspelt. Free of widgets; any thread.

// Words that are right whatever the dictionaries say, compared by DictionaryKey (any case, ё
// as е): the project's locations and game variables, its dictionary, the words skipped
// everywhere.
class KnownWords {
public:
    void Add(QStringView word);
    // Every word of a name (a location "старая карта" gives "старая", "карта") and the name.
    void AddName(QStringView name);
    bool Contains(QStringView word) const;
    // The names of the index's locations and game variables.
    void AddNamesOf(const ReferenceIndex& index);

private:
    QSet<QString> keys_;
};

// A run of player text with its counts.
struct PlayerRun {
    TextSpan span;
    int words = 0;
    bool operator==(const PlayerRun&) const = default;
};

// A misspelt word: where it stands and how it is written.
struct Misspelling {
    TextSpan span;
    QString word;
    bool operator==(const Misspelling&) const = default;
};

struct ModulePlayerText {
    std::vector<PlayerRun> runs;
    std::vector<Misspelling> misspellings; // empty without a speller
};

// Reads the module's player text; checks its words when a speller is given, the known words
// and the words of the dictionaries not flagged.
ModulePlayerText ReadPlayerText(const QStringList& lines, const Speller* speller, const KnownWords& known);
