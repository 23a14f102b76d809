#pragma once

#include "editing/core/ReferenceIndex.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

// Completion of the names typed inside quotes, free of widgets: the game's variable names
// inside get('…') and set('…', and the location names inside btn('…'), btnl('…'), proc('…')
// and a comparison with current_loc (previous_loc, before_loc, after_loc) == '….

// What the quoted literal open at the caret names.
enum class LiteralSlot { None, ReadVariable, WrittenVariable, Location }; // get('…, set('…, a jump

// The literal open at the caret: what it names and where its text starts (the column just
// after the opening quote). It must be the first argument of the call (get('a', 'b|' is
// none), the call not a member's (t.get), and the quote must open a string of the code, not
// stand inside a comment or another string (p "see get('x|" is none).
struct LiteralAtCaret {
    LiteralSlot slot = LiteralSlot::None;
    int start = 0;
};
LiteralAtCaret LiteralBeforeCaret(QStringView line, int caret);

// Where the variable's name starts when the caret stands inside the first argument of a get
// or set call (LiteralBeforeCaret's slots ReadVariable and WrittenVariable); none elsewhere.
std::optional<int> VariableNameStart(QStringView line, int caret);

// The names of every variable the project's modules read or write, sorted, each once.
QStringList ProjectVariableNames(const std::vector<ModuleSource>& modules);

// The names to offer inside get('…'): the variables set somewhere (by name) first, sorted,
// then those only read that a set with a computed name may give (never a name only read).
QStringList OfferedVariableNames(const std::vector<ModuleSource>& modules);

// The names of every location the project's modules declare, sorted, each once.
QStringList ProjectLocationNames(const std::vector<ModuleSource>& modules);
