// The highlighter's scanner: the tokens of a line with their attributes, and the state a line
// ends in, for the token rules and the cases where lines hand a state on.
#include "editing/core/KeywordSet.h"
#include "editing/core/NameLists.h"
#include "editing/core/Scanner.h"
#include "platform/core/Ansi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One-letter names keep the expected tokens in the table short. They are the same letters that
// Letter() prints, so a failure message can be compared with its row directly.
constexpr Attribute W = Attribute::Space;
constexpr Attribute C = Attribute::Comment;
constexpr Attribute I = Attribute::Identifier;
constexpr Attribute K = Attribute::Keyword;
constexpr Attribute R = Attribute::ReservedWord;
constexpr Attribute N = Attribute::Number;
constexpr Attribute S = Attribute::String;
constexpr Attribute Y = Attribute::Symbol;

constexpr ScanState Normal = ScanState::Normal;
constexpr ScanState InBracket = ScanState::LongBracket;
constexpr ScanState InComment = ScanState::BlockComment;

// Holds a view, not a copy: the expected pieces look into string literals, and those from Scan()
// look into the line passed to it, which has to outlive them.
struct Piece {
    std::u16string_view text;
    Attribute attribute;
};

struct Row {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    ScanState start;
    std::u16string_view line;
    std::vector<Piece> tokens;
    ScanState end;
};

char Letter(Attribute a)
{
    // Indexed by the enum's numeric value, so the letters must stand in the order in which
    // Attribute declares its values. An attribute added or moved there needs the same change here,
    // or failures are printed under the wrong letter.
    return "WCIKRNSYP"[int(a)];
}

// "[text]A [text]A ...": a failing row shows both sides in one readable line.
std::string Render(const std::vector<Piece>& pieces)
{
    // The tokens of "p(" come out as "[p]K [(]Y ". The space left at the end does no harm, as both
    // sides of the comparison are rendered here.
    std::string out;
    for (const Piece& p : pieces)
        out += '[' + QStringView(p.text).toString().toStdString() + ']' + Letter(p.attribute) + ' ';
    return out;
}

// The keyword list shared by the scanning rows, filled on the first call. The words are stored in
// capitals while the rows mostly write them small, so the rows also depend on a lookup that
// ignores case. "P" is here because many rows call p(...).
NameLists& Names()
{
    static NameLists names = [] {
        NameLists n;
        for (const char* word : {"STRING", "FIND", "P", "EXIT", "FORMAT", "Ёлка"})
            n.AddKeyword(QString::fromUtf8(word));
        return n;
    }();
    return names;
}

const KeywordTest& IsKeyword()
{
    // Static because a reference to it is returned. The lambda captures nothing and reaches the
    // list through Names(), so the list is built at the first lookup at the latest.
    static const KeywordTest test = [](QStringView word) { return Names().IsKeyword(word); };
    return test;
}

// The line's tokens as pieces, checking on the way that they cover it in order.
std::vector<Piece> Scan(std::u16string_view line, ScanState start, ScanState& end)
{
    const QStringView view(line.data(), qsizetype(line.size()));
    std::vector<Token> tokens;
    // The starting state was taken by value, so a caller may pass one variable both as start and
    // as end, as StatesCarryOverLines does.
    end = ScanLine(view, start, IsKeyword(), tokens);
    std::vector<Piece> pieces;
    // The column where the next token has to begin. For "a-b" it goes 0, 1, 2 and ends at 3, the
    // line's length.
    int at = 0;
    for (const Token& t : tokens) {
        // EXPECT rather than ASSERT: the fatal form returns without a value and does not compile
        // in a function that returns pieces.
        EXPECT_EQ(t.start, at) << "tokens leave a gap or overlap";
        // An empty token would pass the check above and leave the column where it was, so it needs
        // a check of its own.
        EXPECT_GT(t.length, 0);
        // Positions count UTF-16 units, not characters. In the row ending in U+1F600 that one
        // symbol is a token of length 2, and the four tokens cover 5 units.
        pieces.push_back({line.substr(std::size_t(t.start), std::size_t(t.length)), t.attribute});
        at = t.start + t.length;
    }
    // Catches a scanner that stops early. An empty line passes with no tokens at all, since both
    // sides are 0.
    EXPECT_EQ(at, int(line.size())) << "tokens do not reach the line's end";
    return pieces;
}

