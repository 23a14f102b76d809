// The game's variables: the get and set calls the index records, the project's variable
// rows and their problems, over snippets and the fixture project tests/data/vars
// (vars.xml, main.pua, garden.pua: Windows-1251 with CR LF).
#include "editing/core/ProjectCheck.h"
#include "editing/core/ProjectProblems.h"
#include "editing/core/ReferenceIndex.h"
#include "editing/core/VariableCompletion.h"
#include "editing/core/VariableIndex.h"
#include "workspace/core/ProjectFile.h"

#include "VarsFixture.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace Qt::StringLiterals;


namespace {

const QString kVars = QStringLiteral(KSALTA_SOURCE_DIR "/tests/data/vars/");

// Indexes the lines as one module and prints each recorded use as "get|set [name]
// line:column+length section". Lines and columns count from zero, and the length takes in both
// delimiters: in set('ключ', 1) the quote is at column 4 and 'ключ' is six characters, hence
// 0:4+6.
QStringList UseRows(const QStringList& lines)
{
    const ModuleIndex m = IndexModule(lines);
    QStringList rows;
    for (const VariableUse& use : m.variables)
        rows << u"%1 [%2] %3:%4+%5 s%6"_s.arg(use.access == VariableAccess::Read ? u"get"_s : u"set"_s, m.Name(use))
                    .arg(use.literal.line)
                    .arg(use.literal.column)
                    .arg(use.literal.length)
                    .arg(use.section);
    return rows;
}

TEST(IndexModule, VariableUses)
{
    struct Case {
        QStringList lines;
        QStringList rows;
    };
    // The name is printed unescaped while the length stays that of the source: 'a\'b' gives a'b
    // with length 6. An unfinished call such as set('a', still counts because its literal is
    // closed; get('open does not. The s1 row lies past a location line.
    const Case cases[] = {
        {{u"set('ключ', 1)"_s}, {u"set [ключ] 0:4+6 s0"_s}},
        {{u"if get(\"a\") then p(get [[b]]) end"_s}, {u"get [a] 0:7+3 s0"_s, u"get [b] 0:23+5 s0"_s}},
        {{u"x = get'a' == 1 and get [[b]]"_s}, {u"get [a] 0:7+3 s0"_s, u"get [b] 0:24+5 s0"_s}},
        {{u"p(get( 'a\\'b' ))"_s}, {u"get [a'b] 0:7+6 s0"_s}},
        // Inside a jump's call, read by tokens.
        {{u"btn('x', get('c'))"_s}, {u"get [c] 0:13+3 s0"_s}},
        {{u":сад"_s, u"set('a',"_s}, {u"set [a] 1:4+3 s1"_s}},
        // Not a literal name, a member, a declaration, comments and strings.
        {{u"get('a' .. n)"_s, u"get(n)"_s, u"obj.get('a')"_s, u"t:set('a', 1)"_s, u"function set('a')"_s,
          u"-- get('a')"_s, u"p 'get(\"a\")'"_s, u"get('open"_s, u"get([[go on"_s, u"]])"_s, u"mget('a')"_s},
         {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UseRows(c.lines), c.rows) << c.lines.join(u'\n').toStdString();
}

// The last argument is the limit. The pairs that expect 3 lie past the limit of 2; the comparison
// loop in the WrittenNames test needs just that much to reject a name.
TEST(EditDistance, CountsAndStopsPastTheLimit)
{
    EXPECT_EQ(EditDistance(u"ключ", u"ключ", 2), 0);
    EXPECT_EQ(EditDistance(u"кюч", u"ключ", 2), 1);
    // The common start is монет; then к becomes ы and и is dropped, two edits.
    EXPECT_EQ(EditDistance(u"монетки", u"монеты", 2), 2);
    EXPECT_EQ(EditDistance(u"зонт", u"счёт", 2), 3);
    EXPECT_EQ(EditDistance(u"", u"abc", 2), 3);
    EXPECT_EQ(EditDistance(u"ab", u"ba", 2), 2);
}


// Each row reads "name reads/writes module:line ...", sorted by name, with main.pua before
// garden.pua. Lines count from zero here, so main.pua:6 for счёт is the line that the check in the
// next test reports as 7.
TEST(Variables, FixtureRows)
{
    const ReferenceIndex index(VarsFixture());
    QStringList rows;
    for (const GameVariable& v : CollectVariables(index)) {
        QStringList uses;
        // A site is resolved through two positions, the module's and the use's in that module's
        // list, so it has meaning only with the index it was collected from.
        for (const VariableSite& site : v.uses)
            uses << u"%1:%2"_s.arg(index.ModuleName(site.module))
                        .arg(index.Module(site.module).variables[std::size_t(site.use)].literal.line);
        rows << u"%1 %2/%3 %4"_s.arg(v.name).arg(v.reads).arg(v.writes).arg(uses.join(u' '));
    }
    EXPECT_EQ(rows, (QStringList{
                        u"зонт 1/0 main.pua:17"_s,
                        u"ключ 1/1 main.pua:4 garden.pua:4"_s,
                        u"кюч 1/0 main.pua:14"_s,
                        u"монетки 1/0 main.pua:16"_s,
                        u"монеты 1/1 main.pua:5 main.pua:15"_s,
                        u"пароль 0/1 garden.pua:6"_s,
                        u"счёт 0/1 main.pua:6"_s,
                    }));
}

// Reading without setting is a warning, setting without reading only information; ключ and монеты
// have both and bring no line. The lines follow the modules and their line numbers, not the names.
// A suggestion needs a set name near enough: кюч is one edit from ключ, while зонт is three from
// счёт and gets none.
TEST(Variables, ProblemsInTheCheck)
{
    const CheckResult result = CheckProjectLines(kVars + u"vars.xml"_s);
    QStringList variableLines;
    // Keeps the variable problems alone and cuts the start of the path, which depends on where the
    // sources lie.
    for (const QString& line : result.lines)
        if (line.contains(u"Переменная"_s))
            variableLines << line.mid(line.indexOf(u"vars/"_s));
    EXPECT_EQ(variableLines,
              (QStringList{
                  u"vars/main.pua:7: сведения: Переменная \"счёт\" задаётся, но нигде не читается"_s,
                  u"vars/main.pua:15: предупреждение: Переменная \"кюч\" читается, но нигде не задаётся — возможно \"ключ\""_s,
                  u"vars/main.pua:17: предупреждение: Переменная \"монетки\" читается, но нигде не задаётся — возможно "
                  u"\"монеты\""_s,
                  u"vars/main.pua:18: предупреждение: Переменная \"зонт\" читается, но нигде не задаётся"_s,
                  u"vars/garden.pua:7: сведения: Переменная \"пароль\" задаётся, но нигде не читается"_s,
              }));
}

// The near-name index finds what comparing with every written name finds: the nearest within
// the distance the name's length allows, the first by name among equally near ones.
TEST(WrittenNames, FindsWhatAComparisonWithEveryNameFinds)
{
    std::vector<GameVariable> variables;
    const QStringList written{u"ключ"_s, u"клюв"_s, u"ab"_s, u"x"_s, u"монеты"_s, u"колокола"_s, u"сумочка"_s,
                              u"abcdef"_s, u"abcxyz"_s, u"фонарь"_s, u"фонари"_s, u"zz"_s};
    for (const QString& name : written)
        variables.push_back({name, 0, 1, {}});
    variables.push_back({u"кюч2"_s, 1, 0, {}}); // read only: never suggested
    // The loop below keeps the first of equally near names, which is the first by name only in a
    // sorted list: фонарк is one edit from both фонари and фонарь, and фонари sorts first.
    std::sort(variables.begin(), variables.end(),
              [](const GameVariable& a, const GameVariable& b) { return a.name < b.name; });
    const auto brute = [&](const QString& name) {
        const int limit = SuggestionDistance(name.size());
        // One more than the limit, so that the strict comparison below rejects names past the
        // limit and, on a tie, keeps the one found earlier.
        int best = limit + 1;
        QString nearest;
        for (const GameVariable& v : variables)
            if (v.writes > 0 && v.name != name)
                if (const int d = EditDistance(name, v.name, limit); d < best) {
                    best = d;
                    nearest = v.name;
                }
        return nearest;
    };
    const WrittenNames index(variables);
    const QStringList asked{u"кюч"_s,   u"клю"_s,    u"ключи"_s,  u"y"_s,      u"ac"_s,     u"монетки"_s,
                            u"колоко"_s, u"сумка"_s, u"abcde"_s,  u"abxdef"_s, u"abcxyzzz"_s, u"фонар"_s,
                            u"фанарь"_s, u"ключ"_s,  u"кюч2"_s,   u"лкюч"_s,   u"zzz"_s,    u""_s};
    // The expected value uses the same SuggestionDistance, so this loop holds for whatever limits
    // that function gives; the fixed cases after it pin the limits themselves.
    for (const QString& name : asked)
        EXPECT_EQ(index.Nearest(name), brute(name)) << name.toStdString();
    // Within the limits of the name's length, and the first by name when two are as near.
    EXPECT_EQ(index.Nearest(u"колоко"), u"колокола"_s);  // two insertions, six letters
    EXPECT_EQ(index.Nearest(u"сумка"), QString());        // two edits, five letters
    EXPECT_EQ(index.Nearest(u"фонарк"), u"фонари"_s);     // фонари and фонарь are both one off
    // x is one edit away, but a name of one letter is allowed none.
    EXPECT_EQ(index.Nearest(u"y"), QString());
}

TEST(Variables, TheProblemUnderlinesTheLiteral)
{
    // In p(get('abc')) the opening quote is at column 6 and the literal is five characters with
    // its quotes, hence the span {0, 6, 5} below.
    const ReferenceIndex index(std::vector<ModuleSource>{{u"m.pua"_s, {u"p(get('abc'))"_s, u"set('abd', 1)"_s}, true}});
    const std::vector<Problem> problems = FindProblems(index, [](const QString&) { return true; });
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].kind, ProblemKind::UnsetVariable);
    EXPECT_EQ(problems[0].span, (TextSpan{0, 6, 5}));
    EXPECT_EQ(ProblemMessage(problems[0], 0), u"Переменная \"abc\" читается, но нигде не задаётся — возможно \"abd\""_s);
    EXPECT_EQ(problems[1].kind, ProblemKind::UnreadVariable);
    EXPECT_EQ(problems[1].level, ProblemLevel::Information);
    EXPECT_EQ(problems[1].span, (TextSpan{1, 4, 5}));
}

} // namespace

