// The editor's Lua rules: what counts as code, matching brackets, which lines indent and
// dedent, fold ranges and the comment toggle.
#include "editing/core/LuaBlocks.h"
#include "editing/core/LuaCode.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Splits at each newline and keeps empty pieces, so a text that ends in a newline yields one more,
// empty, last line. The fold test relies on this for its blank tail, and the line numbers it
// expects count from zero over these pieces.
QStringList Lines(const char16_t* text)
{
    return QString::fromUtf16(text).split(u'\n');
}

} // namespace

TEST(LuaCode, StringsCommentsAndLocationLinesAreBlanked)
{
    struct Row {
        const char* name;
        const char16_t* text;
        const char16_t* code; // '|' between lines
    };
    // Masked text keeps its width: every character of a string or comment becomes one blank. In
    // the first row 'a(b' turns into five blanks, so the comma behind it stays at column 7.
    // Bracket positions found in the masked lines are therefore valid in the source lines as well.
    const Row rows[] = {
        {"quoted strings, escapes", uR"(f('a(b', "c\"(") x)", uR"(f(     ,       ) x)"},
        {"line comment", u"a(b) -- (c", u"a(b)      "},
        {"long string over lines, nested levels", u"s=[[ ( [[ ) ]] (\n]] t(", u"s=              \n   t("},
        {"long comment closes mid-line", u"--[[ ( \n ) ]] f()", u"       \n      f()"},
        {"a backslash carries a string on", u"p 'a\\\nb(' (", u"p    \n    ("},
        {"location line", u":вход (\nbtn(x)", u"       \nbtn(x)"},
        {"colon inside a long string is no location", u"[[\n:a]] (", u"  \n     ("},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CodeLines(Lines(row.text)), Lines(row.code));
    }
}

