#pragma once

#include "editing/core/ReferenceIndex.h"

#include <QString>
#include <QStringView>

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

// The written variable nearest to `name` within two edits (the first by name among equally
// near ones), or an empty string when none is that near.
QString NearestWritten(const std::vector<GameVariable>& variables, QStringView name);
