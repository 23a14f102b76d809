/*
 * Checks two ways of reading Lua text: a lexer that walks a whole list of lines, and a line reader
 * that takes one line plus the state left by the line before. Helpers flatten what each reader
 * returns into short strings, so a case is just source lines beside the expected strings. For the
 * line reader, the state has to be handed from line to line in order, because an open long string,
 * block comment or backslash-continued string changes how the next line is read.
 */
#include "editing/core/LuaLexer.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The tokens of the lines, each as "kind:text" (a long string's text is its first line's part).
QStringList Tokens(const QStringList& lines)
{
    QStringList out;
    LuaLexer lexer(lines);
    LuaToken t;
    // One token object is refilled on each call, so its fields must be used before the next call;
    // false means the lines are used up.
    while (lexer.Next(t)) {
        const QString text = lines.at(t.line).mid(t.column, t.length);
        // Kinds without a label of their own share "o", so a number, a minus and a single "=" are
        // told apart only by their text.
        const char* kind = t.kind == LuaTok::Name     ? "n"
                         : t.kind == LuaTok::String   ? (t.longString ? "L" : "s")
                         : t.kind == LuaTok::Concat   ? ".."
                         : t.kind == LuaTok::Eq       ? "=="
                         : t.kind == LuaTok::LParen   ? "("
                         : t.kind == LuaTok::RParen   ? ")"
                         : t.kind == LuaTok::Comma    ? ","
                                                      : "o";
        // The source text is inserted last, so a percent sign with a digit in it cannot be taken
        // for a placeholder.
        out << QStringLiteral("%1%2:%3").arg(QString::fromLatin1(kind)).arg(t.line).arg(text);
    }
    return out;
}

// Shared by the lexer test and the line reader test; the expected strings follow the format of
// Tokens in one and of Pieces in the other.
struct LexCase {
    const char* what;
    std::vector<const char*> lines;
    std::vector<const char*> tokens;
};

QStringList List(const std::vector<const char*>& texts)
{
    QStringList out;
    for (const char* text : texts)
        out << QString::fromUtf8(text);
    return out;
}

TEST(LuaLexer, ReadsTokensByTheLanguagesRules)
{
    // In the nesting case the first line opens two levels and closes one, so the comment runs on
    // until the "]]" of the next line and only w is left. In the last case the minus of 1e-3
    // belongs to the number, while in the first case a free-standing minus is a token.
    const LexCase cases[] = {
        {"a single minus is an operator", {"x = n - 1 btn('a')"},
         {"n0:x", "o0:=", "n0:n", "o0:-", "o0:1", "n0:btn", "(0:(", "s0:'a'", ")0:)"}},
        {"a line comment ends the line", {"a -- btn('x')", "b"}, {"n0:a", "n1:b"}},
        {"a block comment spans lines and nests", {"--[[ x [[ y ]] z", "still ]] w"}, {"n1:w"}},
        {"a long string spans lines", {"p [[a", "b]] .. c"}, {"n0:p", "L0:[[a", "..1:..", "n1:c"}},
        {"escaped quotes stay inside", {R"(s = 'it\'s' == "q")"}, {"n0:s", "o0:=", R"(s0:'it\'s')", "==0:==", "s0:\"q\""}},
        {"an open string ends at the line's end", {"p 'open", "x"}, {"n0:p", "s0:'open", "n1:x"}},
        {"Cyrillic names and numbers with exponents", {"кухня1 = 1e-3, .5"},
         {"n0:кухня1", "o0:=", "o0:1e-3", ",0:,", "o0:.5"}},
    };
    for (const LexCase& c : cases)
        EXPECT_EQ(Tokens(List(c.lines)), List(c.tokens)) << c.what;
}

