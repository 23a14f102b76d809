#include "editing/core/Scanner.h"

#include "platform/core/Ansi.h"

#include <array>

namespace {

constexpr int kPastEnd = -2; // the code "read" beyond the line's last character

// The code at i, kPastEnd beyond the line. ASCII and the Cyrillic letters, nearly all of a
// module, are mapped without a table search.
inline int CodeAt(QStringView line, qsizetype i)
{
    if (i >= line.size())
        return kPastEnd;
    const char16_t u = line[i].unicode();
    if (u < 0x80)
        return u;
    if (u >= 0x0410 && u <= 0x044F)
        return 0xC0 + (u - 0x0410);
    return ansiCode(QChar(u));
}

constexpr bool IsBlank(int c) { return c >= 1 && c <= 32; }
constexpr bool IsDigit(int c) { return c >= '0' && c <= '9'; }
constexpr bool IsLatin(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// The Cyrillic letters of the code page's Russian alphabet: А to я (192 to 255), Ё (168), ё (184).
constexpr bool IsCyrillic(int c) { return (c >= 192 && c <= 255) || c == 168 || c == 184; }
constexpr bool IsWordStart(int c) { return IsLatin(c) || c == '_' || IsCyrillic(c); }
constexpr bool IsWordChar(int c) { return IsWordStart(c) || IsDigit(c); }
constexpr bool IsHexDigit(int c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
constexpr bool IsQuote(int c) { return c == '\'' || c == '"'; }

// Two characters that close a comment or a long bracket.
struct Pair {
    char first;
    char second;
};
constexpr std::array<Pair, 1> kLineCommentEnds{{{']', ']'}}};
constexpr std::array<Pair, 2> kBlockCommentEnds{{{'*', '/'}, {']', ']'}}};
constexpr std::array<Pair, 4> kOpeningBracketEnds{{{'*', ')'}, {'*', ']'}, {']', ')'}, {']', ']'}}};
constexpr std::array<Pair, 2> kOpenBracketEnds{{{'*', ')'}, {']', ']'}}};

// The position just past the first of the pairs found from `from` on, or -1. Every pair opens
// with "*" or "]", both ASCII, so only the UTF-16 units need looking at.
template <std::size_t N>
qsizetype EndAfter(QStringView line, qsizetype from, const std::array<Pair, N>& ends)
{
    for (qsizetype i = from; i + 1 < line.size(); ++i) {
        const char16_t a = line[i].unicode();
        if (a != u'*' && a != u']')
            continue;
        const char16_t b = line[i + 1].unicode();
        for (const Pair& end : ends)
            if (a == char16_t(end.first) && b == char16_t(end.second))
                return i + 2;
    }
    return -1;
}

// A number from its first digit: digits, E, e and full stops, ended before two full stops in
// a row; an x switches to hexadecimal digits, which end it.
qsizetype NumberEnd(QStringView line, qsizetype i)
{
    ++i;
    for (;;) {
        const int c = CodeAt(line, i);
        if (IsDigit(c) || c == 'E' || c == 'e') {
            ++i;
        } else if (c == '.') {
            if (CodeAt(line, i + 1) == '.')
                return i;
            ++i;
        } else if (c == 'x') {
            ++i;
            while (IsHexDigit(CodeAt(line, i)))
                ++i;
            return i;
        } else {
            return i;
        }
    }
}

// A string from its opening quote to the next quote of either kind, that one included, or to
// the line's end. Two equal quotes right after the opening one are stepped over first.
qsizetype StringEnd(QStringView line, qsizetype i)
{
    qsizetype j = i + 1;
    const int next = CodeAt(line, j);
    if (IsQuote(next) && CodeAt(line, j + 1) == next)
        j += 2;
    while (j < line.size() && !IsQuote(CodeAt(line, j)))
        ++j;
    return j < line.size() ? j + 1 : line.size();
}

} // namespace

bool IsReservedWord(QStringView word)
{
    static constexpr std::array<std::u16string_view, 21> kWords{
        u"if", u"then", u"else", u"elseif", u"break", u"exit", u"do", u"while", u"for", u"in", u"to",
        u"end", u"endl", u"or", u"and", u"not", u"nil", u"false", u"true", u"return", u"function"};
    if (word.size() < 2 || word.size() > 8)
        return false;
    for (const std::u16string_view reserved : kWords) {
        if (qsizetype(reserved.size()) != word.size())
            continue;
        bool same = true;
        for (qsizetype i = 0; same && i < word.size(); ++i) {
            char16_t c = word[i].unicode();
            if (c >= u'A' && c <= u'Z')
                c = char16_t(c + 32);
            same = c == reserved[std::size_t(i)];
        }
        if (same)
            return true;
    }
    return false;
}

ScanState ScanLine(QStringView line, ScanState start, const KeywordTest& isKeyword, std::vector<Token>& tokens)
{
    tokens.clear();
    const qsizetype n = line.size();
    auto add = [&tokens](qsizetype from, qsizetype to, Attribute attribute) {
        tokens.push_back(Token{int(from), int(to - from), attribute});
    };
    // The rest of the line from `from` belongs to a comment or bracket that goes on.
    auto goesOn = [&](qsizetype from, ScanState state) {
        if (from < n)
            add(from, n, state == ScanState::BlockComment ? Attribute::Comment : Attribute::String);
        return state;
    };

    qsizetype i = 0;
    if (start == ScanState::BlockComment || start == ScanState::LongBracket) {
        const qsizetype end = start == ScanState::BlockComment ? EndAfter(line, 0, kBlockCommentEnds)
                                                               : EndAfter(line, 0, kOpenBracketEnds);
        if (end < 0)
            return goesOn(0, start);
        add(0, end, start == ScanState::BlockComment ? Attribute::Comment : Attribute::String);
        i = end;
    }

    while (i < n) {
        const int c = CodeAt(line, i);
        const int next = CodeAt(line, i + 1);
        qsizetype j = i + 1;
        Attribute attribute = Attribute::Symbol;
        if (IsBlank(c)) {
            while (IsBlank(CodeAt(line, j)))
                ++j;
            attribute = Attribute::Space;
        } else if (IsWordStart(c)) {
            while (IsWordChar(CodeAt(line, j)))
                ++j;
            const QStringView word = line.sliced(i, j - i);
            attribute = isKeyword(word)          ? Attribute::Keyword
                        : IsReservedWord(word) ? Attribute::ReservedWord
                                               : Attribute::Identifier;
        } else if (IsDigit(c)) {
            j = NumberEnd(line, i);
            attribute = Attribute::Number;
        } else if (c == '$') {
            while (IsHexDigit(CodeAt(line, j)))
                ++j;
            attribute = Attribute::Number;
        } else if (c == '#') {
            while (IsDigit(CodeAt(line, j)))
                ++j;
            attribute = Attribute::String;
        } else if (IsQuote(c)) {
            j = StringEnd(line, i);
            attribute = Attribute::String;
        } else if (c == '-' && (next == '-' || next == '/' || next == '*')) {
            const bool block = next == '*' || (CodeAt(line, i + 2) == '[' && CodeAt(line, i + 3) == '[');
            const qsizetype from = next == '*' ? i + 2 : block ? i + 4 : i + 2;
            const qsizetype end = block ? EndAfter(line, from, kBlockCommentEnds) : EndAfter(line, from, kLineCommentEnds);
            if (end < 0) {
                if (block)
                    return goesOn(i, ScanState::BlockComment);
                j = n;
            } else {
                j = end;
            }
            attribute = Attribute::Comment;
        } else if (c == '[' && (next == '[' || next == '*')) {
            const qsizetype end = EndAfter(line, i + 2, kOpeningBracketEnds);
            if (end < 0)
                return goesOn(i, ScanState::LongBracket);
            j = end;
            attribute = Attribute::String;
        } else if (c == '[' && next == '.') {
            j = i + 2;
        } else if (line[i].isHighSurrogate() && i + 1 < n && line[i + 1].isLowSurrogate()) {
            j = i + 2; // one character outside the BMP: one symbol
        }
        add(i, j, attribute);
        i = j;
    }
    return ScanState::Normal;
}
