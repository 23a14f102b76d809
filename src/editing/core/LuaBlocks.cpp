/*
 * Helpers for editing Lua line by line: matching a bracket, judging indents, finding folds and
 * toggling comments. Blocks and folds are found by splitting lines into words and marks and
 * weighing openers against closers, without a syntax tree. Keywords count wherever they stand in
 * the code lines passed in, so text that isn't code must be gone from those beforehand.
 */
#include "editing/core/LuaBlocks.h"

#include "editing/core/LuaCode.h"

#include <algorithm>
#include <climits>

namespace {

bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Calls `word(text, column)` for every word of a code line and `mark(char, column)` for every
// other character that is no blank.
template <typename Word, typename Mark>
void ForEachToken(QStringView code, Word word, Mark mark)
{
    const qsizetype n = code.size();
    for (qsizetype i = 0; i < n;) {
        if (IsWordChar(code[i])) {
            qsizetype j = i + 1;
            while (j < n && IsWordChar(code[j]))
                ++j;
            // A number such as 1e5 is a word here too: no keyword looks like one.
            word(code.sliced(i, j - i), int(i));
            i = j;
        } else {
            if (code[i] != u' ' && code[i] != u'\t')
                mark(code[i].unicode(), int(i));
            ++i;
        }
    }
}

// The 0 for other characters also serves as the test for "no bracket".
char16_t Partner(char16_t c)
{
    switch (c) {
    case u'(': return u')';
    case u'[': return u']';
    case u'{': return u'}';
    case u')': return u'(';
    case u']': return u'[';
    case u'}': return u'{';
    default: return 0;
    }
}

bool IsOpening(char16_t c)
{
    return c == u'(' || c == u'[' || c == u'{';
}

QStringView Trimmed(QStringView text)
{
    return text.trimmed();
}

// Whether a code line declares a function at its start ("function …" or "local function …").
bool DeclaresFunction(QStringView code)
{
    QStringView text = Trimmed(code);
    if (text.startsWith(u"local") && text.size() > 5 && !IsWordChar(text[5]))
        text = Trimmed(text.sliced(5));
    // The next character must end the word: "functions" declares nothing. Nor does "f = function",
    // which doesn't start with the keyword.
    return text.startsWith(u"function") && (text.size() == 8 || !IsWordChar(text[8]));
}

} // namespace

// The bracket right of the caret wins over the one left of it. An opener is followed forward and a
// closer backward, over at most `reach` further lines; finding no partner there leaves Unmatched.
BracketAtCaret MatchBracket(const std::function<QString(int)>& codeLine, int lineCount, TextPoint caret, int reach)
{
    BracketAtCaret answer;
    if (caret.line < 0 || caret.line >= lineCount)
        return answer;
    const QString line = codeLine(caret.line);
    int at = -1;
    if (caret.column < line.size() && Partner(line[caret.column].unicode()) != 0)
        at = caret.column;
    else if (caret.column > 0 && caret.column <= line.size() && Partner(line[caret.column - 1].unicode()) != 0)
        at = caret.column - 1;
    if (at < 0)
        return answer;
    const char16_t bracket = line[at].unicode();
    const char16_t partner = Partner(bracket);
    const bool forward = IsOpening(bracket);
    answer.bracket = {caret.line, at};
    answer.state = BracketAtCaret::Unmatched;
    // Only brackets of the same kind count: a mismatched one in between is its own problem.
    int depth = 0;
    const int lastLine = forward ? std::min(lineCount - 1, caret.line + reach) : std::max(0, caret.line - reach);
    for (int l = caret.line;; l += forward ? 1 : -1) {
        const QString text = l == caret.line ? line : codeLine(l);
        const int n = int(text.size());
        // The caret's line is scanned from beside the bracket, other lines from the end at which
        // the scan enters them.
        int c = l == caret.line ? (forward ? at + 1 : at - 1) : (forward ? 0 : n - 1);
        for (; forward ? c < n : c >= 0; c += forward ? 1 : -1) {
            const char16_t ch = text[c].unicode();
            // `depth` counts nested brackets still open. From the first bracket of "(a(b)c)" the
            // inner pair raises it to 1 and lowers it to 0, so the last bracket meets 0 and
            // matches.
            if (ch == bracket) {
                ++depth;
            } else if (ch == partner && depth-- == 0) {
                answer.state = BracketAtCaret::Matched;
                answer.match = {l, c};
                return answer;
            }
        }
        if (l == lastLine)
            break;
    }
    return answer;
}

// A tab goes on to the next multiple of tabWidth: at width 4, a space and a tab make 4 columns,
// two tabs 8. tabWidth must not be 0, as it divides.
int IndentOf(QStringView line, int tabWidth)
{
    int width = 0;
    for (const QChar c : line) {
        if (c == u' ')
            ++width;
        else if (c == u'\t')
            width += tabWidth - width % tabWidth;
        else
            break;
    }
    return width;
}