TEST(LuaBlocks, MatchesBracketsSkippingStringsAndComments)
{
    const QStringList code = CodeLines(Lines(u"f(a, '(', {\n  b[1] -- )\n}) ("));
    // The matcher pulls lines through this getter and gets their number separately, so it needs no
    // list of its own.
    const auto line = [&](int l) { return code[l]; };
    struct Row {
        const char* name;
        TextPoint caret;
        BracketAtCaret expected;
    };
    using S = BracketAtCaret;
    // A caret column names the gap before that character. Caret {2, 2} has a blank after it, so
    // the bracket at column 1 before it is taken and paired back to {0, 1}. Caret {2, 4} stands at
    // the end of the line and finds the lone bracket at column 3, which has no partner.
    const Row rows[] = {
        {"before an opening one, over lines", {0, 1}, {S::Matched, {0, 1}, {2, 1}}},
        {"after a closing one, back over lines", {2, 2}, {S::Matched, {2, 1}, {0, 1}}},
        {"the one after the caret wins", {1, 3}, {S::Matched, {1, 3}, {1, 5}}},
        {"a brace", {2, 0}, {S::Matched, {2, 0}, {0, 10}}},
        {"unmatched, before the caret", {2, 4}, {S::Unmatched, {2, 3}, {}}},
        {"no bracket here", {0, 3}, {}},
        {"a bracket in a string is none", {0, 6}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(MatchBracket(line, int(code.size()), row.caret), row.expected);
    }
    // A match beyond the reach counts as none.
    EXPECT_EQ(MatchBracket(line, int(code.size()), {0, 1}, 1).state, BracketAtCaret::Unmatched);
}

TEST(LuaBlocks, WhichLinesIndentAndDedent)
{
    struct Row {
        const char16_t* line;
        bool opens;
    };
    // Besides keywords, an unclosed bracket opens a block: the btn row ends in a comma with its
    // bracket still open. A block closed on its own line does not count, and neither does a line
    // that merely closes one. The last row checks that "else" inside a longer name is no keyword.
    const Row rows[] = {
        {u"if a then", true},
        {u"elseif b then", true},
        {u"else", true},
        {u"while x do", true},
        {u"for i = 1, 3 do", true},
        {u"local function f(a, b)", true},
        {u"t.m = function()", true},
        {u"repeat", true},
        {u"local t = {", true},
        {u"btn('a', 'b',", true},
        {u"if a then b() end", false},
        {u"x = f(y)", false},
        {u"end)", false},
        {u"})", false},
        {u"until done", false},
        {u"p 'then do {'", false},
        {u"x = 1 -- then", false},
        {u"return something_else", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(QString::fromUtf16(row.line).toStdString());
        // Masking has to come first, since a "then" or brace within a string or comment would
        // otherwise look like an opener.
        EXPECT_EQ(OpensBlock(CodeLines({QString::fromUtf16(row.line)}).front()), row.opens);
    }

    // The keyword must be the whole line apart from blanks around it, so "end)" and "ending" are
    // refused.
    for (const char16_t* closer : {u"end", u"  else", u"\telseif ", u"until"})
        EXPECT_TRUE(IsBlockCloser(QString::fromUtf16(closer)));
    for (const char16_t* other : {u"en", u"ending", u"end)", u"x = end", u""})
        EXPECT_FALSE(IsBlockCloser(QString::fromUtf16(other)));

    // Under a line that opens the block, its indent; under the block's body, one step less.
    EXPECT_EQ(CloserIndent(u"    if a then", u"    if a then", 8, 8), 4);
    EXPECT_EQ(CloserIndent(u"        x()", u"        x()", 8, 8), 0);
    // The third argument is the indent step and the last one the tab width: a tab reaches column
    // 8, and one step of 4 less gives 4.
    EXPECT_EQ(CloserIndent(u"\tx()", u"\tx()", 4, 8), 4);
    // Two columns less a step of eight would be negative; the result stops at 0.
    EXPECT_EQ(CloserIndent(u"  x()", u"  x()", 8, 8), 0);
}

TEST(LuaBlocks, FoldsLocationsAndFunctions)
{
    const QStringList lines = Lines(u"-- head\n"
                                    u":вход\n"             // 1
                                    u"p 'end'\n"
                                    u"btn(function()\n"    // 3
                                    u"  if a then x() end\n"
                                    u"end)\n"              // 5
                                    u"\n"
                                    u"function f(a)\n"     // 7
                                    u"  while a do\n"
                                    u"  end -- end\n"
                                    u"end\n"               // 10
                                    u":one\n"              // 11
                                    u":two\n"              // 12
                                    u"p 'x'\n"
                                    u"\n");
    const std::vector<FoldRange> expected = {{1, 5}, {3, 5}, {7, 10}, {12, 13}};
    EXPECT_EQ(FoldRanges(lines, CodeLines(lines)), expected);

    // A block left open folds nothing and does not swallow the next location.
    const QStringList open = Lines(u":a\nx()\nif a then\n:b\ny()");
    EXPECT_EQ(FoldRanges(open, CodeLines(open)), (std::vector<FoldRange>{{0, 2}, {3, 4}}));
}

TEST(LuaBlocks, CommentToggle)
{
    struct Row {
        const char* name;
        const char16_t* before;
        const char16_t* after;
    };
    // The dashes go in at the smallest indent of the non-blank lines. In the first row that is
    // column 2, so the deeper line keeps its two extra blanks behind the inserted "-- ". Dashes
    // come off only when each non-blank line has them; one bare line makes the whole selection
    // gain another level, which a second toggle can take off again.
    const Row rows[] = {
        {"at the common indent, blank lines left alone", u"  if a then\n\n    x()", u"  -- if a then\n\n  --   x()"},
        {"a location line", u":вход\np 'a'", u"-- :вход\n-- p 'a'"},
        {"back in, with or without the blank", u"  -- x()\n  --y()", u"  x()\n  y()"},
        {"a mix is commented out", u"-- x()\ny()", u"-- -- x()\n-- y()"},
        {"blank lines only: nothing", u"  \n", u"  \n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ToggleComment(Lines(row.before)), Lines(row.after));
    }
    const QStringList once = Lines(u"a\n  b");
    EXPECT_EQ(ToggleComment(ToggleComment(once)), once);
}
