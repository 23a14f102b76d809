#pragma once

#include "editing/core/ReferenceIndex.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

// Completion of the game's variable names inside the quotes of get('…') and set('…', free of
// widgets.

// Where the variable's name starts (the column just after the opening quote) when `caret`
// (a column of `line`) stands inside the first argument of a get or set call that is a
// quoted literal still open at the caret: get('кл|, set("x|, get 'кл|. None elsewhere, also
// after a member's get (t.get), inside a comment or another string.
std::optional<int> VariableNameStart(QStringView line, int caret);

// The names of every variable the project's modules read or write, sorted, each once.
QStringList ProjectVariableNames(const std::vector<ModuleSource>& modules);