// Each row gives a name, the starting state, the line, its tokens and the state it ends in. The
// tokens joined together must spell the whole line, blanks included. A row may pin a rule that
// surprises: in p("it's fine") the apostrophe closes the string, so the last quote opens a new one
// that takes the bracket with it and ends with the line.
const std::vector<Row> kRows = {
    // Words.
    {"KeywordsAndSymbolsOfACall", Normal, u"string.find(s, \"x\", 1)",
     {{u"string", K}, {u".", Y}, {u"find", K}, {u"(", Y}, {u"s", I}, {u",", Y}, {u" ", W}, {u"\"x\"", S},
      {u",", Y}, {u" ", W}, {u"1", N}, {u")", Y}},
     Normal},
    {"ArgumentThatIsAKeywordIsBold", Normal, u"p(format)", {{u"p", K}, {u"(", Y}, {u"format", K}, {u")", Y}}, Normal},
    {"ReservedWordsInAnyCase", Normal, u"if If IF then",
     {{u"if", R}, {u" ", W}, {u"If", R}, {u" ", W}, {u"IF", R}, {u" ", W}, {u"then", R}}, Normal},
    {"LuaWordsMissingFromTheListAreIdentifiers", Normal, u"local repeat until",
     {{u"local", I}, {u" ", W}, {u"repeat", I}, {u" ", W}, {u"until", I}}, Normal},
    {"KeywordWinsOverReservedWord", Normal, u"exit end", {{u"exit", K}, {u" ", W}, {u"end", R}}, Normal},
    {"WholeWordsOnly", Normal, u"ifx strings endl",
     {{u"ifx", I}, {u" ", W}, {u"strings", I}, {u" ", W}, {u"endl", R}}, Normal},
    {"WordsHoldDigitsAndUnderscores", Normal, u"_a1_b2 x9", {{u"_a1_b2", I}, {u" ", W}, {u"x9", I}}, Normal},
    {"CyrillicWordIsAnIdentifier", Normal, u"комната = Вход",
     {{u"комната", I}, {u" ", W}, {u"=", Y}, {u" ", W}, {u"Вход", I}}, Normal},
    {"YoIsAnIdentifierLetterLikeTheOtherCyrillicOnes", Normal, u"всё Ёж ё Ё_1 еЁе",
     {{u"всё", I}, {u" ", W}, {u"Ёж", I}, {u" ", W}, {u"ё", I}, {u" ", W}, {u"Ё_1", I}, {u" ", W}, {u"еЁе", I}}, Normal},
    {"AWordWithYoIsAKeywordInAnyCase", Normal, u"ёлка(ЁЛКА) Ёлки",
     {{u"ёлка", K}, {u"(", Y}, {u"ЁЛКА", K}, {u")", Y}, {u" ", W}, {u"Ёлки", I}}, Normal},
    {"TheWholeRussianAlphabetIsOneWord", Normal, u"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя",
     {{u"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя", I}}, Normal},
    {"CodesBesideYoAndOtherLettersOfTheCodePageAreSymbols", Normal, u"а§ё№ї",
     {{u"а", I}, {u"§", Y}, {u"ё", I}, {u"№", Y}, {u"ї", Y}}, Normal},
    {"TabsAndControlCodesAreBlanks", Normal, u"\t\x01 a", {{u"\t\x01 ", W}, {u"a", I}}, Normal},
    {"CharactersTheCodePageLacksAreSymbols", Normal, u"a→b\U0001F600", {{u"a", I}, {u"→", Y}, {u"b", I}, {u"\U0001F600", Y}},
     Normal},

    // Numbers.
    {"DecimalAndExponent", Normal, u"3.14 1e10 1.5E3", {{u"3.14", N}, {u" ", W}, {u"1e10", N}, {u" ", W}, {u"1.5E3", N}},
     Normal},
    {"TwoFullStopsEndTheNumber", Normal, u"1..2", {{u"1", N}, {u".", Y}, {u".", Y}, {u"2", N}}, Normal},
    {"SignIsNotPartOfTheExponent", Normal, u"1e-5", {{u"1e", N}, {u"-", Y}, {u"5", N}}, Normal},
    {"HexadecimalAfterX", Normal, u"0x1Fg 0xff", {{u"0x1F", N}, {u"g", I}, {u" ", W}, {u"0xff", N}}, Normal},
    {"DollarHexadecimal", Normal, u"$FFz $", {{u"$FF", N}, {u"z", I}, {u" ", W}, {u"$", N}}, Normal},
    {"LengthOperatorIsAStringBeforeAName", Normal, u"#t #10x", {{u"#", S}, {u"t", I}, {u" ", W}, {u"#10", S}, {u"x", I}},
     Normal},

    // Strings.
    {"StringsOfBothQuotes", Normal, u"'a' \"b\"", {{u"'a'", S}, {u" ", W}, {u"\"b\"", S}}, Normal},
    {"DoubleQuoteClosesAtTheFirstApostrophe", Normal, u"p(\"it's fine\")",
     {{u"p", K}, {u"(", Y}, {u"\"it'", S}, {u"s", I}, {u" ", W}, {u"fine", I}, {u"\")", S}}, Normal},
    {"UnclosedStringRunsToTheEndAndStops", Normal, u"x = 'open", {{u"x", I}, {u" ", W}, {u"=", Y}, {u" ", W}, {u"'open", S}},
     Normal},
    {"EmptyString", Normal, u"'' x", {{u"''", S}, {u" ", W}, {u"x", I}}, Normal},
    {"TwoEqualQuotesAfterTheOpeningOneAreSteppedOver", Normal, u"\"\"\"a\" b", {{u"\"\"\"a\"", S}, {u" ", W}, {u"b", I}},
     Normal},

    // Comments.
    {"LineComment", Normal, u"x -- rest 'of' line", {{u"x", I}, {u" ", W}, {u"-- rest 'of' line", C}}, Normal},
    {"MinusSlashComment", Normal, u"-/ note", {{u"-/ note", C}}, Normal},
    {"LineCommentEndsAfterBrackets", Normal, u"-- a ]] y = 1",
     {{u"-- a ]]", C}, {u" ", W}, {u"y", I}, {u" ", W}, {u"=", Y}, {u" ", W}, {u"1", N}}, Normal},
    {"LongFormLaterInALineCommentOpensNothing", Normal, u"-- a --[[", {{u"-- a --[[", C}}, Normal},
    {"MinusAloneIsASymbol", Normal, u"a-b", {{u"a", I}, {u"-", Y}, {u"b", I}}, Normal},
    {"LongCommentOnOneLine", Normal, u"--[[ a ]] b", {{u"--[[ a ]]", C}, {u" ", W}, {u"b", I}}, Normal},
    {"LongCommentOpens", Normal, u"x --[[ a", {{u"x", I}, {u" ", W}, {u"--[[ a", C}}, InComment},
    {"LongCommentAlsoClosesWithStarSlash", Normal, u"--[[ a */b", {{u"--[[ a */", C}, {u"b", I}}, Normal},
    {"StarCommentClosesWithStarSlashOrBrackets", Normal, u"a -* b */ c -* ]]d",
     {{u"a", I}, {u" ", W}, {u"-* b */", C}, {u" ", W}, {u"c", I}, {u" ", W}, {u"-* ]]", C}, {u"d", I}}, Normal},
    {"StarCommentOpens", Normal, u"-*/", {{u"-*/", C}}, InComment},
    {"InsideACommentWhollyComment", InComment, u"still -- 'here'", {{u"still -- 'here'", C}}, InComment},
    {"CommentEndsAtStarSlash", InComment, u"a */ b", {{u"a */", C}, {u" ", W}, {u"b", I}}, Normal},
    {"CommentEndsAtBrackets", InComment, u"]]if", {{u"]]", C}, {u"if", R}}, Normal},
    {"EmptyLineKeepsTheState", InComment, u"", {}, InComment},

    // Brackets.
    {"LongBracketOnOneLine", Normal, u"s = [[text]] x",
     {{u"s", I}, {u" ", W}, {u"=", Y}, {u" ", W}, {u"[[text]]", S}, {u" ", W}, {u"x", I}}, Normal},
    {"OpeningLineClosesWithFourEnds", Normal, u"[*a*)[*b*][[c])[*d]]",
     {{u"[*a*)", S}, {u"[*b*]", S}, {u"[[c])", S}, {u"[*d]]", S}}, Normal},
    {"LongBracketOpens", Normal, u"[[ a", {{u"[[ a", S}}, InBracket},
    {"OpenBracketIgnoresTheOpeningLineOnlyEnds", InBracket, u"a]) *] b*)c",
     {{u"a]) *] b*)", S}, {u"c", I}}, Normal},
    {"OpenBracketClosesWithBrackets", InBracket, u"]]", {{u"]]", S}}, Normal},
    {"InsideABracketWhollyString", InBracket, u"-- no comment", {{u"-- no comment", S}}, InBracket},
    {"BracketAndFullStopAreOneSymbol", Normal, u"[.]", {{u"[.", Y}, {u"]", Y}}, Normal},
    {"IndexBracketIsASymbol", Normal, u"t[1]", {{u"t", I}, {u"[", Y}, {u"1", N}, {u"]", Y}}, Normal},
};

