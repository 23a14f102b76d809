#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstdint>
#include <string_view>

// The lexical rules of the interpreter's language, Lua 5.0, for readers of a module's lines
// (the reference index, and anything else that must see the code as the game runs it):
//   - "--" starts a comment to the line's end; "--[[" starts a block comment up to the
//     matching "]]", across lines; a single "-" is the minus operator;
//   - '…' and "…" are strings with backslash escapes (\n, \t, \ddd decimal; a backslash before
//     any other character stands for it), ending at the line's end when left open;
//   - "[[…]]" is a long string, across lines; long brackets nest: "[[a [[b]] c]]" is one;
//   - names are Latin letters, digits, "_" and any other letter (Cyrillic names are common).
// Lines and columns count from 0; a column is a UTF-16 unit of the line. Free of widgets.

// The kinds of token a reader tells apart.
enum class LuaTok : std::uint8_t {
    Name,
    String,
    LParen,
    RParen,
    LBracket,
    RBracket,
    LBrace,
    RBrace,
    Comma,
    Colon,
    Semicolon,
    Dot,
    Concat,
    Eq,
    Ne,
    Other, // a number, an operator or any other character that is a token by itself
};

// A token: where it starts and its length on its first line; a long string also says where
// its closing bracket starts.
struct LuaToken {
    LuaTok kind = LuaTok::Other;
    bool longString = false; // a [[…]] string
    bool closed = true;      // a quoted string closed on its line
    bool escapes = false;    // a quoted string holding a backslash
    int line = 0;
    int column = 0;
    int length = 0;  // on the first line
    int endLine = 0; // a long string: where its closing bracket starts
    int endColumn = 0;
};

namespace lua {

// The classes of the ASCII characters, for a lexer's dispatch.
enum CharClass : std::uint8_t {
    kOther,     // a character that is a token by itself and means nothing here
    kBlank,     // codes 0 to 32
    kNameStart, // Latin letters and "_"
    kDigit,
    kQuote, // ' and "
    kMinus,
    kOpenBracket,
    kDot,
    kEquals,
    kTilde,
    kSingle, // ( ) ] { } , : ;
};

inline constexpr std::array<std::uint8_t, 128> kClasses = [] {
    std::array<std::uint8_t, 128> classes{};
    for (int c = 0; c <= 32; ++c)
        classes[std::size_t(c)] = kBlank;
    for (int c = 'a'; c <= 'z'; ++c)
        classes[std::size_t(c)] = kNameStart;
    for (int c = 'A'; c <= 'Z'; ++c)
        classes[std::size_t(c)] = kNameStart;
    classes['_'] = kNameStart;
    for (int c = '0'; c <= '9'; ++c)
        classes[std::size_t(c)] = kDigit;
    classes['\''] = kQuote;
    classes['"'] = kQuote;
    classes['-'] = kMinus;
    classes['['] = kOpenBracket;
    classes['.'] = kDot;
    classes['='] = kEquals;
    classes['~'] = kTilde;
    for (char c : {'(', ')', ']', '{', '}', ',', ':', ';'})
        classes[std::size_t(c)] = kSingle;
    return classes;
}();

// A letter or digit beyond ASCII: Cyrillic without a table search, anything else by Qt.
inline bool IsWideNameChar(char16_t c)
{
    if (c >= 0x0400 && c <= 0x04FF)
        return true;
    return !QChar::isSurrogate(c) && QChar::isLetterOrNumber(c);
}

// Whether the unit can stand in a name.
inline bool IsNameChar(char16_t c)
{
    if (c < 128) {
        const std::uint8_t k = kClasses[c];
        return k == kNameStart || k == kDigit;
    }
    return IsWideNameChar(c);
}

inline bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Whether the n units at s spell the word (compared unit by unit: the words are short).
inline bool Spells(const char16_t* s, qsizetype n, std::u16string_view word)
{
    if (std::size_t(n) != word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (s[i] != word[i])
            return false;
    return true;
}

// The first position from `at` on that holds `a` or `b`, or n (eight units at a time where
// SSE2 is there).
qsizetype NextOf(const char16_t* s, qsizetype at, qsizetype n, char16_t a, char16_t b);

// Whether a name is one of Lua 5.0's reserved words.
bool IsKeyword(QStringView name);

// Whether a long bracket "[[" opens at `at`, which holds a "[".
inline bool LongOpens(const char16_t* s, qsizetype n, qsizetype at)
{
    return at + 1 < n && s[at + 1] == u'[';
}

// From `from` on, with `depth` long brackets open: the position of the "]]" that closes the
// last of them, or -1 with `depth` telling how many are still open at the line's end.
qsizetype LongClose(QStringView line, qsizetype from, int& depth);

// The end of the quoted string opening at `at` (past its closing quote, or the line's end);
// `t` learns whether it was closed and holds escapes.
qsizetype QuotedEnd(const char16_t* s, qsizetype n, qsizetype at, LuaToken& t);

// Appends the value of a quoted string's body with its escapes decoded, as Lua 5.0 reads them.
void AppendUnescaped(QStringView body, QString& out);

// What ScanToken found at a position.
enum class Scan : std::uint8_t {
    Token,       // a token, in `t`
    End,         // only blanks up to the line's end
    Comment,     // "--" at t.column: a line comment or a block comment opening
    LongBracket, // "[[" at t.column: a long string opening
};

// Reads the token that starts at or after `at` (blanks skipped) of a line, except comments
// and long strings, which it only finds; returns where the token ends.
qsizetype ScanToken(const char16_t* s, qsizetype n, qsizetype at, LuaToken& t, Scan& found);

} // namespace lua

// A lexer over a module's lines: every token in order, comments left out, long strings and
// block comments followed across lines.
class LuaLexer {
public:
    explicit LuaLexer(const QStringList& lines) : lines_(lines), end_(int(lines.size())) {}
    // A lexer over the lines [first, end) of them.
    LuaLexer(const QStringList& lines, int first, int end) : lines_(lines), line_(first), end_(end) {}
    // The next token; false at the end of the lines.
    bool Next(LuaToken& t);

private:
    const QStringList& lines_;
    int line_ = 0;
    int end_ = 0;
    qsizetype at_ = 0;
};
