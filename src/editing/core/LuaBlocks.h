#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>
#include <vector>

// The editor's rules over Lua code lines, those that BlankNonCode (LuaCode.h) leaves with only
// code in them: matching brackets, which lines indent and dedent, and the ranges a fold margin
// folds.

// ---- brackets ----

struct TextPoint {
    int line = 0;
    int column = 0; // UTF-16, 0-based
    friend bool operator==(const TextPoint&, const TextPoint&) = default;
};

// What stands at the caret: no bracket, a bracket and its match, or a bracket without one.
struct BracketAtCaret {
    enum State { None, Matched, Unmatched };
    State state = None;
    TextPoint bracket;
    TextPoint match; // Matched only
    friend bool operator==(const BracketAtCaret&, const BracketAtCaret&) = default;
};

// The bracket ((), [], {}) right after the caret, or else right before it, and its match,
// found among the code lines that `codeLine` gives for 0 to `lineCount` - 1; the search goes at
// most `reach` lines either way, and a bracket whose match lies beyond counts as unmatched.
BracketAtCaret MatchBracket(const std::function<QString(int)>& codeLine, int lineCount, TextPoint caret,
                            int reach = 5000);

// ---- indentation ----

// How far a line's leading blanks reach, a tab to the next multiple of `tabWidth`.
int IndentOf(QStringView line, int tabWidth);

// Whether Enter after this code line indents the next one step more: it opens a block (then,
// do, else, function …(…), repeat) or leaves a { or ( open, more than it closes.
bool OpensBlock(QStringView code);

// Whether a line's text, blanks aside, is a word that closes a block or starts its next part
// (end, else, elseif, until): typed at a line's start, it goes back to its block's indent.
bool IsBlockCloser(QStringView line);

// The indent a closing line goes back to: that of the nearest line above with text (`above`,
// `aboveCode` its code) when that line opens the block, else one step less.
int CloserIndent(QStringView above, QStringView aboveCode, int step, int tabWidth);

// ---- folding ----

// Lines `first` to `last` fold under `first`.
struct FoldRange {
    int first = 0;
    int last = 0;
    friend bool operator==(const FoldRange&, const FoldRange&) = default;
};

// The ranges of a module: each location from its ":name" line to the line before the next
// declaration (blank lines at its end left out), each function from its `function` to its
// matching `end`; only those of more than one line, by their first line. `lines` and `code`
// (its CodeLines) are parallel.
std::vector<FoldRange> FoldRanges(const QStringList& lines, const QStringList& code);

// ---- comments ----

// The lines commented out with "-- " at their common indent (blank lines left alone), or, when
// every line with text is a comment already, commented in again ("-- " or "--" taken away).
// Location lines are commented like any other.
QStringList ToggleComment(const QStringList& lines);