TEST(LuaLexer, LongStringTokenSaysWhereItCloses)
{
    const QStringList lines = List({"x = [[one", "two [[in]] three]] y"});
    LuaLexer lexer(lines);
    LuaToken t;
    // The first two calls step over x and "="; the third delivers the long string that the checks
    // below look at.
    ASSERT_TRUE(lexer.Next(t));
    ASSERT_TRUE(lexer.Next(t));
    ASSERT_TRUE(lexer.Next(t));
    EXPECT_TRUE(t.longString);
    EXPECT_EQ(t.endLine, 1);
    // Column 16 is where the final "]]" begins, not the column after it. The pair at column 8
    // closes only the inner level.
    EXPECT_EQ(t.endColumn, 16);
    ASSERT_TRUE(lexer.Next(t));
    EXPECT_EQ(lines.at(t.line).mid(t.column, t.length), QStringLiteral("y"));
    EXPECT_FALSE(lexer.Next(t));
}

// The pieces of the lines read one by one, each as "kind line:covered text", a string's body
// after "|" and "+" after a piece that goes on to the next line; then the state at the end.
QStringList Pieces(const QStringList& lines, LuaLineState* end = nullptr)
{
    QStringList out;
    LuaLineState state;
    for (int i = 0; i < int(lines.size()); ++i) {
        const QString& line = lines.at(i);
        // Each line gets a new reader; what it knows of earlier lines comes from the state passed
        // in.
        LuaLineReader reader(line, state);
        LuaPiece p;
        while (reader.Next(p)) {
            const char* kind = p.kind == LuaPiece::Code      ? "c"
                             : p.kind == LuaPiece::String    ? "s"
                             : p.kind == LuaPiece::Comment   ? "-"
                                                             : ":";
            QString text = QStringLiteral("%1%2:%3").arg(QString::fromLatin1(kind)).arg(i).arg(line.mid(p.from, p.to - p.from));
            // A code piece carries its token too, and both must cover the same characters.
            if (p.kind == LuaPiece::Code)
                EXPECT_EQ(line.mid(p.token.column, p.token.length), line.mid(p.from, p.to - p.from));
            // The body leaves out the delimiters present on this line; for "[[" at a line's end it
            // is empty.
            if (p.kind == LuaPiece::String)
                text += u'|' + line.mid(p.bodyFrom, p.bodyTo - p.bodyFrom);
            if (!p.ends)
                text += u'+';
            out << text;
        }
        // Taken once the line is read to its end, as it describes how the next line starts.
        state = reader.State();
    }
    if (end)
        *end = state;
    return out;
}

TEST(LuaLineReader, ReadsALineFromTheStateItStartsIn)
{
    const LexCase cases[] = {
        {"a trailing backslash carries a string on", {"p 'a\\", "b' c"},
         {"c0:p", "s0:'a\\|a\\+", "s1:b'|b", "c1:c"}},
        {"paired backslashes do not", {"p 'a\\\\", "b"}, {"c0:p", "s0:'a\\\\|a\\\\", "c1:b"}},
        {"a block comment across lines, code after it", {"x --[[ a", "b ]] y"},
         {"c0:x", "-0:--[[ a+", "-1:b ]]", "c1:y"}},
        {"a long string, nested, one piece a line", {"s = [[a [[b", "]] c]] .."},
         {"c0:s", "c0:=", "s0:[[a [[b|a [[b+", "s1:]] c]]|]] c", "c1:.."}},
        {"a location line, indented too, but not inside a long string", {"  :вход", "s = [[", ":нет]]"},
         {":0:  :вход", "c1:s", "c1:=", "s1:[[|+", "s2::нет]]|:нет"}},
        {"a line comment", {"a(b) -- c"}, {"c0:a", "c0:(", "c0:b", "c0:)", "-0:-- c"}},
    };
    for (const LexCase& c : cases)
        EXPECT_EQ(Pieces(List(c.lines)), List(c.tokens)) << c.what;

    LuaLineState end;
    Pieces(List({"--[[ [[ a"}), &end);
    // Two open levels, inside a comment, and no quote pending.
    EXPECT_EQ(end, (LuaLineState{2, true, 0}));
    Pieces(List({"x = \"a\\"}), &end);
    // The trailing backslash keeps the string open, so the state remembers which quote must close
    // it.
    EXPECT_EQ(end, (LuaLineState{0, false, u'"'}));
}

} // namespace
