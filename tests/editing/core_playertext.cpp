// The player's text: which literals of a module the player reads, their words, and the counts
// of a game's words, characters, locations and jumps.
#include "editing/core/GameCounts.h"
#include "editing/core/PlayerText.h"
#include "editing/core/PlayerTextReading.h"
#include "editing/core/ProjectProblems.h"
#include "editing/core/ReferenceIndex.h"
#include "editing/core/SpellWords.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The player text of the lines, one "line:text" entry per run.
QStringList PlayerRuns(const QStringList& lines)
{
    // Each span is cut from the source line as it stands, so escapes show up undecoded, backslash
    // included.
    QStringList out;
    for (const TextSpan& span : PlayerTextSpans(lines))
        out << u"%1:%2"_s.arg(span.line).arg(lines[span.line].mid(span.column, span.length));
    return out;
}

} // namespace

TEST(PlayerText, WhichLiteralsThePlayerReads)
{
    // What counts is the argument's place in the call. btn and btnl give their second argument, as
    // the first is a target; input gives its first two and leaves out the default; p and pln give
    // every one. Pieces joined by ".." and values behind and/or still belong to the argument, but
    // a literal within an inner call, index or table does not. Empty runs are left out, so a long
    // string that opens at a line's end begins with the next line.
    struct Case {
        const char* name;
        QStringList lines;
        QStringList runs;
    } cases[] = {
        {"p with brackets", {u"p('Вы видите сундук')"_s}, {u"0:Вы видите сундук"_s}},
        {"pln, double quotes", {u"pln(\"Темно.\")"_s}, {u"0:Темно."_s}},
        {"p without brackets", {u"p 'Здесь темно'"_s}, {u"0:Здесь темно"_s}},
        {"p with a long string", {u"p [[Длинный текст]]"_s}, {u"0:Длинный текст"_s}},
        {"every argument of p", {u"p('раз', x, 'два')"_s}, {u"0:раз"_s, u"0:два"_s}},
        {"btn: the caption, not the target", {u"btn('сундук', 'Открыть')"_s}, {u"0:Открыть"_s}},
        {"btnl: the caption", {u"btnl(\"вход\", \"Назад\")"_s}, {u"0:Назад"_s}},
        {"btn without brackets: a target only", {u"btn 'сундук'"_s}, {}},
        {"proc: no text", {u"proc('сундук')"_s}, {}},
        {"input: caption and text, not the default", {u"input('Имя', 'Как вас зовут?', 'Вася')"_s},
         {u"0:Имя"_s, u"0:Как вас зовут?"_s}},
        {"each piece of a concatenation", {u"p('У вас ' .. n .. ' монет' .. \"!\")"_s},
         {u"0:У вас "_s, u"0: монет"_s, u"0:!"_s}},
        {"a call's argument inside is not text", {u"p(get('ключ'), lowercaseR('ТЕКСТ'), f'имя')"_s}, {}},
        {"a table or an index inside is not text", {u"p(t['ключ'], {'раз'})"_s}, {}},
        {"a value after and/or is text", {u"p(x and 'да' or 'нет')"_s}, {u"0:да"_s, u"0:нет"_s}},
        {"a comment is not text", {u"-- p('заметка')"_s, u"p('да') -- p('нет')"_s}, {u"1:да"_s}},
        {"a block comment across lines", {u"--[[ p('нет')"_s, u"p('нет') ]] p('да')"_s}, {u"1:да"_s}},
        {"a long string across lines, one run a line",
         {u"p [[первая"_s, u"вторая [[вложенная]]"_s, u"третья]] p('после')"_s},
         {u"0:первая"_s, u"1:вторая [[вложенная]]"_s, u"2:третья"_s, u"2:после"_s}},
        {"a line end right after [[ gives no run", {u"p [["_s, u"текст]]"_s}, {u"1:текст"_s}},
        {"a call across lines", {u"btn('вход',"_s, u"    'Назад')"_s}, {u"1:Назад"_s}},
        {"escapes do not end a string", {u"p('Он сказал \\'да\\'')"_s}, {u"0:Он сказал \\'да\\'"_s}},
        {"an open string ends at the line's end", {u"p('без конца"_s, u"p('дальше')"_s},
         {u"0:без конца"_s, u"1:дальше"_s}},
        {"location lines are not code", {u":it's"_s, u"p('текст')"_s}, {u"1:текст"_s}},
        {"a member or a declaration named p is no call",
         {u"t.p('нет') t:p('нет') function p(x) end"_s}, {}},
        {"strings of other code are not text", {u"x = 'строка' if a == 'b' then set('к', 'з') end"_s}, {}},
        {"an empty literal gives no run", {u"p('')"_s}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayerRuns(c.lines), c.runs) << c.name;
}

TEST(PlayerText, AStringCarriedOnByABackslashGoesOnAtTheNextLine)
{
    // The line after it is still the string, not code: its brackets and names call nothing.
    EXPECT_EQ(PlayerRuns({u"p('первая \\"_s, u"вторая', x) p('да')"_s}),
              (QStringList{u"0:первая \\"_s, u"1:вторая"_s, u"1:да"_s}));
    // Here the string is carried into the second line and closes at its first apostrophe, so "p("
    // is string text and there is no call.
    EXPECT_EQ(PlayerRuns({u"x = 'a \\"_s, u"p('нет')'"_s}), QStringList{});
}

TEST(SpellWords, SplitsAndSortsByAlphabet)
{
    struct Case {
        const char* name;
        QString text;
        QStringList words; // each "word/script": c Cyrillic, l Latin, m mixed or numeric
    } cases[] = {
        {"Russian words and punctuation", u"Вы видите сундук, ёлку!"_s, {u"Вы/c"_s, u"видите/c"_s, u"сундук/c"_s, u"ёлку/c"_s}},
        {"a hyphen and an apostrophe inside", u"кто-то don't - 'x'"_s, {u"кто-то/c"_s, u"don't/l"_s, u"x/l"_s}},
        {"numbers and mixed words", u"10 монет, R2D2 и ёжX"_s, {u"10/m"_s, u"монет/c"_s, u"R2D2/m"_s, u"и/c"_s, u"ёжX/m"_s}},
        {"escapes part words", u"раз\\nдва\\t\\123три"_s, {u"раз/c"_s, u"два/c"_s, u"три/c"_s}},
    };
    for (const Case& c : cases) {
        QStringList got;
        for (const Word& w : SplitWords(c.text)) {
            // Whatever is neither purely Cyrillic nor purely Latin becomes m: 10, R2D2 and ёжX
            // alike.
            const QChar script = w.script == WordScript::Cyrillic ? u'c' : w.script == WordScript::Latin ? u'l' : u'm';
            got << c.text.mid(w.column, w.length) + u'/' + script;
        }
        EXPECT_EQ(got, c.words) << c.name;
        // Counting must agree with splitting, as the two are separate calls.
        EXPECT_EQ(CountWords(c.text), c.words.size()) << c.name;
    }
}

TEST(GameCounts, WordsCharactersAndJumps)
{
    const std::vector<ModuleSource> modules = {
        {u"main.pua"_s,
         {u"-- заметка"_s, u":вход"_s, u"p 'Вы видите сундук'"_s, u"btn('сундук','Открыть')"_s, u":сундук"_s,
          u"p('Пусто.')"_s, u"btn('нигде', 'Туда')"_s, u":тайник"_s},
         true},
        {u"items.pua"_s, {u"function f()"_s, u"  p 'Из функции'"_s, u"  proc(x)"_s, u"end"_s}, false},
    };
    const ReferenceIndex index(modules);
    const std::vector<Problem> problems = FindProblems(index, [](const QString&) { return true; });
    // Filled completely before the addresses of its elements are passed to CountGame, since a
    // later push_back could move them. The order is that of the modules.
    std::vector<ModulePlayerText> texts;
    for (const ModuleSource& module : modules)
        texts.push_back(ReadPlayerText(module.lines, nullptr, KnownWords()));
    const GameCounts counts = CountGame(index, {&texts[0], &texts[1]}, problems);

    // The checks below index three locations, so a wrong number ends the test here.
    ASSERT_EQ(counts.locations.size(), 3u);
    // "Вы видите сундук" and "Открыть": 4 words; the comment and the target count nothing.
    EXPECT_EQ(counts.locations[0], (LocationCount{0, u"вход"_s, 1, {4, 16 + 7}}));
    // "Пусто." has 6 characters with its full stop and "Туда" has 4, one word each. The target
    // "нигде" is not counted.
    EXPECT_EQ(counts.locations[1], (LocationCount{0, u"сундук"_s, 4, {2, 6 + 4}}));
    EXPECT_EQ(counts.locations[2], (LocationCount{0, u"тайник"_s, 7, {0, 0}}));
    // The sum of the module's locations: 4 + 2 + 0 words and 23 + 10 + 0 characters.
    EXPECT_EQ(counts.modules[0], (TextCount{6, 33}));
    // Text in a function counts for its module and the game only.
    EXPECT_EQ(counts.modules[1], (TextCount{2, 10}));
    EXPECT_EQ(counts.total, (TextCount{8, 43}));
    EXPECT_EQ(counts.locationCount, 3);
    // The literal ones are the two btn targets, "сундук" and "нигде".
    EXPECT_EQ(counts.literalJumps, 2);
    // proc(x) takes its target from a variable, so it cannot be tied to a location.
    EXPECT_EQ(counts.dynamicJumps, 1);
    // "нигде" names no location of the game.
    EXPECT_EQ(counts.brokenJumps, 1);
    EXPECT_EQ(counts.unreachable, 1); // "тайник"
    EXPECT_EQ(counts.deadEnds, 1);    // "тайник" too: "сундук" jumps out, if nowhere
}

TEST(GameCounts, ReadingTimeAt180WordsAMinute)
{
    // Zero words and less than a minute are shown differently: 50 words at 180 a minute give "< 1
    // мин". 180 * 65 words take 65 minutes, shown as one hour and 05, with the minutes padded to
    // two digits.
    EXPECT_EQ(ReadingTime(0), u"0 мин"_s);
    EXPECT_EQ(ReadingTime(50), u"< 1 мин"_s);
    EXPECT_EQ(ReadingTime(180), u"1 мин"_s);
    EXPECT_EQ(ReadingTime(180 * 65), u"1 ч 05 мин"_s);
}
