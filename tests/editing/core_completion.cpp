// The completion rows: the design-time lists, which rows fit a word, and the colour codes of
// a row's drawn text.
#include "editing/core/CompletionRows.h"
#include "editing/core/ItemText.h"
#include "editing/core/NameLists.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(NameLists, DesignTimeContents)
{
    const NameLists names;
    ASSERT_EQ(names.baseItemList.size(), 121);
    ASSERT_EQ(names.baseInsertList.size(), 121);
    // A new NameLists starts with copies of its design-time rows. The two lists run in step: row n
    // of InsertList is the drawn text for the name in row n of ItemList, as "p(arg1, ...)" stands
    // for "p" in row 0. Inserting into one list alone would pair every later name with the wrong
    // text.
    EXPECT_EQ(names.ItemList, names.baseItemList);
    EXPECT_EQ(names.InsertList, names.baseInsertList);
    EXPECT_EQ(names.ItemList[0], u"p"_s);
    EXPECT_EQ(names.InsertList[0], u"p(arg1, ...)"_s);
    EXPECT_EQ(names.ItemList[12], u"contact"_s);
    // u"table.getn"_s stands twice, at rows 59 and 64 counting from 1.
    EXPECT_EQ(names.ItemList[58], u"table.getn"_s);
    EXPECT_EQ(names.ItemList[63], u"table.getn"_s);
    EXPECT_EQ(names.ItemList[64], u"math.abs"_s);
    EXPECT_EQ(names.InsertList[64], u"math.abs"_s);
    EXPECT_EQ(names.ItemList[114], u"os.tmpname"_s);
    EXPECT_EQ(names.ItemList[115], u"previous_loc"_s);
    // The code 30 stands in the drawn text only, where ItemTextRuns turns the name after it
    // maroon. ItemList keeps the bare name, since a typed word is compared with the start of that.
    EXPECT_EQ(names.InsertList[115], QChar(30) + u"previous_loc"_s);
    EXPECT_EQ(names.InsertList[120], QChar(30) + u"after_loc"_s);

    ASSERT_EQ(names.baseKeywords.size(), 115);
    EXPECT_EQ(names.KeyWords().size(), 115);
    EXPECT_EQ(names.KeyWords().front(), u"ABS"_s);
    EXPECT_EQ(names.KeyWords().back(), u"YIELD"_s);
    EXPECT_TRUE(names.IsKeyword(u"atan2"));
    EXPECT_FALSE(names.IsKeyword(u"walk"));
}

TEST(NameLists, RestoreDropsWhatTheScansAdded)
{
    NameLists names;
    names.AddEntry(u"walk"_s, u"walk(to)"_s);
    names.AddKeyword(u"walk"_s);
    names.AddKeyword(u"STRING"_s); // there already, in another case
    // 115 design-time keywords and "walk" make 116; "STRING" adds nothing.
    EXPECT_EQ(names.KeyWords().size(), 116);
    names.Restore();
    EXPECT_EQ(names.ItemList.size(), 121);
    EXPECT_EQ(names.InsertList.size(), 121);
    EXPECT_FALSE(names.IsKeyword(u"walk"));
}

TEST(NameLists, ReadRowsDecodesEscapes)
{
    QStringList items, displays;
    // An escape takes exactly two hex digits: "\x1eb" is code 30 and then the letter b, although b
    // is a hex digit too. The doubled backslash gives one, and "\x0f" gives code 15. The CR before
    // a line feed is not part of the display, and a line without a tab adds to neither list, which
    // keeps them equally long.
    NameLists::ReadRows(u"a\ta(x)\r\nb\t\\x1eb\\\\\\x0f\nno tab line\n", items, displays);
    EXPECT_EQ(items, (QStringList{u"a"_s, u"b"_s}));
    EXPECT_EQ(displays, (QStringList{u"a(x)"_s, QChar(30) + u"b\\"_s + QChar(15)}));
}