// Where Ctrl+Space offers the variables: inside the quotes of a get or set call's first
// argument. The caret is where "|" stands; -1: not there.
TEST(VariableCompletion, WhereTheNameStarts)
{
    struct Case {
        const char16_t* line;
        int start;
    };
    // The start is the zero-based column just after the opening quote: in if get('кл the quote is
    // at 7, so 8. What stands inside a finished string does not count: the dashes in '--' begin no
    // comment and the apostrophe in "it's" opens nothing.
    const Case cases[] = {
        {u"if get('кл|", 8},       {u"set(\"x|", 5},          {u"get 'a|", 5},
        {u"  set ( 'ab|", 9},       {u"x = get('|", 9},        {u"get('a', 'b|", -1},
        {u"t.get('a|", -1},         {u"t:set('a|", -1},        {u"forget('a|", -1},
        {u"-- get('a|", -1},        {u"p 'x' -- set('a|", -1}, {u"get('a') + b|", -1},
        {u"btn('a|", -1},           {u"get(a|", -1},           {u"|", -1},
        // Only a quote that opens a string of the code: never inside another string.
        {u"p \"see get('x|", -1},   {u"p [[get('x|", -1},      {u"\tget('a|", 6},
        {u"p('--') get('a|", 13},   {u"p \"it's\" set('k|", 14}, {u"x = a-b get('c|", 13},
        {u"get('it\\'s|", 5},
    };
    for (const Case& c : cases) {
        QString line = QString::fromUtf16(c.line);
        const int caret = int(line.indexOf(u'|'));
        line.remove(caret, 1);
        const std::optional<int> start = VariableNameStart(line, caret);
        EXPECT_EQ(start.value_or(-1), c.start) << line.toStdString();
    }
}