// Empty on purpose: it only ties the parameter type to the suite, so that each row runs and fails
// as a test of its own.
class ScanRows : public testing::TestWithParam<Row> {};

TEST_P(ScanRows, TokensAndEndState)
{
    const Row& row = GetParam();
    ScanState end{};
    const std::vector<Piece> pieces = Scan(row.line, row.start, end);
    // Compared as text because Piece has no equality operator, and because a mismatch then shows
    // the whole line's tokens at once.
    EXPECT_EQ(Render(pieces), Render(row.tokens));
    EXPECT_EQ(int(end), int(row.end));
}

// The generator replaces the default numbering with the row's name, giving names such as
// Lines/ScanRows.TokensAndEndState/EmptyString, which can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Lines, ScanRows, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// Lines scanned in order, each starting in the state the one before ended in, as the editor
// does: the attribute of every line's first token and the state every line ends in.
TEST(ScanLines, StatesCarryOverLines)
{
    // The three lists run in parallel, one entry per line, and are read with the same index; a
    // list shorter than the lines would be read past its end.
    struct Document {
        const char* name;
        std::vector<std::u16string_view> lines;
        // For an empty line the entry only keeps the lists aligned and is never compared, like the
        // W in the last document.
        std::vector<Attribute> firstTokens;
        std::vector<ScanState> ends;
    };
    // The inner lines are chosen to look like something else when scanned alone: "x = 1" would
    // start with an identifier and "-- не комментарий" with a comment. Only the state carried in
    // makes them comment and string.
    const std::vector<Document> documents = {
        {"LongCommentOverFourLines",
         {u"--[[ начало", u"x = 1", u"'текст'", u"]] y"},
         {C, C, C, C},
         {InComment, InComment, InComment, Normal}},
        {"LongBracketOverThreeLines", {u"s = [[", u"-- не комментарий", u"]]"}, {I, S, S}, {InBracket, InBracket, Normal}},
        {"CommentAfterAnEmptyLine", {u"-*", u"", u"*/ a"}, {C, W, C}, {InComment, InComment, Normal}},
    };
    for (const Document& doc : documents) {
        // All documents share one test, so the name has to be attached to each failure.
        SCOPED_TRACE(doc.name);
        // Set anew for each document, so that a state left open by one cannot leak into the next.
        ScanState state = Normal;
        for (std::size_t i = 0; i < doc.lines.size(); ++i) {
            // Reads the state left by the previous line and overwrites it with this line's, which
            // the next round then starts from.
            const std::vector<Piece> pieces = Scan(doc.lines[i], state, state);
            EXPECT_EQ(int(state), int(doc.ends[i])) << "line " << i;
            // An empty line has no first token, and front() on an empty vector is undefined. Its
            // state is still checked above: an open comment has to survive it.
            if (doc.lines[i].empty())
                EXPECT_TRUE(pieces.empty());
            else
                EXPECT_EQ(Letter(pieces.front().attribute), Letter(doc.firstTokens[i])) << "line " << i;
        }
    }
}

