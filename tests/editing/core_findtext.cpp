// The find and replace routines over a plain text: searches, the position they share, the
// beep, replacing one match and all of them.
#include "editing/core/FindText.h"
#include "platform/core/Ansi.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <vector>
#include <ostream>

namespace {

// A text with a selection, standing in for an editor.
struct StringTarget final : FindTarget {
    QString text;
    // Positions are 1-based and the end is exclusive: "foo" at the top of the text is 1 to 4.
    // Equal values are a bare caret.
    int selStart = 1;
    int selEnd = 1;
    int edits = 0; // undo steps

    int Find(const QString& pattern, int from, Qt::CaseSensitivity cs) const override
    {
        return FindNext(text, pattern, from, cs);
    }
    int SelStart() const override { return selStart; }
    int SelEnd() const override { return selEnd; }
    // QString counts from 0, hence the 1 taken off the start; the length needs no such correction.
    QString SelText() const override { return text.mid(selStart - 1, selEnd - selStart); }
    int Select(int start, int end) override
    {
        selStart = start;
        selEnd = end;
        return start;
    }
    void ReplaceSelection(const QString& with) override
    {
        text.replace(selStart - 1, selEnd - selStart, with);
        // The caret ends up behind the inserted text with nothing selected. Replacing 1 to 4 with
        // "bar" leaves 4, 4.
        selStart = selEnd = selStart + int(with.size());
        ++edits;
    }
    void ReplaceRanges(const QList<TextRange>& ranges, const QString& with) override
    {
        // The ranges hold positions in the text as it was before the first replacement, so each
        // one is moved by what the earlier ones added or removed. This needs them in ascending
        // order and without overlap. For "a a" and "a" on two lines, with "aa" put in, the ranges
        // 1-2, 3-4 and 6-7 are met with shifts 0, 1 and 2.
        int shift = 0;
        for (const TextRange& r : ranges) {
            text.replace(r.start - 1 + shift, r.end - r.start, with);
            shift += int(with.size()) - (r.end - r.start);
        }
        // The caret goes behind the last replacement: in the same example 7 + 3 = 10. The list
        // must not be empty, as last() needs an element.
        selStart = selEnd = ranges.last().end + shift;
        // One step however many ranges there were, which is how the rows tell a single replace-all
        // edit from a series of edits.
        ++edits;
    }
};

struct Row {
    const char* name;
    std::vector<const char*> lines;
    // Given as in StringTarget, so both numbers count the CR LF of every line above.
    int selStart, selEnd;    // before the presses
    QString find;            // the text of both dialogs and of the search bar
    QString replace;
    TFindOptions controls;   // the dialogs' boxes ticked at a press of their buttons: frWholeWord, frMatchCase
    const char* presses;     // F3, find (the dialog's button), ^L, replace, all, bar:TEXT, enter
    int wantStart, wantEnd;  // the selection after them
    // Where the routines say the last match began. A search that beeps leaves 0 here while the
    // selection stays on the old match, so the two are checked apart.
    int findPos;
    int beeps;
    std::vector<const char*> result; // the text after them; empty: unchanged
    int edits = 0;
};

// The whole text of lines, each followed by CR LF.
QString Text(const std::vector<const char*>& lines)
{
    // The last line gets its CR LF too, so the text "foo", "x" is 8 characters long.
    QStringList list;
    for (const char* line : lines)
        list << QString::fromUtf8(line);
    return JoinLines(list);
}

// GoogleTest prints a failing parameter through this operator; without it the row would appear as
// raw bytes.
std::ostream& operator<<(std::ostream& out, const Row& row) { return out << row.name; }

// Plays the presses as the frame's commands, dialogs and search bar make them.
struct Session {
    StringTarget target;
    int beeps = 0;
    // The callback holds this session's address. A copied Session would go on counting its beeps
    // in the original, so each test makes its own and plays it in place.
    FindReplace routines{[this] { ++beeps; }};
    QString findText;
    TFindOptions findOptions = frDown | frMatchCase | frHideUpDown; // as the frame's find dialog is set up
    TFindOptions replaceOptions = frDown;

