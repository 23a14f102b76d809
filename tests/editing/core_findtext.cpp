// The find and replace routines over a plain text: searches, the position they share, the
// beep, replacing one match and all of them.
#include "editing/FindText.h"
#include "platform/Ansi.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <vector>
#include <ostream>

namespace {

// A text with a selection, standing in for an editor.
struct StringTarget final : FindTarget {
    QString text;
    int selStart = 1;
    int selEnd = 1;
    int edits = 0; // undo steps

    int Find(const QString& pattern, int from) const override { return FindNext(text, pattern, from); }
    int SelStart() const override { return selStart; }
    int SelEnd() const override { return selEnd; }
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
        selStart = selEnd = selStart + int(with.size());
        ++edits;
    }
    void ReplaceRanges(const QList<TextRange>& ranges, const QString& with) override
    {
        int shift = 0;
        for (const TextRange& r : ranges) {
            text.replace(r.start - 1 + shift, r.end - r.start, with);
            shift += int(with.size()) - (r.end - r.start);
        }
        selStart = selEnd = ranges.last().end + shift;
        ++edits;
    }
};

struct Row {
    const char* name;
    std::vector<const char*> lines;
    int selStart, selEnd;    // before the presses
    QString find;            // the text of both dialogs and of the search bar
    QString replace;
    TFindOptions controls;   // the dialogs' check boxes: frWholeWord, frMatchCase
    const char* presses;     // F3, find (the dialog's button), ^L, replace, all, bar:TEXT, enter
    int wantStart, wantEnd;  // the selection after them
    int findPos;
    int beeps;
    std::vector<const char*> result; // the text after them; empty: unchanged
    int edits = 0;
};

// The whole text of lines, each followed by CR LF.
QString Text(const std::vector<const char*>& lines)
{
    QStringList list;
    for (const char* line : lines)
        list << QString::fromUtf8(line);
    return JoinLines(list);
}

std::ostream& operator<<(std::ostream& out, const Row& row) { return out << row.name; }

// Plays the presses as the frame's commands, dialogs and search bar make them.
struct Session {
    StringTarget target;
    int beeps = 0;
    FindReplace routines{[this] { ++beeps; }};
    QString findText;
    TFindOptions findOptions = frDown | frHideUpDown; // as the frame's find dialog is set up
    TFindOptions replaceOptions = frDown;

    void Play(const Row& row)
    {
        target.text = Text(row.lines);
        target.selStart = row.selStart;
        target.selEnd = row.selEnd;
        findText = row.find;
        for (const QString& press : QString::fromUtf8(row.presses).split(u' ', Qt::SkipEmptyParts)) {
            if (press == u"F3") {
                routines.Remember(target);
            } else if (press == u"find") {
                findOptions = frDown | frHideUpDown | row.controls | frFindNext;
                routines.Find(&target, findText, findOptions);
            } else if (press == u"^L") {
                findOptions |= frFindNext;
                routines.Find(&target, findText, findOptions);
            } else if (press == u"replace" || press == u"all") {
                replaceOptions = frDown | row.controls | (press == u"all" ? frReplaceAll : frReplace);
                routines.Replace(&target, row.find, row.replace, replaceOptions);
            } else if (press.startsWith(u"bar:")) {
                findText = press.mid(4);
                routines.Find(&target, findText, findOptions);
            } else if (press == u"enter") {
                findOptions |= frFindNext;
                routines.Find(&target, findText, findOptions);
            } else {
                ADD_FAILURE() << "unknown press " << press.toStdString();
            }
        }
    }
};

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
    {"case always counts", {"foo"}, 1, 1, QStringLiteral("Foo"), {}, {}, "find", 1, 1, 0, 1, {}},
    {"case counts even with match case ticked", {"foo Foo"}, 1, 1, QStringLiteral("Foo"), {}, frMatchCase,
     "find", 5, 8, 5, 0, {}},
    {"cyrillic finds cyrillic, case counts", {"Мир, мир", "мир"}, 1, 1, QStringLiteral("мир"), {}, {},
     "^L ^L", 11, 14, 11, 0, {}},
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

    {"search bar: each letter typed searches from the top", {"f fo foo foo"}, 1, 1, {}, {}, {},
     "bar:f bar:fo bar:foo", 6, 9, 6, 0, {}},
    {"search bar: enter finds the next", {"f fo foo foo"}, 1, 1, {}, {}, {},
     "bar:f bar:fo bar:foo enter", 10, 13, 10, 0, {}},
    {"search bar after enter: a longer text at the last match is passed over", {"fo foo fox"}, 1, 1, {}, {}, {},
     "bar:fo enter bar:foo", 4, 6, 0, 1, {}},
    {"search bar after the beep starts at the top again", {"fo foo fox"}, 1, 1, {}, {}, {},
     "bar:fo enter bar:foo bar:foo", 4, 7, 4, 1, {}},
};

class FindReplaceTable : public testing::TestWithParam<Row> {};

TEST_P(FindReplaceTable, Presses)
{
    const Row& row = GetParam();
    Session session;
    session.Play(row);
    EXPECT_EQ(session.target.selStart, row.wantStart);
    EXPECT_EQ(session.target.selEnd, row.wantEnd);
    EXPECT_EQ(session.routines.findPos, row.findPos);
    EXPECT_EQ(session.beeps, row.beeps);
    EXPECT_EQ(session.target.text.toStdString(), Text(row.result.empty() ? row.lines : row.result).toStdString());
    EXPECT_EQ(session.target.edits, row.edits);
}

INSTANTIATE_TEST_SUITE_P(Rows, FindReplaceTable, testing::ValuesIn(kRows), [](const auto& info) {
    std::string name = info.param.name;
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
});

TEST(FindNext, Positions)
{
    const QString text = QStringLiteral("ab\r\nab");
    EXPECT_EQ(FindNext(text, u"ab", 1), 1);
    EXPECT_EQ(FindNext(text, u"ab", 2), 5);
    EXPECT_EQ(FindNext(text, u"ab", 0), 1);   // below 1 is the top
    EXPECT_EQ(FindNext(text, u"ab", 6), 0);
    EXPECT_EQ(FindNext(text, u"ab", 100), 0); // past the end
    EXPECT_EQ(FindNext(text, u"\nab", 1), 4); // line ends are text too
    EXPECT_EQ(FindNext(text, u"", 1), 0);
}

TEST(SearchPattern, PadsAndPassesThroughWindows1251)
{
    EXPECT_EQ(SearchPattern(QStringLiteral("ёж"), {}), QStringLiteral("ёж"));
    EXPECT_EQ(SearchPattern(QStringLiteral("ёж"), frWholeWord), QStringLiteral(" ёж "));
    EXPECT_TRUE(SearchPattern(QString(), frWholeWord).isNull());
    EXPECT_TRUE(SearchPattern(QStringLiteral("a\u2713"), {}).isNull());
    EXPECT_TRUE(SearchPattern(QStringLiteral("\U0001F600"), {}).isNull());
}

TEST(FindReplace, NoTargetBeeps)
{
    int beeps = 0;
    FindReplace routines([&] { ++beeps; });
    routines.findPos = 5;
    TFindOptions options = frFindNext;
    EXPECT_FALSE(routines.Find(nullptr, kFoo, options));
    routines.Replace(nullptr, kFoo, QStringLiteral("x"), options);
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(routines.findPos, 0);
}

} // namespace