bool OpensBlock(QStringView code)
{
    // Closers never take the count below nothing: a line that starts by closing ("end)",
    // "}") already stands at its block's indent.
    int open = 0;
    bool first = true;
    ForEachToken(
        code,
        [&](QStringView word, int) {
            // "else" counts only as the first token. In "if a then b = 1 else b = 2 end" the
            // "then" has opened the block already, and counting "else" as well would leave 1 open
            // after "end".
            if (word == u"then" || word == u"do" || word == u"function" || word == u"repeat" || (first && word == u"else"))
                ++open;
            else if (word == u"end" || word == u"until")
                open = std::max(open - 1, 0);
            first = false;
        },
        [&](char16_t c, int) {
            if (c == u'(' || c == u'{')
                ++open;
            else if (c == u')' || c == u'}')
                open = std::max(open - 1, 0);
            first = false;
        });
    return open > 0;
}

// The closer must stand alone on its line: "end)" or "else x" is not taken.
bool IsBlockCloser(QStringView line)
{
    const QStringView text = Trimmed(line);
    return text == u"end" || text == u"else" || text == u"elseif" || text == u"until";
}

// A closer stands level with a line that opens a block, else one step further left. With the line
// above at 8 and a step of 4 that gives 8 or 4, and never less than 0.
int CloserIndent(QStringView above, QStringView aboveCode, int step, int tabWidth)
{
    const int indent = IndentOf(above, tabWidth);
    return OpensBlock(aboveCode) ? indent : std::max(indent - step, 0);
}

// A location folds down to its last line with text before the next location or outermost function,
// and a function down to its closing line. Whatever fits on one line gives no range.
std::vector<FoldRange> FoldRanges(const QStringList& lines, const QStringList& code)
{
    std::vector<FoldRange> ranges;
    const int count = int(std::min(lines.size(), code.size()));
    const auto lastWithText = [&](int from, int to) {
        while (to > from && Trimmed(lines[to]).isEmpty())
            --to;
        return to;
    };
    int location = -1;
    const auto endLocation = [&](int before) {
        if (location >= 0) {
            const int last = lastWithText(location, before - 1);
            if (last > location)
                ranges.push_back({location, last});
        }
        location = -1;
    };
    // The open blocks: the line each began on and whether it is a function's.
    struct Open {
        int line;
        bool function;
        bool repeat;
    };
    std::vector<Open> blocks;
    for (int l = 0; l < count; ++l) {
        // Tested before this line's own words are read, so `blocks` holds only what earlier lines
        // left open. A function inside an open block therefore doesn't end the location.
        if (IsLocationLine(lines[l]) || (blocks.empty() && DeclaresFunction(code[l]))) {
            endLocation(l);
            if (IsLocationLine(lines[l]))
                location = l;
        }
        ForEachToken(
            code[l],
            [&](QStringView word, int) {
                // "if" opens the block rather than "then", as an "elseif" chain has several of
                // those but one "end". Loops with "while" and "for" are counted by their "do".
                if (word == u"function" || word == u"if" || word == u"do" || word == u"repeat") {
                    blocks.push_back({l, word == u"function", word == u"repeat"});
                } else if ((word == u"end" || word == u"until") && !blocks.empty()) {
                    // The innermost block is closed whichever of the two words comes; a closer
                    // with nothing open is ignored.
                    const Open open = blocks.back();
                    blocks.pop_back();
                    if (open.function && l > open.line)
                        ranges.push_back({open.line, l});
                }
            },
            [](char16_t, int) {});
    }
    endLocation(count);
    // Functions are recorded as they close, inner before outer. Sorting puts them in order of
    // first line, the longer first where two begin together.
    std::stable_sort(ranges.begin(), ranges.end(), [](const FoldRange& a, const FoldRange& b) {
        return a.first != b.first ? a.first < b.first : a.last > b.last;
    });
    return ranges;
}

// The first pass learns whether every line with text is a comment and how far the least indented
// one stands in; the second strips or adds the dashes. One uncommented line makes all of them gain
// a comment mark.
QStringList ToggleComment(const QStringList& lines)
{
    bool allComments = true;
    bool anyText = false;
    int indent = INT_MAX;
    for (const QString& line : lines) {
        const QStringView text = Trimmed(line);
        if (text.isEmpty())
            continue;
        anyText = true;
        allComments = allComments && text.startsWith(u"--");
        int blanks = 0;
        while (blanks < line.size() && (line[blanks] == u' ' || line[blanks] == u'\t'))
            ++blanks;
        // Counted in characters, since the line is cut there. Lines indented by 4 and 8 blanks
        // both get their dashes at 4, which keeps their relative indent.
        indent = std::min(indent, blanks);
    }
    if (!anyText)
        return lines;
    QStringList result;
    result.reserve(lines.size());
    for (const QString& line : lines) {
        if (Trimmed(line).isEmpty()) {
            result << line;
            continue;
        }
        if (allComments) {
            const qsizetype at = line.indexOf(u"--");
            // Takes along the one space that commenting adds, so toggling twice restores the text;
            // "--x" loses only the dashes.
            const qsizetype length = line.mid(at + 2, 1) == u" " ? 3 : 2;
            result << line.left(at) + line.mid(at + length);
        } else {
            result << line.left(indent) + QStringLiteral("-- ") + line.mid(indent);
        }
    }
    return result;
}