// The highlighter's own lookup answers as the list it was built from, in every letter case.
TEST(KeywordSetTest, AnswersAsTheNameLists)
{
    // A separate list from Names(), with words stored in capitals, small letters and mixed case,
    // so that both lookups have to fold the stored word as well as the one asked for.
    NameLists names;
    for (const char* word : {"STRING", "walk", "Комната", "x_1", "Ёлка"})
        names.AddKeyword(QString::fromUtf8(word));
    const KeywordSet set(names.KeyWords());
    // Besides the hits in other cases there are near misses: one letter short ("strin"), one too
    // long ("strings"), the empty word, and "елка" with е where the list has ё.
    for (const char* word : {"string", "String", "STRING", "WALK", "комната", "КОМНАТА", "X_1", "strin", "strings",
                             "комнат", "", "find", "ё", "ёлка", "ЁЛКА", "елка", "Ёлк"}) {
        const QString w = QString::fromUtf8(word);
        EXPECT_EQ(set.Contains(w), names.IsKeyword(w)) << word;
    }
    // The loop only demands that the two lookups agree, so both could be wrong in the same way.
    // These two lines pin a definite yes, and a definite no from a set with no words.
    EXPECT_TRUE(set.Contains(u"Walk"));
    EXPECT_FALSE(KeywordSet().Contains(u"walk"));
}

TEST(CharCodeTest, MapsToWindows1251)
{
    // The letters from А to я lie in one run in both encodings: 0x044F is 63 after 0x0410, and 255
    // is 63 after 192. Ё stands outside that run, so it gets a check of its own, and a character
    // the code page lacks gives -1.
    EXPECT_EQ(ansiCode(u'A'), 'A');
    EXPECT_EQ(ansiCode(QChar(0x0410)), 192); // А
    EXPECT_EQ(ansiCode(QChar(0x044F)), 255); // я
    EXPECT_EQ(ansiCode(QChar(0x0401)), 168); // Ё
    EXPECT_EQ(ansiCode(QChar(0x2192)), -1);  // →
}

} // namespace
