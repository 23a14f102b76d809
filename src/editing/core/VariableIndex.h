#pragma once

#include "editing/core/ReferenceIndex.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <utility>
#include <vector>

// The game's variables over a project: the names that get and set calls give as literals
// (ModuleIndex::variables), gathered from a project's reference index. Free of widgets.

// A use of a variable: a module and an index into its variables.
struct VariableSite {
    int module = 0;
    int use = 0;
    bool operator==(const VariableSite&) const = default;
};

// A variable of the project: its name, how often it is read and written, and every use, by
// module in tree order, then line.
struct GameVariable {
    QString name;
    int reads = 0;
    int writes = 0;
    std::vector<VariableSite> uses;
    bool operator==(const GameVariable&) const = default;
};

// Every variable of the project, by name (compared unit by unit).
std::vector<GameVariable> CollectVariables(const ReferenceIndex& index);

// The number of single-unit insertions, deletions and substitutions that turn a into b, or
// limit + 1 once it is sure to be more than limit.
int EditDistance(QStringView a, QStringView b, int limit);

// How many edits a suggestion for a name of this length may be away: none for one or two
// units (every short name is near every other), one for three to five, two above.
int SuggestionDistance(qsizetype length);

// The written variables of a project, indexed for near-name lookups in about linear time:
// each name under itself and every form with one or two units deleted, so that a lookup
// compares a name only with the few written names that share such a form with it.
class WrittenNames {
public:
    // Indexes the variables that are written (set) at least once.
    explicit WrittenNames(const std::vector<GameVariable>& variables);
    // The written variable nearest to `name` within SuggestionDistance of its length, other
    // than the name itself (the first by name among equally near ones); empty when none is.
    QString Nearest(QStringView name) const;

private:
    const std::vector<GameVariable>& variables_;
    std::vector<std::pair<std::uint32_t, int>> forms_; // (hash of a form, variable), sorted
};

// WrittenNames(variables).Nearest(name), for one lookup.
QString NearestWritten(const std::vector<GameVariable>& variables, QStringView name);
