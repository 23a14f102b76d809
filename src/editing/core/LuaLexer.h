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
//   - a line whose first non-blank is ":", met outside any string or comment, declares a
//     location and is no code (the line by line reader tells it apart).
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

// The same from `from`, inside a string quoted by `quote`.
qsizetype QuotedEnd(const char16_t* s, qsizetype n, qsizetype from, char16_t quote, LuaToken& t);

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

// Whether a line declares a location (its first non-blank is ":").
bool IsLocationLine(QStringView line);

// Where a line starts for a reader going line by line: inside long brackets (how many levels
// open, and whether they are a comment's), or inside a quoted string that a backslash at the
// end of the line before carried on.
struct LuaLineState {
    int longDepth = 0;        // open long brackets
    bool longComment = false; // the long bracket is a comment's
    char16_t quote = 0;       // the quote of a string carried over from the line before
    friend bool operator==(const LuaLineState&, const LuaLineState&) = default;
};

// A stretch of one line as LuaLineReader finds it.
struct LuaPiece {
    enum Kind : std::uint8_t {
        Code,     // a token, in `token`
        String,   // a string, or the part of one on this line
        Comment,  // a comment, or the part of one on this line
        Location, // a location line, all of it
    };
    Kind kind = Code;
    bool ends = true; // a string or comment that ends on this line
    int from = 0;     // the units [from, to) of the line it covers
    int to = 0;
    int bodyFrom = 0; // a string: its content on this line, without quotes or brackets
    int bodyTo = 0;
    LuaToken token; // code: the token (its line left 0)
};

// Reads one line of a module, piece by piece, from the state it starts in: the same tokens as
// LuaLexer, with comments, strings and location lines reported as such. A backslash at the
// line's end carries a quoted string on to the next line, as Lua 5.0 reads it.
class LuaLineReader {
public:
    LuaLineReader(QStringView line, LuaLineState start);
    // The next piece of the line; false at its end.
    bool Next(LuaPiece& piece);
    // The state the next line starts in, once Next has returned false.
    LuaLineState State() const { return state_; }

private:
    // A long bracket from `from` on, `depth` deep: its piece up to the close or the line's end.
    void Long(LuaPiece& piece, qsizetype from, int depth, bool comment);
    // The piece of a quoted string whose body starts at `from`, read up to `end` into `t`.
    void Quoted(LuaPiece& piece, qsizetype from, qsizetype end, const LuaToken& t, char16_t quote);

    QStringView line_;
    const char16_t* s_;
    qsizetype n_;
    qsizetype at_ = 0;
    LuaLineState state_;
    bool started_ = false;
};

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