// Where Ctrl+Space offers the locations: the first argument of a jump, or a literal compared
// with a location variable.
TEST(VariableCompletion, WhereALocationsNameStarts)
{
    struct Case {
        const char16_t* line;
        int start;
    };
    const Case cases[] = {
        {u"btn('ку|", 5},            {u"btnl(\"a|", 6},          {u"proc 'a|", 6},
        {u"if current_loc == '|", 19}, {u"x = previous_loc ~= \"a|", 21},
        {u"btn('a', 'Наза|", -1},    {u"obj.btn('a|", -1},       {u"mybtn('a|", -1},
        {u"t.current_loc == 'a|", -1}, {u"p 'btn(\"a|", -1},     {u"-- btn('a|", -1},
        {u"x == 'a|", -1},           {u"get('a|", -1},
    };
    for (const Case& c : cases) {
        QString line = QString::fromUtf16(c.line);
        const int caret = int(line.indexOf(u'|'));
        line.remove(caret, 1);
        const LiteralAtCaret at = LiteralBeforeCaret(line, caret);
        // A literal can be found for another slot than a location; here that counts as not there.
        EXPECT_EQ(at.slot == LiteralSlot::Location ? at.start : -1, c.start) << line.toStdString();
    }
}

TEST(VariableCompletion, OfferedNamesPutTheSetOnesFirstAndLeaveOutTheOnlyRead)
{
    // The set names come first, sorted, and был_в_саду follows them instead of standing second. No
    // literal set names it; what tells it from the left-out кюч is the call that builds a name
    // beginning with был_в_.
    const std::vector<ModuleSource> modules{
        {u"main.pua"_s,
         {u":старт"_s, u"set('ключ', 1)"_s, u"if get('кюч') then set('азбука', 2) end"_s,
          u"set('был_в_' .. current_loc, true)"_s, u"p(get('был_в_саду'), get('ключ'))"_s},
         true},
        {u"b.pua"_s, {u":сад"_s, u":старт"_s}, false},
    };
    EXPECT_EQ(OfferedVariableNames(modules), (QStringList{u"азбука"_s, u"ключ"_s, u"был_в_саду"_s}));
    EXPECT_EQ(ProjectLocationNames(modules), (QStringList{u"сад"_s, u"старт"_s}));
}

TEST(VariableCompletion, ProjectNamesAreSortedAndOnce)
{
    // Unlike the offered list, this one keeps a name that is only read, азбука. ключ is used twice
    // and listed once, and the call in the comment adds nothing.
    const std::vector<ModuleSource> modules{
        {u"main.pua"_s, {u":старт"_s, u"set('ключ', 1)"_s, u"if get('ключ') then set('монеты', 2) end"_s}, true},
        {u"b.pua"_s, {u"p(get('азбука'))"_s, u"-- set('нет', 1)"_s}, false},
    };
    EXPECT_EQ(ProjectVariableNames(modules), (QStringList{u"азбука"_s, u"ключ"_s, u"монеты"_s}));
}