    void Play(const Row& row)
    {
        target.text = Text(row.lines);
        target.selStart = row.selStart;
        target.selEnd = row.selEnd;
        // The search text is kept apart from the row because the search bar changes it, and a
        // later ^L or enter must look for the changed text.
        findText = row.find;
        // Blanks separate the presses, so the text after "bar:" cannot contain one.
        for (const QString& press : QString::fromUtf8(row.presses).split(u' ', Qt::SkipEmptyParts)) {
            if (press == u"F3") {
                // Remember takes the place from the caret, and the next find starts the length of
                // its text further on. In "xfoo foo" with the caret at 2, "foo" is looked for from
                // 5, so the match at 2 is missed and the one at 6 found.
                routines.Remember(target);
            } else if (press == u"find") {
                // The options are set afresh, not added to, so a box left unticked clears
                // frMatchCase. The result stays in findOptions and decides the letter case of
                // later ^L, enter and search bar presses.
                findOptions = frDown | frHideUpDown | row.controls | frFindNext;
                routines.Find(&target, findText, findOptions);
            } else if (press == u"^L") {
                // Only frFindNext is added; whether case counts remains as the last find left it,
                // or ticked if there was none.
                findOptions |= frFindNext;
                routines.Find(&target, findText, findOptions);
            } else if (press == u"replace" || press == u"all") {
                // Replacing has its own options, so its boxes do not change how the search bar or
                // ^L search afterwards.
                replaceOptions = frDown | row.controls | (press == u"all" ? frReplaceAll : frReplace);
                routines.Replace(&target, row.find, row.replace, replaceOptions);
            } else if (press.startsWith(u"bar:")) {
                // The 4 skips "bar:". The options are passed as they stand. At first frFindNext is
                // not set and each longer text is searched from the top: in "f fo foo foo" the
                // matches are at 1, 3 and 6. After enter it is set, so the search goes on behind
                // the last match: in "fo foo fox", "bar:fo enter bar:foo" passes over the foo at 4
                // and beeps.
                findText = press.mid(4);
                routines.Find(&target, findText, findOptions);
            } else if (press == u"enter") {
                findOptions |= frFindNext;
                routines.Find(&target, findText, findOptions);
            } else {
                // A misspelt press fails the row; ignored, it could leave a row passing without
                // having done its work.
                ADD_FAILURE() << "unknown press " << press.toStdString();
            }
        }
    }
};

// Must stay above kRows: both are filled at start-up in the order they are defined, and the rows
// copy this string.
const QString kFoo = QStringLiteral("foo");

// Positions count 2 for every line end: "foo bar foo" CR LF "foo" puts the last foo at 14.
const Row kRows[] = {
    {"find after F3 starts the length of the text past the caret", {"foo bar foo", "foo"}, 1, 1, kFoo, {}, {},
     "F3 find", 9, 12, 9, 0, {}},
    {"a match within two characters after the caret is passed over", {"xfoo foo"}, 2, 2, kFoo, {}, {},
     "F3 find", 6, 9, 6, 0, {}},
    {"ctrl+L from nothing found starts at the top", {"foo bar foo", "foo"}, 5, 5, kFoo, {}, {},
     "^L", 1, 4, 1, 0, {}},
    {"ctrl+L walks the matches across line ends", {"foo bar foo", "foo"}, 1, 1, kFoo, {}, {},
     "^L ^L ^L", 14, 17, 14, 0, {}},
    {"after the last match one beep, the selection stays", {"foo bar foo", "foo"}, 1, 1, kFoo, {}, {},
     "^L ^L ^L ^L", 14, 17, 0, 1, {}},
    {"after the beep ctrl+L finds the first again", {"foo bar foo", "foo"}, 1, 1, kFoo, {}, {},
     "^L ^L ^L ^L ^L", 1, 4, 1, 1, {}},
    {"F3 at the end of the text: the next find beeps", {"foo", "x"}, 7, 7, kFoo, {}, {},
     "F3 find", 7, 7, 0, 1, {}},
    {"cyrillic finds cyrillic, case counts by default", {"Мир, мир", "мир"}, 1, 1, QStringLiteral("мир"), {}, {},
     "^L ^L", 11, 14, 11, 0, {}},

    // Match case ticked: letter case is distinguished.
    {"ticked: latin case counts", {"foo Foo"}, 1, 1, QStringLiteral("Foo"), {}, frMatchCase, "find", 5, 8, 5, 0, {}},
    {"ticked: latin in another case is found nowhere", {"foo FOO"}, 1, 1, QStringLiteral("Foo"), {}, frMatchCase,
     "find", 1, 1, 0, 1, {}},
    {"ticked: cyrillic case counts", {"МИР Мир мир"}, 1, 1, QStringLiteral("мир"), {}, frMatchCase,
     "find", 9, 12, 9, 0, {}},
    {"ticked: yo and its capital differ", {"Ёлка ЁЛКА ёлка"}, 1, 1, QStringLiteral("ёлка"), {}, frMatchCase,
     "find", 11, 15, 11, 0, {}},
    {"ticked: ctrl+L goes on with case", {"Ёж ёж ЁЖ ёж"}, 1, 1, QStringLiteral("ёж"), {}, frMatchCase,
     "find ^L ^L", 10, 12, 0, 1, {}},

    // Match case unticked: Latin and Windows-1251 Cyrillic letters compare without case.
    {"unticked: latin case does not count", {"xFOO foo"}, 1, 1, QStringLiteral("Foo"), {}, {},
     "find", 2, 5, 2, 0, {}},
    {"unticked: cyrillic case does not count", {"мИр МИР"}, 1, 1, QStringLiteral("Мир"), {}, {},
     "find ^L", 5, 8, 5, 0, {}},
    {"unticked: yo in either case, across line ends", {"ЁЛКА", "ёлка Ёлка"}, 1, 1, QStringLiteral("ёЛка"), {}, {},
     "find ^L ^L", 12, 16, 12, 0, {}},
    {"unticked: ctrl+L goes on without case to the beep", {"ЁЛКА", "ёлка Ёлка"}, 1, 1, QStringLiteral("ёЛка"), {}, {},
     "find ^L ^L ^L", 12, 16, 0, 1, {}},
    {"unticked: e is no yo", {"елка ЕЛКА Ёлка"}, 1, 1, QStringLiteral("ёлка"), {}, {}, "find", 11, 15, 11, 0, {}},
    {"unticked: the other cyrillic letters of the code page", {"ЇЖАК Ґ"}, 1, 1, QStringLiteral("їжак ґ"), {}, {},
     "find", 1, 7, 1, 0, {}},
    {"unticked: latin and cyrillic mixed", {"x = Дом.Door"}, 1, 1, QStringLiteral("дОМ.dOOR"), {}, {},
     "find", 5, 13, 5, 0, {}},
    {"unticked: positions after a character outside the BMP", {"\U0001F600 ЁЖ"}, 1, 1, QStringLiteral("ёж"), {}, {},
     "find", 4, 6, 4, 0, {}},
    {"unticked: whole word keeps its meaning", {"aFOO FOO b", "foo"}, 1, 1, kFoo, {}, frWholeWord,
     "find ^L", 5, 10, 0, 1, {}},
    {"unticked whole word: cyrillic between blanks", {"xМИР МИР y"}, 1, 1, QStringLiteral("мир"), {}, frWholeWord,
     "find", 5, 10, 5, 0, {}},
    {"ticked whole word: case counts", {"a МИР мир b"}, 1, 1, QStringLiteral("мир"), {}, frWholeWord | frMatchCase,
     "find", 6, 11, 6, 0, {}},
    {"an empty text is found nowhere", {"a  b"}, 1, 1, {}, {}, frWholeWord, "find", 1, 1, 0, 1, {}},
    {"a character windows-1251 lacks finds nothing, not its stand-in", {"is it ? yes"}, 1, 1,
     QStringLiteral("\u2713"), {}, {}, "find", 1, 1, 0, 1, {}},
    {"whole word selects the match with its blanks", {"a foo b"}, 1, 1, kFoo, {}, frWholeWord,
     "find", 2, 7, 2, 0, {}},
    {"whole word: no match at a line's ends or before a comma", {"foo a", "b foo", "c foo, d"}, 1, 1, kFoo, {},
     frWholeWord, "find", 1, 1, 0, 1, {}},
    {"whole word: ctrl+L goes on to the next blank-delimited match", {"a foo b foo c foo"}, 1, 1, kFoo, {},
     frWholeWord, "find ^L", 8, 13, 8, 0, {}},
    {"whole word: the last one at the line end is not found", {"a foo b foo c foo"}, 1, 1, kFoo, {},
     frWholeWord, "find ^L ^L", 8, 13, 0, 1, {}},

    {"replace: a selection that is the text is replaced at once", {"foo x foo"}, 7, 10, kFoo,
     QStringLiteral("bar"), {}, "replace", 10, 10, 0, 0, {"foo x bar"}, 1},
    {"replace: another selection searches from the top", {"foo x foo"}, 5, 6, kFoo, QStringLiteral("bar"), {},
     "replace", 4, 4, 1, 0, {"bar x foo"}, 1},
    {"replace: a text found nowhere beeps and changes nothing", {"abc"}, 1, 2, kFoo, QStringLiteral("bar"), {},
     "replace", 1, 2, 0, 1, {}},
    {"replace: the replacement goes through windows-1251", {"foo"}, 1, 1, kFoo, QStringLiteral("\u2713ж"), {},
     "replace", 3, 3, 1, 0, {"?ж"}, 1},
    {"replace all: every match, one beep, one undo step", {"foo foo", "x foo"}, 1, 1, kFoo,
     QStringLiteral("bar"), {}, "all", 15, 15, 0, 1, {"bar bar", "x bar"}, 1},
    {"replace all: nothing found beeps and changes nothing", {"abc"}, 1, 1, kFoo, QStringLiteral("bar"), {},
     "all", 1, 1, 0, 1, {}},
    {"replace all whole word: the blanks go too", {"a foo b foo c"}, 1, 1, kFoo, QStringLiteral("X"),
     frWholeWord, "all", 5, 5, 0, 1, {"aXbXc"}, 1},
    {"replace all ends when the replacement holds the text", {"a a", "a"}, 1, 1, QStringLiteral("a"),
     QStringLiteral("aa"), {}, "all", 10, 10, 0, 1, {"aa aa", "aa"}, 1},
    {"replace all from a selected match also replaces those above it", {"foo 1 foo 2 foo"}, 7, 10, kFoo,
     QStringLiteral("foofoo"), {}, "all", 25, 25, 0, 1, {"foofoo 1 foofoo 2 foofoo"}, 1},
    {"replace all with cyrillic", {"дом, дом", "дом"}, 1, 1, QStringLiteral("дом"), QStringLiteral("хата"), {},
     "all", 17, 17, 0, 1, {"хата, хата", "хата"}, 1},

    {"ticked: replace searches on past a selection in another case", {"МИР мир"}, 1, 4, QStringLiteral("мир"),
     QStringLiteral("дом"), frMatchCase, "replace", 8, 8, 5, 0, {"МИР дом"}, 1},
    {"unticked: replace takes a selection in another case at once", {"x МиР мир"}, 3, 6, QStringLiteral("мир"),
     QStringLiteral("дом"), {}, "replace", 6, 6, 0, 0, {"x дом мир"}, 1},
    {"unticked: replace finds a match in another case", {"a FOO"}, 1, 1, kFoo, QStringLiteral("bar"), {},
     "replace", 6, 6, 3, 0, {"a bar"}, 1},
    {"ticked: replace all leaves the other cases", {"Foo foo FOO", "Ёж ёж"}, 1, 1, QStringLiteral("foo"),
     QStringLiteral("bar"), frMatchCase, "all", 8, 8, 0, 1, {"Foo bar FOO", "Ёж ёж"}, 1},
    {"unticked: replace all latin in every case", {"Foo foo FOO", "fOo"}, 1, 1, kFoo, QStringLiteral("bar"), {},
     "all", 17, 17, 0, 1, {"bar bar bar", "bar"}, 1},
    {"unticked: replace all yo in every case, not e", {"Ёж ёж ЁЖ еж"}, 1, 1, QStringLiteral("ёЖ"), QStringLiteral("X"),
     {}, "all", 6, 6, 0, 1, {"X X X еж"}, 1},
    {"unticked: replace all from a selected match in another case", {"дом ДОМ Дом"}, 5, 8, QStringLiteral("дом"),
     QStringLiteral("хата"), {}, "all", 15, 15, 0, 1, {"хата хата хата"}, 1},
    {"unticked whole word: replace all", {"a FOO b foo c Foo"}, 1, 1, kFoo, QStringLiteral("-"), frWholeWord, "all",
     5, 5, 0, 1, {"a-b-c Foo"}, 1},

    {"search bar: each letter typed searches from the top", {"f fo foo foo"}, 1, 1, {}, {}, {},
     "bar:f bar:fo bar:foo", 6, 9, 6, 0, {}},
    {"search bar: enter finds the next", {"f fo foo foo"}, 1, 1, {}, {}, {},
     "bar:f bar:fo bar:foo enter", 10, 13, 10, 0, {}},
    {"search bar after enter: a longer text at the last match is passed over", {"fo foo fox"}, 1, 1, {}, {}, {},
     "bar:fo enter bar:foo", 4, 6, 0, 1, {}},
    {"search bar after the beep starts at the top again", {"fo foo fox"}, 1, 1, {}, {}, {},
     "bar:fo enter bar:foo bar:foo", 4, 7, 4, 1, {}},
    {"search bar: case counts while the box is ticked, as by default", {"МИР мир Ёж"}, 1, 1, {}, {}, {},
     "bar:мир bar:ёж", 5, 8, 0, 1, {}},
    {"search bar: case counts after a find with the box ticked", {"МИР мир"}, 1, 1, QStringLiteral("q"), {},
     frMatchCase, "find bar:мир", 5, 8, 5, 1, {}},
    {"search bar: no case after a find with the box unticked", {"МИР мир Ёж"}, 1, 1, QStringLiteral("q"), {}, {},
     "find bar:мир enter bar:ЁЖ", 9, 11, 9, 1, {}},
};

// Carries no state of its own. Each row becomes a separate test, so one failing row does not hide
// the others.
class FindReplaceTable : public testing::TestWithParam<Row> {};

TEST_P(FindReplaceTable, Presses)
{
    const Row& row = GetParam();
    Session session;
    session.Play(row);
    // A row that checks these numbers well is the replace-all from the selected foo in "foo 1 foo
    // 2 foo". The matches begin at 1, 7 and 13, each "foofoo" adds 3, and the last match ended at
    // 16, so the caret is at 16 + 9 = 25. The selection at 7 does not keep the match above it from
    // being replaced.
    EXPECT_EQ(session.target.selStart, row.wantStart);
    EXPECT_EQ(session.target.selEnd, row.wantEnd);
    EXPECT_EQ(session.routines.findPos, row.findPos);
    EXPECT_EQ(session.beeps, row.beeps);
    // Rows without a result compare with their own lines, so a search that alters the text fails
    // as well.
    EXPECT_EQ(session.target.text.toStdString(), Text(row.result.empty() ? row.lines : row.result).toStdString());
    EXPECT_EQ(session.target.edits, row.edits);
}

INSTANTIATE_TEST_SUITE_P(Rows, FindReplaceTable, testing::ValuesIn(kRows), [](const auto& info) {
    std::string name = info.param.name;
    // GoogleTest accepts only letters, digits and underscores in these names and wants them
    // unique: "ticked: latin case counts" becomes "ticked__latin_case_counts". Two rows differing
    // only in punctuation would therefore clash. The cast is needed because isalnum is undefined
    // for negative char values.
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
});

TEST(FindNext, Positions)
{
    // The positions are a 1, b 2, CR 3, LF 4, a 5, b 6. The start is included in the search, and 0
    // means no match, which is free for that as positions begin at 1.
    const QString text = QStringLiteral("ab\r\nab");
    EXPECT_EQ(FindNext(text, u"ab", 1), 1);
    EXPECT_EQ(FindNext(text, u"ab", 2), 5);
    EXPECT_EQ(FindNext(text, u"ab", 0), 1);   // below 1 is the top
    EXPECT_EQ(FindNext(text, u"ab", 6), 0);
    EXPECT_EQ(FindNext(text, u"ab", 100), 0); // past the end
    EXPECT_EQ(FindNext(text, u"\nab", 1), 4); // line ends are text too
    // An empty pattern is no match at all, not a match at the start.
    EXPECT_EQ(FindNext(text, u"", 1), 0);
}

TEST(FindNext, CaseBlindPositionsAreThePositionsOfTheText)
{
    const QString text = QStringLiteral("Ab\r\n\U0001F600ЁЖ\r\nёж");
    EXPECT_EQ(FindNext(text, u"ab", 1, Qt::CaseInsensitive), 1);
    EXPECT_EQ(FindNext(text, u"ab", 1, Qt::CaseSensitive), 0);
    EXPECT_EQ(FindNext(text, u"ёж", 1, Qt::CaseInsensitive), 7); // the emoji counts 2
    EXPECT_EQ(FindNext(text, u"ёж", 8, Qt::CaseInsensitive), 11);
    EXPECT_EQ(FindNext(text, u"ёж", 1, Qt::CaseSensitive), 11);
    // A match may run over a line end: Ж at 8, CR LF, then the small ё at 11, equal to Ё without
    // case.
    EXPECT_EQ(FindNext(text, u"Ж\r\nЁ", 1, Qt::CaseInsensitive), 8);
    EXPECT_EQ(FindNext(text, u"\U0001F600", 1, Qt::CaseInsensitive), 5);
    EXPECT_EQ(FindNext(text, u"ж", 12, Qt::CaseInsensitive), 12);
    EXPECT_EQ(FindNext(text, u"ж", 13, Qt::CaseInsensitive), 0);
    EXPECT_EQ(FindNext(text, u"ёжи", 1, Qt::CaseInsensitive), 0); // would reach past the end
    EXPECT_EQ(FindNext(text, u"", 1, Qt::CaseInsensitive), 0);
    EXPECT_EQ(FindNext(text, u"ab", 0, Qt::CaseInsensitive), 1);
}

TEST(FoldLetter, LatinAndTheCodePagesCyrillicLetters)
{
    // The signs @, [, ` and { stand directly before and after the Latin letter ranges, so a bound
    // that is off by one would show here.
    struct Case {
        char16_t c, folded;
    } const cases[] = {
        {u'A', u'a'}, {u'Z', u'z'}, {u'a', u'a'}, {u'@', u'@'}, {u'[', u'['}, {u'`', u'`'}, {u'{', u'{'}, {u'1', u'1'},
        {u'А', u'а'}, {u'Я', u'я'}, {u'Ж', u'ж'}, {u'а', u'а'}, {u'я', u'я'}, {u'Ё', u'ё'}, {u'ё', u'ё'},
        {u'Ђ', u'ђ'}, {u'Є', u'є'}, {u'І', u'і'}, {u'Ї', u'ї'}, {u'Ў', u'ў'}, {u'Џ', u'џ'}, {u'Ґ', u'ґ'},
        {u'ґ', u'ґ'}, {u'№', u'№'}, {u'µ', u'µ'},
        {u'À', u'À'}, {u'Ω', u'Ω'}, // letters Windows-1251 lacks compare exactly
    };
    for (const Case& c : cases)
        EXPECT_EQ(int(FoldLetter(c.c)), int(c.folded)) << int(c.c);
    EXPECT_TRUE(SameText(u"ЁлКа Foo", u"ёЛка fOO", Qt::CaseInsensitive));
    EXPECT_FALSE(SameText(u"ЁлКа", u"ёЛка", Qt::CaseSensitive));
    EXPECT_FALSE(SameText(u"елка", u"ёлка", Qt::CaseInsensitive));
    // Texts of different length are never the same; a common beginning is not enough.
    EXPECT_FALSE(SameText(u"foo", u"fo", Qt::CaseInsensitive));
    // Only frMatchCase decides; the other flags have no say.
    EXPECT_EQ(SearchCase(frMatchCase | frDown), Qt::CaseSensitive);
    EXPECT_EQ(SearchCase(frDown | frWholeWord), Qt::CaseInsensitive);
}

// The search looks for a pattern's first character in its two forms without folding: for every
// character it answers as folding both would.
TEST(FindNext, EveryCharacterMatchesAsFoldingSays)
{
    // The patterns cover letters with a pair in either case, signs without one, the character 0,
    // and characters Windows-1251 lacks, each of them against every UTF-16 unit.
    for (const char16_t p : {u'a', u'Z', u'@', u'[', u'\0', u'а', u'Я', u'ё', u'Ё', u'ђ', u'Џ', u'ґ', u'Ґ', u'ѐ',
                             u'я', u'µ', char16_t(0xFFE0)}) {
        const QString pattern(QChar{p});
        // The counter is an int because a char16_t would wrap from 0xFFFF to 0 and the loop would
        // never end.
        for (int c = 0; c <= 0xFFFF; ++c) {
            const bool same = FoldLetter(char16_t(c)) == FoldLetter(p);
            // The text is one character long, so the answer can only be 1 or 0. ASSERT stops at
            // the first difference instead of reporting thousands.
            ASSERT_EQ(FindNext(QString(QChar(c)), pattern, 1, Qt::CaseInsensitive), same ? 1 : 0)
                << int(p) << " against " << c;
        }
    }
}

TEST(SearchPattern, PadsAndPassesThroughWindows1251)
{
    EXPECT_EQ(SearchPattern(QStringLiteral("ёж"), {}), QStringLiteral("ёж"));
    // Whole word is nothing more than a blank on either side of the pattern. That is why such a
    // match selects its blanks too, as 2 to 7 in "a foo b", and why a word at a line's edge or
    // before a comma is not found.
    EXPECT_EQ(SearchPattern(QStringLiteral("ёж"), frWholeWord), QStringLiteral(" ёж "));
    // An empty text stays null even for whole words; padded, it would be two blanks and would
    // match in "a  b".
    EXPECT_TRUE(SearchPattern(QString(), frWholeWord).isNull());
    // One character outside the code page makes the whole pattern null. Converted to "?" instead,
    // it would find real question marks.
    EXPECT_TRUE(SearchPattern(QStringLiteral("a\u2713"), {}).isNull());
    EXPECT_TRUE(SearchPattern(QStringLiteral("\U0001F600"), {}).isNull());
}

TEST(FindReplace, NoTargetBeeps)
{
    int beeps = 0;
    FindReplace routines([&] { ++beeps; });
    // Set to something other than 0 so that the reset checked below can be seen.
    routines.findPos = 5;
    TFindOptions options = frFindNext;
    EXPECT_FALSE(routines.Find(nullptr, kFoo, options));
    routines.Replace(nullptr, kFoo, QStringLiteral("x"), options);
    // One beep for each call: without an editor both routines act as if nothing was found, and the
    // remembered position is dropped.
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(routines.findPos, 0);
}

} // namespace