TEST(CompletionRows, WordBeforeTheCaret)
{
    // The caret is the number of characters to its left, and start is the 0-based index where the
    // word begins. Only the text left of the caret counts: in "abc def" with caret 2 the word is
    // "ab". When start equals the caret the word is empty.
    struct Case {
        const char* name;
        QString line;
        qsizetype caret;
        qsizetype start;
    } const cases[] = {
        {"whole line", u"string.f"_s, 8, 0},
        {"after a blank", u"x = str"_s, 7, 4},
        {"after a parenthesis", u"p(str"_s, 5, 2},
        {"after a bracket", u"t[ab"_s, 4, 2},
        {"after a tab", u"\tab"_s, 3, 1},
        {"comma is part of the word", u"f(a,b"_s, 5, 2},
        {"caret in the middle", u"abc def"_s, 2, 0},
        {"empty word", u"x "_s, 2, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WordStart(c.line, c.caret), c.start) << c.name;
}

TEST(CompletionRows, NarrowingToTheWord)
{
    const NameLists names;
    auto listed = [&](const QString& word) {
        QStringList out;
        for (const int row : MatchingRows(names.ItemList, word))
            out << names.ItemList[row];
        return out;
    };
    // The rows come in list order, not alphabetically, so "string.format" follows "string.upper".
    const QStringList strings = {u"string.byte"_s, u"string.char"_s,   u"string.dump"_s,  u"string.find"_s,
                                 u"string.len"_s,  u"string.lower"_s,  u"string.rep"_s,   u"string.sub"_s,
                                 u"string.upper"_s, u"string.format"_s, u"string.gfind"_s, u"string.gsub"_s};
    EXPECT_EQ(listed(u"str"_s), strings);
    EXPECT_EQ(listed(u"STR"_s), strings);
    EXPECT_EQ(listed(u"string.f"_s), (QStringList{u"string.find"_s, u"string.format"_s}));
    // An empty word fits every row, so the list opens whole after a blank.
    EXPECT_EQ(listed(u""_s).size(), 121);
    EXPECT_TRUE(MatchesWord(u"Привет", u"Пр"));
    EXPECT_FALSE(MatchesWord(u"Привет", u"пр")); // only Latin letters in any case
    EXPECT_FALSE(MatchesWord(u"ab", u"abc"));
}

TEST(ItemTextRuns, ColourCodes)
{
    using Runs = std::vector<ItemRun>;
    const RunStyle bold{true, false, false};
    const RunStyle plain{};
    const RunColour blue{0, 0, 255}, black{0, 0, 0}, maroon{128, 0, 0}, navy{0, 0, 128};
    struct Case {
        const char* name;
        QString text;
        Runs runs;
    } const cases[] = {
        {"plain name", u"math.abs"_s, {{u"math.abs"_s, std::nullopt, bold, 0}}},
        {"call: parameters blue, after them black", u"p(a) x"_s,
         {{u"p"_s, std::nullopt, bold, 0}, {u"(a)"_s, blue, bold, 0}, {u" x"_s, black, bold, 0}}},
        {"location variable maroon", QChar(30) + u"key"_s, {{u"key"_s, maroon, bold, 0}}},
        {"module location navy", LocationDisplayText(u"hall"_s), {{u"hall"_s, navy, bold, 0}}},
        {"style letters", (u"a\x03" u"bb\x03" u"Ic\x03" u"Ud\x03" u"zx"_s),
         {{u"a"_s, std::nullopt, bold, 0}, {u"b"_s, std::nullopt, plain, 0}, {u"c"_s, std::nullopt, {false, true, false}, 0},
          {u"dx"_s, std::nullopt, {false, true, true}, 0}}},
        {"tab flips bold; off moves a pixel", u"a\tb\tc"_s,
         {{u"ab"_s, std::nullopt, bold, 0}, {u"c"_s, std::nullopt, plain, 1}}},
        {"colour requests 1 and 2 are skipped", u"a\x01xyzb\x02xyz"_s, {{u"ab"_s, std::nullopt, bold, 0}}},
        {"cut colour code", u"a\x0f\x01"_s, {{u"a"_s, std::nullopt, bold, 0}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ItemTextRuns(c.text, bold), c.runs) << c.name;
}

} // namespace

namespace {

TEST(NameLists, AddKeywordsMergesAsOneByOneWould)
{
    // The list mixes what a merge can get wrong: new words out of order, repeats in another case,
    // "abs" against the design-time "ABS", and Cyrillic. Adding one by one sets the expected
    // result, in which the first spelling stays: "walk", not "WALK".
    const QStringList words = {u"walk"_s, u"Zeta"_s, u"WALK"_s, u"abs"_s, u"alpha"_s, u"zeta"_s, u"Бег"_s, u"бег"_s};
    NameLists one, merged;
    for (const QString& w : words)
        one.AddKeyword(w);
    const quint64 before = merged.KeywordsGeneration();
    merged.AddKeywords(words);
    EXPECT_EQ(merged.KeyWords(), one.KeyWords());
    EXPECT_TRUE(merged.KeyWords().contains(u"walk"_s));
    EXPECT_FALSE(merged.KeyWords().contains(u"WALK"_s));
    EXPECT_NE(merged.KeywordsGeneration(), before);
    const quint64 after = merged.KeywordsGeneration();
    merged.AddKeywords({u"ABS"_s, u"Walk"_s}); // nothing new: the set did not change
    EXPECT_EQ(merged.KeywordsGeneration(), after);
}

} // namespace

namespace {

TEST(NameLists, ARebuildToTheSameKeywordsChangesNothing)
{
    NameLists names;
    names.AddKeywords({u"walk"_s, u"hall"_s});
    const quint64 before = names.KeywordsGeneration();
    {
        // Rebuild works by scope: the keywords are judged when it is destroyed, so the checks
        // stand after the closing brace. Restore drops both words and AddKeywords brings them back
        // in another order, yet the generation stays, because the final set is the same.
        const NameLists::Rebuild once(names);
        names.Restore();
        names.AddKeywords({u"hall"_s, u"walk"_s});
    }
    EXPECT_EQ(names.KeywordsGeneration(), before);
    {
        const NameLists::Rebuild once(names);
        names.Restore();
        names.AddKeywords({u"walk"_s});
    }
    // "hall" is gone, so the set differs. The whole rebuild counts as one step, although Restore
    // and AddKeywords both changed the keywords within it.
    EXPECT_EQ(names.KeywordsGeneration(), before + 1);
    EXPECT_FALSE(names.IsKeyword(u"hall"));

    // The same refresh again merges as it did; the same words into other keywords do not.
    const QStringList once = names.KeyWords();
    {
        const NameLists::Rebuild again(names);
        names.Restore();
        names.AddKeywords({u"walk"_s});
    }
    EXPECT_EQ(names.KeyWords(), once);
    EXPECT_EQ(names.KeywordsGeneration(), before + 1);
    names.AddKeyword(u"hall"_s);
    {
        // There is no Restore here, so "walk" is merged into keywords that already hold "hall".
        // Reusing the result of the earlier merge of the same word would lose "hall"; the size
        // must be one more than in once.
        const NameLists::Rebuild without(names);
        names.AddKeywords({u"walk"_s});
    }
    EXPECT_TRUE(names.IsKeyword(u"hall"));
    EXPECT_TRUE(names.IsKeyword(u"walk"));
    EXPECT_EQ(names.KeyWords().size(), once.size() + 1);
}

} // namespace
