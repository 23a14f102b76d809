// The reference index, the project's problems and the command line's check: tables over
// snippets of code and over the fixture project tests/data/links (links.xml, main.pua,
// items.pua, rooms.pua: Windows-1251 with CR LF).
#include "editing/core/ProjectCheck.h"
#include "editing/core/ProjectProblems.h"
#include "editing/core/ReferenceIndex.h"
#include "workspace/core/ProjectFile.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>

#include <ostream>
#include <thread>

using namespace Qt::StringLiterals;


namespace {

// The trailing slash lets a file name be appended directly. KSALTA_SOURCE_DIR has to be a string
// literal, since it is joined to the path by literal concatenation.
const QString kLinks = QStringLiteral(KSALTA_SOURCE_DIR "/tests/data/links/");

QString SpanText(const TextSpan& span)
{
    // Line and column count from 0, and the span of a literal includes its quotes: in btn('двор')
    // the target is 0:4+6, four letters and two quotes after the four characters of "btn(".
    return u"%1:%2+%3"_s.arg(span.line).arg(span.column).arg(span.length);
}

// Every row of a module's index, one line each, in a fixed order.
QStringList Rows(const ModuleIndex& m)
{
    // The rows are grouped by kind, not by place in the module, so a test that compares a whole
    // module has to list locations first and built-ins last. The number after "s" is the section
    // that holds the entry.
    QStringList rows;
    // Entries are turned into text through the module that owns them, by its Name, Text and
    // Target, so an entry must be printed with its own module.
    for (const LocationDef& l : m.locations)
        rows << u"location %1 %2 s%3"_s.arg(m.Name(l), SpanText(l.span)).arg(l.section);
    // Three texts are shown because they differ for members: t.m = function(a, b) gives the
    // signature "t.m(a,b)", the name "t" and the call name "t.m".
    for (const FunctionDef& f : m.functions)
        rows << u"function %1 / %2 / %3 %4 s%5"_s.arg(m.Text(f.signature), m.Text(f.name), m.Text(f.callName),
                                                       SpanText(f.span))
                    .arg(f.section);
    // The caption is printed only when there is a literal one. A call without a caption and one
    // whose caption is an expression therefore give the same row.
    for (const LiteralJump& j : m.jumps)
        rows << u"jump %1 [%2] %3%4 s%5"_s
                    .arg(JumpCallText(j.call), m.Target(j), SpanText(j.literal),
                         j.hasCaption ? u" «"_s + m.Text(j.caption).toString() + u"»"_s : QString())
                    .arg(j.section);
    // The prefix is the literal that the computed name starts with. Without one the row ends after
    // the argument's span, which keeps "no prefix" apart from an empty prefix in brackets.
    for (const DynamicJump& j : m.dynamicJumps)
        rows << u"dynamic %1 %2%3 s%4"_s
                    .arg(JumpCallText(j.call), SpanText(j.argument),
                         j.hasPrefix ? u" prefix [%1]"_s.arg(m.Text(j.prefix)) : QString())
                    .arg(j.section);
    for (const Mention& k : m.mentions)
        rows << u"mention %1 %2 [%3] %4 s%5"_s
                    .arg(LocationVariableText(k.variable), k.equal ? u"=="_s : u"~="_s, m.Target(k),
                         SpanText(k.literal))
                    .arg(k.section);
    for (const Include& i : m.includes)
        rows << u"include [%1] %2 s%3"_s.arg(m.Text(i.file), SpanText(i.literal)).arg(i.section);
    // A call holds an index into callNames instead of the name itself, so a name used in several
    // sections is looked up in one shared list.
    for (const CallUse& c : m.calls)
        rows << u"calls s%1 %2"_s.arg(c.section).arg(m.Text(m.callNames[std::size_t(c.name)]));
    // The built-ins a section calls are a bit mask: bit b stands for kBuiltinCalls[b]. The rows
    // follow the order of that table and not of the calls, so set('x', get('y')) lists get before
    // set. The shift works on an unsigned, so the table has to fit into its bits.
    for (std::size_t s = 0; s < m.sections.size(); ++s)
        for (std::size_t b = 0; b < std::size(kBuiltinCalls); ++b)
            if (m.sections[s].builtins & (1u << b))
                rows << u"builtin s%1 %2"_s.arg(s).arg(QStringView(kBuiltinCalls[b]));
    return rows;
}

// Shortcut for snippets: indexes the lines and prints the result, for tests that need nothing else
// from the index.
QStringList Rows(const QStringList& lines)
{
    return Rows(IndexModule(lines));
}

// The rows of one kind ("jump", "dynamic", ...).
QStringList RowsOf(const QStringList& rows, const QString& kind)
{
    // The blank added to the kind makes the whole first word of a row count, not just its
    // beginning. The order of the rows is kept, since the tests compare lists.
    QStringList out;
    for (const QString& row : rows)
        if (row.startsWith(kind + u' '))
            out << row;
    return out;
}

// ---------------------------------------------------------------------------------------------
// Snippets

struct SnippetCase {
    const char* name;
    QStringList lines;
    QString kind; // the rows compared: "jump", "dynamic", "mention", "include", "calls", ...
    // An empty list is a claim too: the snippet must give no row of that kind.
    QStringList rows;
};

TEST(IndexModule, Jumps)
{
    // Spans are measured in the source as written, while targets and captions are decoded: 'it\'s'
    // covers seven characters but gives the four of it's, and \065 is a decimal escape, the letter
    // A. An unfinished call must still give its jump and must not swallow the next line. Strings
    // and comments are passed over with their own ends, so a btn inside them is no jump and one
    // right after them is: in the nested long brackets only the second ]] closes, which puts 'c'
    // at column 41.
    const SnippetCase cases[] = {
        {"btn with a caption", {u"btn('двор', 'Во двор')"_s}, u"jump"_s, {u"jump btn [двор] 0:4+6 «Во двор» s0"_s}},
        {"double quotes, btnl", {u"btnl(\"сад\", \"В сад\")"_s}, u"jump"_s, {u"jump btnl [сад] 0:5+5 «В сад» s0"_s}},
        {"proc has no caption", {u"proc('кухня', 'x')"_s}, u"jump"_s, {u"jump proc [кухня] 0:5+7 s0"_s}},
        {"a long string", {u"proc [[кухня]]"_s}, u"jump"_s, {u"jump proc [кухня] 0:5+9 s0"_s}},
        {"a string without parentheses", {u"btn 'a'"_s}, u"jump"_s, {u"jump btn [a] 0:4+3 s0"_s}},
        {"blanks before the parenthesis", {u"btn  ( 'a' , 'b' )"_s}, u"jump"_s, {u"jump btn [a] 0:7+3 «b» s0"_s}},
        {"escapes are decoded", {u"btn('it\\'s', \"a\\\"b\\065\\n\")"_s}, u"jump"_s,
         {u"jump btn [it's] 0:4+7 «a\"bA\n» s0"_s}},
        {"a caption that is no literal", {u"btn('a', caption)"_s}, u"jump"_s, {u"jump btn [a] 0:4+3 s0"_s}},
        {"a caption in parts", {u"btn('a', 'b' .. n)"_s}, u"jump"_s, {u"jump btn [a] 0:4+3 s0"_s}},
        {"across lines", {u"btn("_s, u"  'конец',"_s, u"  'К концу')"_s}, u"jump"_s,
         {u"jump btn [конец] 1:2+7 «К концу» s0"_s}},
        {"still being typed", {u"btn('сундукк'"_s}, u"jump"_s, {u"jump btn [сундукк] 0:4+9 s0"_s}},
        {"typed, the next line starts anew", {u"btn('a'"_s, u"btn('b')"_s}, u"jump"_s,
         {u"jump btn [a] 0:4+3 s0"_s, u"jump btn [b] 1:4+3 s0"_s}},
        {"two on a line", {u"btn('a') btn('b', 'c')"_s}, u"jump"_s,
         {u"jump btn [a] 0:4+3 s0"_s, u"jump btn [b] 0:13+3 «c» s0"_s}},
        {"nested in an argument", {u"p(proc('a'))"_s}, u"jump"_s, {u"jump proc [a] 0:7+3 s0"_s}},
        {"an empty target", {u"btn('')"_s}, u"jump"_s, {u"jump btn [] 0:4+2 s0"_s}},
        {"not a member", {u"obj.btn('a') obj:btn('b') obj . btn('c')"_s}, u"jump"_s, {}},
        {"not a longer name", {u"mybtn('a') btn_x('b') btnl2('c')"_s}, u"jump"_s, {}},
        {"not a declaration", {u"function btn(a) end"_s}, u"jump"_s, {}},
        {"not in a comment", {u"-- btn('a')"_s}, u"jump"_s, {}},
        {"not in a block comment, but after it", {u"--[[ btn('a') ]] btn('b')"_s}, u"jump"_s,
         {u"jump btn [b] 0:21+3 s0"_s}},
        {"a block comment across lines", {u"p 1 --[[ btn('a')"_s, u"btn('b')"_s, u"]] btn('c')"_s}, u"jump"_s,
         {u"jump btn [c] 2:7+3 s0"_s}},
        {"not in a string", {u"p 'btn(\"a\")' p \"proc('b')\""_s}, u"jump"_s, {}},
        {"an apostrophe in double quotes", {u"p \"it's\" btn('a')"_s}, u"jump"_s, {u"jump btn [a] 0:13+3 s0"_s}},
        {"an escaped quote ends no string", {u"p 'a\\' btn(\"x\")' btn('b')"_s}, u"jump"_s,
         {u"jump btn [b] 0:21+3 s0"_s}},
        {"not in a long string; long brackets nest (Lua 5.0)", {u"x = [[ btn('a') [[ in ]] btn('b') ]] btn('c')"_s},
         u"jump"_s, {u"jump btn [c] 0:41+3 s0"_s}},
        {"a long string across lines", {u"p [[ btn('a')"_s, u"btn('b') ]] btn('c')"_s}, u"jump"_s,
         {u"jump btn [c] 1:16+3 s0"_s}},
        {"a string left open ends with its line", {u"p 'open"_s, u"btn('a')"_s}, u"jump"_s,
         {u"jump btn [a] 1:4+3 s0"_s}},
        {"the highlighter's end of a comment is no end here", {u"-- ]] btn('a')"_s}, u"jump"_s, {}},
    };
    // The name goes into the message because the cases share one line of code. EXPECT lets the
    // remaining cases run after a failure.
    for (const SnippetCase& c : cases)
        EXPECT_EQ(RowsOf(Rows(c.lines), c.kind), c.rows) << c.name;
}

TEST(IndexModule, DynamicJumps)
{
    // The span covers the whole first argument: 'комната' .. n is 9 + 4 + 1 = 14 characters. With
    // no argument there is nothing to mark and the call's name is used, 0:0+3. An argument that
    // runs over several lines is marked up to the end of its first line, so "a +" gives three
    // characters. A literal counts as a prefix only when the expression starts with it and goes on
    // with a concatenation.
    const SnippetCase cases[] = {
        {"a variable", {u"btn(куда, 'Бежать')"_s}, u"dynamic"_s, {u"dynamic btn 0:4+4 s0"_s}},
        {"a call", {u"proc(выбор(1, 2))"_s}, u"dynamic"_s, {u"dynamic proc 0:5+11 s0"_s}},
        {"a prefix", {u"btn('комната' .. n, 'Дальше')"_s}, u"dynamic"_s,
         {u"dynamic btn 0:4+14 prefix [комната] s0"_s}},
        {"a literal after a name", {u"btn(n .. 'x')"_s}, u"dynamic"_s, {u"dynamic btn 0:4+8 s0"_s}},
        {"a literal in an expression", {u"btn('a' or 'b')"_s}, u"dynamic"_s, {u"dynamic btn 0:4+10 s0"_s}},
        {"no argument", {u"btn()"_s}, u"dynamic"_s, {u"dynamic btn 0:0+3 s0"_s}},
        {"a table", {u"btn{'a'} p 'x'"_s}, u"dynamic"_s, {u"dynamic btn 0:3+5 s0"_s}},
        {"an argument going on to the next line", {u"btn(a +"_s, u"  b)"_s}, u"dynamic"_s,
         {u"dynamic btn 0:4+3 s0"_s}},
        {"an include with a name is nothing", {u"include(name)"_s}, u"dynamic"_s, {}},
    };
    for (const SnippetCase& c : cases) {
        const QStringList rows = Rows(c.lines);
        EXPECT_EQ(RowsOf(rows, c.kind), c.rows) << c.name;
        // A call is either a literal jump or a dynamic one. Checking both kinds catches a literal
        // inside an expression, such as 'a' or 'b', being taken for the target.
        EXPECT_EQ(RowsOf(rows, u"jump"_s), QStringList()) << c.name;
    }
}

TEST(IndexModule, MentionsIncludesAndCalls)
{
    // A mention is one of four variables compared with a lone literal by == or ~=. In Lua the ..
    // operator binds tighter than ==, so current_loc == 'a' .. n compares with a computed name and
    // gives nothing. The path 'lib\\x.pua' has twelve characters in the source, quotes included,
    // though its decoded form has one backslash. Calls may lack parentheses, as in obj:go 'x' and
    // make{1}, while "if (x)" must not look like a call.
    const SnippetCase cases[] = {
        {"variable first", {u"if current_loc == 'сад' then end"_s}, u"mention"_s,
         {u"mention current_loc == [сад] 0:18+5 s0"_s}},
        {"literal first, not equal", {u"if 'двор' ~= previous_loc then end"_s}, u"mention"_s,
         {u"mention previous_loc ~= [двор] 0:3+6 s0"_s}},
        {"the four variables",
         {u"a = before_loc == 'a' or after_loc == \"b\""_s, u"c = [[c]] == current_loc"_s}, u"mention"_s,
         {u"mention before_loc == [a] 0:18+3 s0"_s, u"mention after_loc == [b] 0:38+3 s0"_s,
          u"mention current_loc == [c] 1:4+5 s0"_s}},
        {"a concatenation is no mention",
         {u"x = current_loc == 'a' .. n"_s, u"y = n .. 'b' == current_loc"_s, u"z = 'c' == current_loc .. n"_s},
         u"mention"_s, {}},
        {"a member is no mention", {u"x = game.current_loc == 'a'"_s}, u"mention"_s, {}},
        {"other comparisons are none", {u"x = current_loc < 'a' or current_loc == b"_s}, u"mention"_s, {}},
        {"in a comment is none", {u"-- if current_loc == 'a'"_s}, u"mention"_s, {}},
        {"includes", {u"include('items.pua')"_s, u"include \"rooms.pua\""_s, u"include(name)"_s}, u"include"_s,
         {u"include [items.pua] 0:8+11 s0"_s, u"include [rooms.pua] 1:8+11 s0"_s}},
        {"an include's path keeps its backslash", {u"include('lib\\\\x.pua')"_s}, u"include"_s,
         {u"include [lib\\x.pua] 0:8+12 s0"_s}},
        {"calls by name, once per section",
         {u"осмотреться() осмотреться()"_s, u"t.m(1) obj:go 'x' make{1}"_s, u"if (x) then end"_s}, u"calls"_s,
         {u"calls s0 осмотреться"_s, u"calls s0 t.m"_s, u"calls s0 obj:go"_s, u"calls s0 make"_s}},
        {"the frequent built-ins are bits", {u"p 'a' pln('b') set('x', get('y'))"_s}, u"builtin"_s,
         {u"builtin s0 p"_s, u"builtin s0 pln"_s, u"builtin s0 get"_s, u"builtin s0 set"_s}},
        {"a declaration calls nothing", {u"function f(a) end"_s, u"local function g() end"_s}, u"calls"_s, {}},
    };
    for (const SnippetCase& c : cases)
        EXPECT_EQ(RowsOf(Rows(c.lines), c.kind), c.rows) << c.name;
}

TEST(IndexModule, SectionsFollowTheOutline)
{
    // A line that starts a location is recognised line by line, even within a block comment, but
    // the comment itself goes on across it. That is why :old opens a section and btn('gone') below
    // it still gives no jump. The numbers beside the lines are those used in the expected spans
    // and sections.
    const QStringList module = {
        u"include('a.pua')"_s,        // 0: the preamble
        u":it's"_s,                   // 1: no string opens here
        u"btn('x')"_s,                // 2
        u"function f(a)"_s,           // 3
        u"  proc('y')"_s,             // 4
        u"end"_s,                     // 5
        u"--[["_s,                    // 6
        u":old"_s,                    // 7: a location by the outline's rule, inside a comment
        u"btn('gone')"_s,             // 8: still in the comment
        u"]]"_s,                      // 9
        u"  : spaced  "_s,            // 10
        u"btn('z')"_s,                // 11
    };
    // A location's name keeps the blank after the colon and loses the ones at the line's end: "  :
    // spaced  " gives the name " spaced" and the span 2+8, from the colon to the last letter.
    const QStringList expected = {
        u"location it's 1:0+5 s1"_s,
        u"location old 7:0+4 s3"_s,
        u"location  spaced 10:2+8 s4"_s,
        u"function f(a) / f / f 3:0+13 s2"_s,
        u"jump btn [x] 2:4+3 s1"_s,
        u"jump proc [y] 4:7+3 s2"_s,
        u"jump btn [z] 11:4+3 s4"_s,
        u"include [a.pua] 0:8+7 s0"_s,
    };
    EXPECT_EQ(Rows(module), expected);
    const ModuleIndex index = IndexModule(module);
    // The sections are read by index below, so a wrong count has to stop the test here.
    ASSERT_EQ(index.sections.size(), 5u);
    // The last two numbers are the lines from and up to, the second one not included. The -1 says
    // that the preamble belongs to no location.
    EXPECT_EQ(index.sections[0], (Section{Section::Preamble, 0, -1, 0, 1}));
    EXPECT_EQ(index.sections[1], (Section{Section::Location, 0, 0, 1, 3}));
    // The function ends at its "end"; the lines after it belong to the location again.
    EXPECT_EQ(index.sections[2], (Section{Section::Function, 0, 0, 3, 7, 5, 1}));
    EXPECT_EQ(index.sections[3], (Section{Section::Location, 0, 1, 7, 10}));
    EXPECT_EQ(index.sections[4], (Section{Section::Location, 0, 2, 10, 12}));
}

TEST(IndexModule, FunctionFormsAndWhereTheirBodiesEnd)
{
    // To find a function's own "end" the blocks inside it have to be counted: if and while close
    // with an "end" of their own, repeat closes with until. A miscount in f or t.m would move the
    // jumps after them to another section. The last line holds "function" only as the start of a
    // longer name, so it declares nothing.
    const QStringList module = {
        u":a"_s,                                  // 0
        u"local function f(x)"_s,                 // 1
        u"  if x then btn('in_f') end"_s,         // 2
        u"end"_s,                                 // 3
        u"btn('after_f')"_s,                      // 4: a's again
        u"g = function() btn('in_g') end"_s,      // 5
        u"t.m = function(a, b)"_s,                // 6
        u"  repeat x = x - 1 until x == 0"_s,     // 7
        u"  while x do p(x) end"_s,               // 8
        u"end btn('same_line')"_s,                // 9: the end's own line stays the function's
        u"local h = function() end"_s,            // 10
        u"function t:n()"_s,                      // 11: no end before the next declaration
        u"btn('in_n')"_s,                         // 12
        u"x = 1; y == function_z"_s,              // 13
    };
    // The location a has section 1 and the functions 2 to 6, in the order of their declarations.
    const QStringList rows = Rows(module);
    EXPECT_EQ(RowsOf(rows, u"function"_s),
              (QStringList{u"function f(x) / f / f 1:0+19 s2"_s, u"function g() / g / g 5:0+30 s3"_s,
                           u"function t.m(a,b) / t / t.m 6:0+20 s4"_s, u"function h() / h / h 10:0+24 s5"_s,
                           u"function t:n() / t / t:n 11:0+14 s6"_s}));
    // After the end of f the jump to after_f is back in section 1, that of a. The jump to
    // same_line stays with t.m, since a section is made of whole lines. in_n belongs to t:n
    // because no "end" closes that function.
    EXPECT_EQ(RowsOf(rows, u"jump"_s),
              (QStringList{u"jump btn [in_f] 2:16+6 s2"_s, u"jump btn [after_f] 4:4+9 s1"_s,
                           u"jump btn [in_g] 5:19+6 s3"_s, u"jump btn [same_line] 9:8+11 s4"_s,
                           u"jump btn [in_n] 12:4+6 s6"_s}));
}

TEST(IndexModule, JumpsToWhereThePlayerHasBeenAndComputedNames)
{
    // Three lines mix bare variables, members, concatenations and plain names, so that the lists
    // checked below depend on telling these forms apart.
    const ModuleIndex index = IndexModule({u"btn(previous_loc, 'Назад') btn(current_loc) proc(after_loc .. 'x')"_s,
                                           u"btn(t.previous_loc) set('был_в_' .. current_loc, 1) set(имя, 2)"_s,
                                           u"get('a' .. b) set('c', 1)"_s});
    std::vector<bool> history;
    for (const DynamicJump& jump : index.dynamicJumps)
        history.push_back(jump.history);
    // The flag is set for a bare previous_loc or current_loc. It is not set for after_loc .. 'x',
    // which makes up a new name, nor for t.previous_loc, which is a member and not the variable.
    EXPECT_EQ(history, (std::vector<bool>{true, true, false, false}));
    QStringList computed;
    // The name printed is the literal start of the computed one and is empty when there is none:
    // set(имя, 2) gives [] with the span of имя itself, so the place can still be shown.
    for (const VariableUse& use : index.computedVariables)
        computed << u"%1 [%2] %3"_s.arg(use.access == VariableAccess::Write ? u"set"_s : u"get"_s, index.Name(use),
                                         SpanText(use.literal));
    EXPECT_EQ(computed, (QStringList{u"set [был_в_] 1:24+8"_s, u"set [] 1:56+3"_s, u"get [a] 2:4+3"_s}));
    // The names given in full are kept apart from the computed ones. Of the four set and get
    // calls, set('c', 1) alone belongs here.
    ASSERT_EQ(index.variables.size(), 1u);
    EXPECT_EQ(index.Name(index.variables[0]), u"c");
}

TEST(IndexModule, AnEmptyModuleHasItsPreambleOnly)
{
    // Section 0 exists even without lines, so code that reads the preamble's section needs no
    // check for an empty module.
    const ModuleIndex index = IndexModule({});
    ASSERT_EQ(index.sections.size(), 1u);
    EXPECT_TRUE(index.jumps.empty());
    EXPECT_TRUE(index.locations.empty());
}

// ---------------------------------------------------------------------------------------------
// The fixture project

QStringList ReadModule(const QString& name)
{
    // A file that can't be read is reported with its reason and replaced by an empty module.
    // ASSERT can't be used here, because it returns without a value and this function has to
    // return one.
    QString error;
    const std::optional<QStringList> lines = ReadTextFile(kLinks + name, &error);
    if (!lines)
        ADD_FAILURE() << error.toStdString();
    return lines.value_or(QStringList());
}

std::vector<ModuleSource> Fixture()
{
    // The order gives the module numbers used by the tests below: 0 for main.pua, 1 for items.pua,
    // 2 for rooms.pua. The flag marks the main file, where the search for the start location
    // begins.
    return {{u"main.pua"_s, ReadModule(u"main.pua"_s), true},
            {u"items.pua"_s, ReadModule(u"items.pua"_s), false},
            {u"rooms.pua"_s, ReadModule(u"rooms.pua"_s), false}};
}

TEST(Fixture, IsWindows1251WithCrLf)
{
    // The fixture stands for files in their real encoding, and an editor or a version control tool
    // could convert them unnoticed. The check works on raw bytes, as decoded text would hide the
    // difference.
    for (const char* name : {"links.xml", "main.pua", "items.pua", "rooms.pua"}) {
        QFile file(kLinks + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QByteArray bytes = file.readAll();
        // Equal counts mean that no LF stands without a CR before it.
        EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n')) << name << ": every line ends with CR LF";
        EXPECT_TRUE(bytes.endsWith("\r\n")) << name;
        // In UTF-8 the byte D0 begins Cyrillic capitals and many of the small letters. In
        // Windows-1251 it is the capital Р, so that letter must stay out of the fixture.
        EXPECT_FALSE(bytes.contains("\xd0")) << name << ": no UTF-8 Cyrillic";
    }
    QFile main(kLinks + u"main.pua"_s);
    ASSERT_TRUE(main.open(QIODevice::ReadOnly));
    // The four bytes are the word вход, one byte a letter. The line ends around them make sure
    // that the location's line has nothing else on it.
    EXPECT_TRUE(main.readAll().contains("\r\n:\xe2\xf5\xee\xe4\r\n")) << "\":вход\" in Windows-1251";
}

TEST(Fixture, IndexRows)
{
    const ReferenceIndex index(Fixture());
    ASSERT_EQ(index.ModuleCount(), 3);
    // Targets are kept exactly as written, even when no location matches: [Кухня], [сундукк] and
    // [сад ] with its blank are what the problems are later found from. The dynamic jump has the
    // span 4+18 for 'комната' .. номер, 9 + 4 + 5 characters. The path with two dots takes 15
    // characters in the source, where its backslash is written twice.
    const QStringList main = {
        u"location вход 9:0+5 s1"_s,
        u"location двор 16:0+5 s2"_s,
        u"location сад 24:0+4 s3"_s,
        u"location кухня 31:0+6 s4"_s,
        u"location сундук 35:0+7 s5"_s,
        u"jump btn [двор] 11:4+6 «Во двор» s1"_s,
        u"jump btn [сад] 12:4+5 «В сад» s1"_s,
        u"jump proc [кухня] 13:5+9 s1"_s,
        u"jump btn [Кухня] 18:4+7 «На кухню» s2"_s,
        u"jump btn [сундукк] 19:4+9 «Опечатка» s2"_s,
        u"jump btn [сад ] 20:4+6 «В сад» s2"_s,
        u"jump btn [вход] 22:4+6 «Назад» s2"_s,
        u"jump btn [вход] 29:4+6 «Назад» s3"_s,
        u"jump btnl [сундук] 33:5+8 «К сундуку» s4"_s,
        u"jump btn [кухня] 37:21+7 «На кухню» s5"_s,
        u"dynamic btn 28:4+18 prefix [комната] s3"_s,
        u"mention current_loc == [сад] 25:18+5 s3"_s,
        u"mention previous_loc == [двор] 26:3+6 s3"_s,
        u"mention after_loc ~= [нигде] 27:16+7 s3"_s,
        u"include [items.pua] 1:8+11 s0"_s,
        u"include [rooms.pua] 2:8+11 s0"_s,
        u"include [нет_такого.pua] 3:8+16 s0"_s,
        u"include [..\\чужой.pua] 4:8+15 s0"_s,
        u"calls s2 осмотреться"_s,
        u"builtin s1 p"_s,
        u"builtin s2 p"_s,
        u"builtin s3 p"_s,
        u"builtin s4 p"_s,
        u"builtin s5 p"_s,
    };
    // mybtn and obj.btn appear as ordinary calls, not as jumps. The jump in section 1 lies in a
    // function, so it belongs to no location here and is followed through the calls of that
    // function.
    const QStringList items = {
        u"location сундук 15:0+7 s3"_s,
        u"location склад 20:0+6 s4"_s,
        u"function осмотреться() / осмотреться / осмотреться 2:0+22 s1"_s,
        u"function опасно(куда) / опасно / опасно 11:0+21 s2"_s,
        u"jump btn [конец] 7:8+7 «Выйти к концу» s1"_s,
        u"dynamic btn 12:6+4 s2"_s,
        u"calls s3 mybtn"_s,
        u"calls s3 obj.btn"_s,
        u"builtin s1 p"_s,
        u"builtin s1 get"_s,
        u"builtin s1 set"_s,
        u"builtin s3 p"_s,
        u"builtin s4 p"_s,
    };
    // The call of опасно in section 3 and the dynamic jump in section 4 belong to locations that
    // turn out unreachable, so the reachability test can show that they have no effect.
    const QStringList rooms = {
        u"location комната1 2:0+9 s1"_s,
        u"location комната2 6:0+9 s2"_s,
        u"location чердак 12:0+7 s3"_s,
        u"location подвал 17:0+7 s4"_s,
        u"location конец 21:0+6 s5"_s,
        u"jump btn [комната2] 4:4+10 «Дальше» s1"_s,
        u"jump btn [конец] 9:2+7 «К концу» s2"_s,
        u"jump btn [подвал] 14:4+8 «Вниз» s3"_s,
        u"dynamic proc 19:5+7 s4"_s,
        u"calls s3 опасно"_s,
        u"calls s4 выбор"_s,
        u"builtin s1 p"_s,
        u"builtin s2 p"_s,
        u"builtin s3 p"_s,
        u"builtin s4 p"_s,
        u"builtin s5 p"_s,
    };
    EXPECT_EQ(Rows(index.Module(0)), main);
    EXPECT_EQ(Rows(index.Module(1)), items);
    EXPECT_EQ(Rows(index.Module(2)), rooms);
}

TEST(Fixture, Lookups)
{
    const ReferenceIndex index(Fixture());
    // Gives "module:line" with lines from 0. The order of the references is kept, so the tests
    // below also fix that declarations come in module order.
    const auto places = [&index](std::span<const DeclRef> refs) {
        QStringList out;
        for (const DeclRef& ref : refs)
            out << u"%1:%2"_s.arg(index.ModuleName(ref.module)).arg(index.LocationAt(ref).span.line);
        return out;
    };
    EXPECT_EQ(places(index.Locations(u"сундук")), (QStringList{u"main.pua:35"_s, u"items.pua:15"_s}));
    // The exact lookup tells letter case apart. Only SimilarLocations folds case and drops blanks
    // at the edges, which is how " СУНДУК " finds both declarations.
    EXPECT_EQ(places(index.Locations(u"Сундук")), QStringList());
    EXPECT_EQ(places(index.Locations(u"сундукк")), QStringList());
    const std::vector<DeclRef> similar = index.SimilarLocations(u" СУНДУК ");
    EXPECT_EQ(places(similar), (QStringList{u"main.pua:35"_s, u"items.pua:15"_s}));
    // A DeclRef is the module's number and the declaration's index in it: the first location of
    // main.pua.
    EXPECT_EQ(index.StartLocation(), (DeclRef{0, 0}));

    // Functions are found by the name a call uses, so the signature with its parentheses finds
    // nothing.
    const std::span<const DeclRef> functions = index.Functions(u"осмотреться"_s);
    ASSERT_EQ(functions.size(), 1u);
    EXPECT_EQ(functions[0], (DeclRef{1, 0}));
    EXPECT_TRUE(index.Functions(u"осмотреться()"_s).empty());

    // Only literal jumps are counted. сад has one jump and one mention and gives 1; комната1 gives
    // 0, although the dynamic jump with the prefix "комната" may lead there. A name without a
    // location gives 0 as well.
    const struct {
        const char16_t* name;
        int jumps;
    } counts[] = {{u"вход", 2}, {u"двор", 1}, {u"сад", 1},   {u"кухня", 2},   {u"сундук", 1},
                  {u"склад", 0}, {u"конец", 2}, {u"подвал", 1}, {u"комната1", 0}, {u"нет", 0}};
    for (const auto& c : counts)
        EXPECT_EQ(index.JumpCount(QStringView(c.name)), c.jumps) << QString::fromUtf16(c.name).toStdString();

    // The literal has the span 4+6, and a cursor counts as on it from column 4 up to and including
    // 10, where it stands just behind the closing quote. Column 12 is the opening quote of the
    // caption, which names no location.
    EXPECT_EQ(index.LocationNameAt(0, 11, 4), u"двор"_s);  // on the opening quote
    EXPECT_EQ(index.LocationNameAt(0, 11, 10), u"двор"_s); // just after the closing one
    EXPECT_EQ(index.LocationNameAt(0, 11, 12), std::nullopt);
    EXPECT_EQ(index.LocationNameAt(0, 25, 20), u"сад"_s);  // a mention
    EXPECT_EQ(index.LocationNameAt(0, 16, 3), u"двор"_s);  // a location line
    EXPECT_EQ(index.LocationNameAt(0, 17, 25), std::nullopt); // inside a string
    // A module number out of range gives no name instead of failing.
    EXPECT_EQ(index.LocationNameAt(7, 0, 0), std::nullopt);
}

TEST(Fixture, References)
{
    const ReferenceIndex index(Fixture());
    // lineBase is added to the stored line for display: 0 shows lines as the index counts them, 1
    // as people do.
    const auto uses = [&index](QStringView name, int lineBase) {
        QStringList out;
        for (const LocationUse& use : index.References(name))
            out << index.UseText(use, lineBase);
        return out;
    };
    EXPECT_EQ(uses(u"вход", 1), (QStringList{u"main.pua:23  btn «Назад»"_s, u"main.pua:30  btn «Назад»"_s}));
    EXPECT_EQ(uses(u"двор", 1), (QStringList{u"main.pua:12  btn «Во двор»"_s, u"main.pua:27  previous_loc =="_s}));
    EXPECT_EQ(uses(u"сад", 1), (QStringList{u"main.pua:13  btn «В сад»"_s, u"main.pua:26  current_loc =="_s}));
    EXPECT_EQ(uses(u"кухня", 1), (QStringList{u"main.pua:14  proc"_s, u"main.pua:38  btn «На кухню»"_s}));
    EXPECT_EQ(uses(u"конец", 1), (QStringList{u"items.pua:8  btn «Выйти к концу»"_s, u"rooms.pua:10  btn «К концу»"_s}));
    // References go by the name and need no declared location: нигде is declared nowhere and its
    // comparison is still listed.
    EXPECT_EQ(uses(u"нигде", 0), (QStringList{u"main.pua:27  after_loc ~="_s}));
    EXPECT_EQ(uses(u"склад", 1), QStringList());
    // The lookup is exact, so a jump to Кухня is not mixed with those to кухня.
    EXPECT_EQ(uses(u"Кухня", 0), (QStringList{u"main.pua:18  btn «На кухню»"_s}));
}

TEST(Fixture, Reachability)
{
    const ReferenceIndex index(Fixture());
    const Reachability reach = FindReachability(index);
    // The walk starts from the same location that StartLocation gives.
    EXPECT_EQ(reach.start, (DeclRef{0, 0}));
    QStringList rows;
    for (int m = 0; m < index.ModuleCount(); ++m)
        for (std::size_t i = 0; i < index.Module(m).locations.size(); ++i) {
            // Both result tables run parallel to the modules and their locations, so the same pair
            // of numbers reads the verdict, the dead end flag and the name.
            const Reach r = reach.locations[std::size_t(m)][i];
            rows << u"%1 %2%3"_s.arg(index.LocationName({m, int(i)}),
                                    r == Reach::Reached   ? u"reached"_s
                                    : r == Reach::Possibly ? u"possibly"_s
                                                           : u"unreachable"_s,
                                    reach.jumpsOut[std::size_t(m)][i] ? QString() : u", dead end"_s);
        }
    // A jump goes by name, so both declarations of сундук count as reached. конец is reached
    // twice, from комната2, which is only possible, and through the function called in двор; the
    // certain way wins. Being unreachable and being a dead end are independent: склад is both,
    // чердак only the first.
    const QStringList expected = {
        u"вход reached"_s,       u"двор reached"_s,        u"сад reached"_s,
        u"кухня reached"_s,      u"сундук reached"_s,      // main.pua
        u"сундук reached, dead end"_s, u"склад unreachable, dead end"_s, // items.pua: both сундук are jumped to
        u"комната1 possibly"_s,  u"комната2 possibly"_s,   // btn('комната' .. номер) in сад
        u"чердак unreachable"_s, u"подвал unreachable"_s,  // only чердак leads to подвал
        u"конец reached, dead end"_s,                     // through осмотреться(), called in двор
    };
    EXPECT_EQ(rows, expected);
}

TEST(Reachability, RulesOnSnippets)
{
    // Builds an index and gives a short row for each location: "+" reached, "?" possibly, "-"
    // unreachable, with " end" added when no jump leads out of it. The index has to exist until
    // the rows are made, since the names are read from it.
    const auto reach = [](std::vector<ModuleSource> modules) {
        const ReferenceIndex index(modules);
        const Reachability r = FindReachability(index);
        QStringList out;
        for (int m = 0; m < index.ModuleCount(); ++m)
            for (std::size_t i = 0; i < index.Module(m).locations.size(); ++i) {
                const Reach x = r.locations[std::size_t(m)][i];
                out << index.LocationName({m, int(i)}).toString() + u' '
                           + (x == Reach::Reached ? u'+' : x == Reach::Possibly ? u'?' : u'-')
                           + (r.jumpsOut[std::size_t(m)][i] ? QString() : u" end"_s);
            }
        return out;
    };
    // A dynamic jump without a prefix may lead anywhere; locations it reaches lead on.
    EXPECT_EQ(reach({{u"m"_s, {u":a"_s, u"btn(x)"_s, u":b"_s, u"btn('c')"_s, u":c"_s}, true}}),
              (QStringList{u"a +"_s, u"b ?"_s, u"c ? end"_s}));
    // The preamble of the main file counts from the start; a built-in's name can be a function.
    EXPECT_EQ(reach({{u"m"_s, {u"proc('b')"_s, u":a"_s, u":b"_s, u"p('x')"_s, u":c"_s}, true},
                     {u"f"_s, {u"function p(x)"_s, u"  btn('c')"_s, u"end"_s}, false}}),
              (QStringList{u"a + end"_s, u"b +"_s, u"c + end"_s}));
    // A function's jump counts for the location that calls it, however deep.
    EXPECT_EQ(reach({{u"m"_s, {u":a"_s, u"f()"_s, u":b"_s}, true},
                     {u"f"_s, {u"function f()"_s, u"g()"_s, u"function g()"_s, u"btn('b')"_s}, false}}),
              (QStringList{u"a +"_s, u"b + end"_s}));
    // A dynamic jump in an unreachable location makes nothing possibly reachable.
    EXPECT_EQ(reach({{u"m"_s, {u":a"_s, u":b"_s, u"btn(x)"_s, u":c"_s}, true}}),
              (QStringList{u"a + end"_s, u"b -"_s, u"c - end"_s}));
    // No main file: nothing is judged.
    EXPECT_EQ(reach({{u"m"_s, {u":a"_s, u":b"_s}, false}}), (QStringList{u"a + end"_s, u"b + end"_s}));
}

// ---------------------------------------------------------------------------------------------
// Problems

QStringList ProblemRows(const ReferenceIndex& index, const std::vector<Problem>& problems, int lineBase)
{
    // The line is shown twice on purpose: the first number has lineBase added, as a user would see
    // it, and the span keeps the stored line from 0. A row such as "main.pua:4 3:8+16" thus shows
    // a mix-up of the two.
    QStringList rows;
    for (const Problem& p : problems)
        rows << u"%1:%2 %3 %4 %5"_s.arg(index.ModuleName(p.module))
                    .arg(p.span.line + lineBase)
                    .arg(SpanText(p.span), ProblemLevelText(p.level), ProblemMessage(p, lineBase));
    return rows;
}

TEST(Fixture, Problems)
{
    const ReferenceIndex index(Fixture());
    // Stands in for the project's folder, so the test needs no disk access to decide whether an
    // included file exists.
    const QSet<QString> files = {u"main.pua"_s, u"items.pua"_s, u"rooms.pua"_s};
    const std::vector<Problem> problems = FindProblems(index, [&files](const QString& name) { return files.contains(name); });
    // The rows come by module and line, and on the same line the warning stands before the
    // information. A jump to a missing location is an error, while a comparison with a missing one
    // is a warning. The include with two dots is reported for its path, not as a missing file.
    // Differences in case and in edge blanks get messages of their own, so that the place of the
    // likely target is shown.
    const QStringList expected = {
        u"main.pua:4 3:8+16 ошибка Нет файла \"нет_такого.pua\" в папке проекта"_s,
        u"main.pua:5 4:8+15 ошибка Файл \"..\\чужой.pua\" не из папки проекта: \"..\" ведёт за пределы папки проекта"_s,
        u"main.pua:19 18:4+7 ошибка Нет локации \"Кухня\"; есть локация \"кухня\" (main.pua:32): имена отличаются только регистром букв"_s,
        u"main.pua:20 19:4+9 ошибка Нет локации \"сундукк\""_s,
        u"main.pua:21 20:4+6 ошибка Нет локации \"сад \"; есть локация \"сад\" (main.pua:25): имена отличаются только пробелами по краям"_s,
        u"main.pua:28 27:16+7 предупреждение Нет локации \"нигде\", с которой сравнивается after_loc"_s,
        u"main.pua:29 28:4+18 сведения Динамическая ссылка: на локацию, имя которой начинается с \"комната\""_s,
        u"main.pua:36 35:0+7 предупреждение Локация \"сундук\" объявлена также в items.pua:16"_s,
        u"items.pua:13 12:6+4 сведения Динамическая ссылка"_s,
        u"items.pua:16 15:0+7 предупреждение Локация \"сундук\" объявлена также в main.pua:36"_s,
        u"items.pua:16 15:0+7 сведения Локация \"сундук\" — тупик: из неё не ведёт ни один переход"_s,
        u"items.pua:21 20:0+6 предупреждение Локация \"склад\" недостижима: к ней не ведёт ни один переход от начальной локации \"вход\""_s,
        u"items.pua:21 20:0+6 сведения Локация \"склад\" — тупик: из неё не ведёт ни один переход"_s,
        u"rooms.pua:3 2:0+9 сведения Локация \"комната1\" возможно достижима: к ней ведут только пути через динамические ссылки"_s,
        u"rooms.pua:7 6:0+9 сведения Локация \"комната2\" возможно достижима: к ней ведут только пути через динамические ссылки"_s,
        u"rooms.pua:13 12:0+7 предупреждение Локация \"чердак\" недостижима: к ней не ведёт ни один переход от начальной локации \"вход\""_s,
        u"rooms.pua:18 17:0+7 предупреждение Локация \"подвал\" недостижима: к ней не ведёт ни один переход от начальной локации \"вход\""_s,
        u"rooms.pua:20 19:5+7 сведения Динамическая ссылка"_s,
        u"rooms.pua:22 21:0+6 сведения Локация \"конец\" — тупик: из неё не ведёт ни один переход"_s,
    };
    EXPECT_EQ(ProblemRows(index, problems, 1), expected);

    // The editor counts lines from 0, in the messages' places too.
    const std::vector<Problem>::const_iterator duplicate =
        std::find_if(problems.begin(), problems.end(), [](const Problem& p) { return p.kind == ProblemKind::DuplicateLocation; });
    // The iterator is used below, so the test has to stop if no duplicate was found.
    ASSERT_NE(duplicate, problems.end());
    // The base is applied to the places named within the message too: the same problem says
    // items.pua:16 above and items.pua:15 here.
    EXPECT_EQ(ProblemMessage(*duplicate, 0), u"Локация \"сундук\" объявлена также в items.pua:15"_s);
    EXPECT_EQ(duplicate->others, (std::vector<ProblemPlace>{{u"items.pua"_s, 15, u"сундук"_s}}));

    // Without a file test every include is missing.
    int includes = 0;
    // The function passed is empty, so the names of the modules alone decide. items.pua and
    // rooms.pua are modules; нет_такого.pua and the path with two dots are not, which makes two.
    for (const Problem& p : FindProblems(index, {}))
        includes += p.kind == ProblemKind::MissingInclude;
    // Without a file test the includes that name no module are missing.
    EXPECT_EQ(includes, 2);
}

TEST(Problems, MessagesOnSnippets)
{
    // One main file, with a file test that accepts whatever name it gets, so includes can't add
    // rows. Lines are shown from 1.
    const auto problems = [](const QStringList& main) {
        const ReferenceIndex index(std::vector<ModuleSource>{{u"m.pua"_s, main, true}});
        return ProblemRows(index, FindProblems(index, [](const QString&) { return true; }), 1);
    };
    // The line ":a " declares a again, since blanks at the end don't count. The jump to " A "
    // matches none of the three names exactly, so it leads nowhere, but folded it resembles all
    // three and they are listed. The second a is unreachable: the start is the first declaration
    // alone, and no jump names a. The first a is no dead end, because a jump to a missing location
    // still counts as a way out.
    EXPECT_EQ(problems({u":a"_s, u"btn(' A ')"_s, u":A"_s, u":a "_s}),
              (QStringList{
                  u"m.pua:1 0:0+2 предупреждение Локация \"a\" объявлена также в m.pua:4"_s,
                  u"m.pua:2 1:4+5 ошибка Нет локации \" A \"; есть локации с именами, которые отличаются только регистром "
                  u"букв или пробелами по краям: \"a\" (m.pua:1), \"A\" (m.pua:3), \"a\" (m.pua:4)"_s,
                  u"m.pua:3 2:0+2 предупреждение Локация \"A\" недостижима: к ней не ведёт ни один переход от начальной локации \"a\""_s,
                  u"m.pua:3 2:0+2 сведения Локация \"A\" — тупик: из неё не ведёт ни один переход"_s,
                  u"m.pua:4 3:0+2 предупреждение Локация \"a\" объявлена также в m.pua:1"_s,
                  u"m.pua:4 3:0+2 предупреждение Локация \"a\" недостижима: к ней не ведёт ни один переход от начальной локации \"a\""_s,
                  u"m.pua:4 3:0+2 сведения Локация \"a\" — тупик: из неё не ведёт ни один переход"_s,
              }));
    // Here "b " differs from B in case and blanks at once, and with one candidate the message
    // names both differences. B has a jump, so it is unreachable without being a dead end.
    EXPECT_EQ(problems({u":a"_s, u"btn('b ')"_s, u":B"_s, u"btn('a')"_s}),
              (QStringList{
                  u"m.pua:2 1:4+4 ошибка Нет локации \"b \"; есть локация \"B\" (m.pua:3): имена отличаются только регистром "
                  u"букв и пробелами по краям"_s,
                  u"m.pua:3 2:0+2 предупреждение Локация \"B\" недостижима: к ней не ведёт ни один переход от начальной локации \"a\""_s,
              }));
}

// ---------------------------------------------------------------------------------------------
// One module re-indexed alone

TEST(ReferenceIndex, OneModuleReindexedAloneEqualsAWholeBuild)
{
    std::vector<ModuleSource> modules = Fixture();
    // index is changed step by step, while modules is kept in step with it as the source for a
    // full build to compare with.
    ReferenceIndex index(modules);
    // items.pua changes: склад is renamed and jumps to the new name appear elsewhere... here.
    QStringList items = modules[1].lines;
    items[20] = u":кладовая"_s;
    // The new jump falls into кладовая, the last location before it. The name склад returns as a
    // third declaration, so lookups by that name must move from index 1 to index 2.
    items << u"btn('вход', 'Наверх')"_s << u":склад"_s;
    index.Update(1, items);
    modules[1].lines = items;
    // Built from the changed lines. It must be made after modules[1] is replaced, or the
    // comparison would be with the old text.
    const ReferenceIndex whole(modules);
    // This compares what is stored for each module. The tables across modules are covered by the
    // lookups and the problem rows that follow.
    for (int m = 0; m < 3; ++m)
        EXPECT_TRUE(index.Module(m) == whole.Module(m)) << m;
    // Two jumps to вход were in main.pua, and items.pua adds the third.
    EXPECT_EQ(index.JumpCount(u"вход"), 3);
    EXPECT_EQ(index.Locations(u"кладовая").size(), 1u);
    EXPECT_EQ(index.Locations(u"склад").front(), (DeclRef{1, 2}));
    // Problems depend on names in other modules, so equal rows show that the update also renewed
    // what was derived from the whole project.
    EXPECT_EQ(ProblemRows(index, FindProblems(index, {}), 1), ProblemRows(whole, FindProblems(whole, {}), 1));

    // An index made on another thread is put in place as it is.
    ModuleIndex made;
    // IndexModule needs just the lines and no ReferenceIndex, so it can run beside one. The worker
    // writes to made and reads modules; join has to come before this thread touches either again.
    std::thread worker([&made, &modules] { made = IndexModule(modules[2].lines); });
    worker.join();
    // A copy is taken first because Replace overwrites the module it is compared with.
    const ModuleIndex before = index.Module(2);
    index.Replace(2, std::move(made));
    EXPECT_TRUE(index.Module(2) == before);

    // A copy keeps working when the original goes on changing.
    const ReferenceIndex copy = index;
    // The main file now has a single location, новый. The copy must still find вход with its three
    // jumps, while in the changed index the name is gone and the first location is again at 0, 0.
    index.Update(0, {u":новый"_s});
    EXPECT_EQ(copy.Locations(u"вход").size(), 1u);
    EXPECT_EQ(copy.JumpCount(u"вход"), 3);
    EXPECT_TRUE(index.Locations(u"вход").empty());
    EXPECT_EQ(index.StartLocation(), (DeclRef{0, 0}));
}


// ---------------------------------------------------------------------------------------------
// Sizes and orders

TEST(ReferenceIndex, LookupsAtAndAroundPowersOfTwo)
{
    // The name table grows by powers of two: every size near one must still find each name
    // and end the lookup of a name it lacks (a jump being typed).
    for (const int count : {0, 1, 7, 10, 11, 15, 16, 17, 21, 22, 31, 32, 33, 63, 64, 65, 127, 128, 129}) {
        // Builds a ring: each location jumps to the next and the last one to л0. With a count of 0
        // the loop doesn't run, so the remainder by zero is never computed.
        QStringList lines;
        for (int i = 0; i < count; ++i)
            lines << u":л%1"_s.arg(i) << u"btn('л%1')"_s.arg((i + 1) % count);
        // Two jumps to names that don't exist. "л" is the beginning of the declared names and must
        // still not match one of them.
        lines << u"btn('нет такой')"_s << u"btn('л')"_s;
        const ReferenceIndex index(std::vector<ModuleSource>{{u"m.pua"_s, lines, true}});
        // The declared names all differ, so there are as many groups as locations. The two missing
        // names add none.
        EXPECT_EQ(index.GroupCount(), count);
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(index.Locations(u"л%1"_s.arg(i)).size(), 1u) << count;
        EXPECT_TRUE(index.Locations(u"нет такой").empty()) << count;
        // The ring uses the jump numbers 0 to count - 1, so number count is the jump to "нет
        // такой". -1 says that a jump has no location to lead to.
        EXPECT_EQ(index.JumpGroup(0, count), -1) << count;
    }
}

TEST(IndexModule, ManyDifferentCallsAndAMinusInCode)
{
    // A thousand different names make the list of call names grow many times over, and none may be
    // lost or listed twice.
    QStringList lines{u":a"_s};
    for (int i = 0; i < 1000; ++i)
        lines << u"f%1(x)"_s.arg(i);
    // One minus is an operator and two start a comment. The spellings n - 1, n-1 and -n must leave
    // the btn after them visible, while the calls in the line comment and in the block comment
    // must not be found.
    lines << u"x = n - 1 btn('b')"_s << u"y = n-1; btn('c') -- btn('no')"_s << u"z = -n --[[ btn('no') ]] btn('d')"_s;
    const ModuleIndex index = IndexModule(lines);
    // Exactly the thousand names count: btn is handled as a jump and doesn't join the list.
    EXPECT_EQ(index.callNames.size(), 1000u);
    QStringList targets;
    for (const LiteralJump& jump : index.jumps)
        targets << index.Target(jump).toString();
    EXPECT_EQ(targets, (QStringList{u"b"_s, u"c"_s, u"d"_s}));
}

TEST(ReferenceIndex, JumpsToItselfAndTheStart)
{
    // Two modules are marked as main on purpose, and the first of them declares no location. Each
    // of a and b jumps to itself once and to the other once, so a total of two becomes one when a
    // location's own jumps are left out.
    const ReferenceIndex index(std::vector<ModuleSource>{
        {u"lib.pua"_s, {u":x"_s}, false},
        {u"first.pua"_s, {u"p 'no location here'"_s}, true},
        {u"second.pua"_s, {u":a"_s, u"btn('a')"_s, u"btn('b')"_s, u":b"_s, u"btn('b')"_s, u"btn('a')"_s}, true},
    });
    // A location's jump to itself leads nowhere new; the other jumps count.
    EXPECT_EQ(index.JumpCount(u"a"), 2);
    EXPECT_EQ(index.JumpCountFromElsewhere(u"a"), 1);
    EXPECT_EQ(index.JumpCountFromElsewhere(u"b"), 1);
    EXPECT_EQ(index.JumpCountFromElsewhere(u"x"), 0);
    // The game starts in the first main file: when it declares no location there is no start,
    // and nothing is judged, whatever the next main file holds.
    EXPECT_EQ(index.StartLocation(), (DeclRef{-1, -1}));
    const Reachability reach = FindReachability(index);
    EXPECT_EQ(reach.start, (DeclRef{-1, -1}));
    // Without a start both locations are given as reached, which keeps them from being reported as
    // unreachable.
    EXPECT_EQ(reach.locations[2], (std::vector<Reach>{Reach::Reached, Reach::Reached}));
}

TEST(ReferenceIndex, UsesComeInLineOrder)
{
    const ReferenceIndex index(std::vector<ModuleSource>{
        {u"m.pua"_s,
         {u":a"_s, u"if current_loc == 'a' then btn('a') end"_s, u"btn('a')"_s, u"if 'a' ~= previous_loc then"_s,
          u"proc('a')"_s},
         true},
        {u"n.pua"_s, {u"btn('a')"_s}, false}});
    QStringList rows;
    // The column is added to the row because the text of a use has just the line, which can't show
    // the order within it.
    for (const LocationUse& use : index.References(u"a"))
        rows << index.UseText(use, 1) + u" @"_s + QString::number(use.span.column);
    EXPECT_EQ(rows, (QStringList{u"m.pua:2  current_loc == @18"_s, u"m.pua:2  btn @31"_s, u"m.pua:3  btn @4"_s,
                                 u"m.pua:4  previous_loc ~= @3"_s, u"m.pua:5  proc @5"_s, u"n.pua:1  btn @4"_s}));
}

TEST(Problems, ListsOfPlacesStopAtThree)
{
    QStringList lines{u":same"_s};
    for (int i = 0; i < 6; ++i)
        lines << u":same"_s << u"btn(' SAME ')"_s.first(i == 0 ? 13 : 0);
    const ReferenceIndex index(std::vector<ModuleSource>{{u"m.pua"_s, lines, true}});
    const std::vector<Problem> problems = FindProblems(index, {});
    int duplicates = 0;
    for (const Problem& p : problems) {
        if (p.kind == ProblemKind::DuplicateLocation) {
            ++duplicates;
            // Each of the seven has six others: three are listed as places and three are just
            // counted in more. The jump has all seven as candidates, so its message lists three
            // and says that there are four more.
            EXPECT_EQ(p.others.size(), 3u);
            EXPECT_EQ(p.more, 3);
        }
        if (p.kind == ProblemKind::MissingLocation)
            EXPECT_EQ(ProblemMessage(p, 1),
                      u"Нет локации \" SAME \"; есть локации с именами, которые отличаются только регистром букв или "
                      u"пробелами по краям: \"same\" (m.pua:1), \"same\" (m.pua:2), \"same\" (m.pua:4) и ещё в 4 местах"_s);
    }
    EXPECT_EQ(duplicates, 7);
    const auto first = std::find_if(problems.begin(), problems.end(),
                                    [](const Problem& p) { return p.kind == ProblemKind::DuplicateLocation; });
    ASSERT_NE(first, problems.end());
    EXPECT_EQ(ProblemMessage(*first, 1), u"Локация \"same\" объявлена также в m.pua:2, m.pua:4, m.pua:6 и ещё в 3 местах"_s);
}

// ---------------------------------------------------------------------------------------------
// The command line's check

TEST(CheckProject, TheFixturePrintsEveryProblemAndFails)
{
    // The status is 0 when there is no error, 1 when one was found and 2 when the project file
    // itself couldn't be read. Warnings and information leave it at 0. error is filled for status
    // 2; problems in the game go into lines.
    const CheckResult result = CheckProjectLines(kLinks + u"links.xml"_s);
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.error.isEmpty());
    const QString f = kLinks; // the folder as given
    // The same problems in the same order as Fixture.Problems expects, but in the form "path:line:
    // level: message". The path begins with the folder as it was given, while places inside a
    // message keep the bare module name.
    const QStringList expected = {
        f + u"main.pua:4: ошибка: Нет файла \"нет_такого.pua\" в папке проекта"_s,
        f + u"main.pua:5: ошибка: Файл \"..\\чужой.pua\" не из папки проекта: \"..\" ведёт за пределы папки проекта"_s,
        f + u"main.pua:19: ошибка: Нет локации \"Кухня\"; есть локация \"кухня\" (main.pua:32): имена отличаются только регистром букв"_s,
        f + u"main.pua:20: ошибка: Нет локации \"сундукк\""_s,
        f + u"main.pua:21: ошибка: Нет локации \"сад \"; есть локация \"сад\" (main.pua:25): имена отличаются только пробелами по краям"_s,
        f + u"main.pua:28: предупреждение: Нет локации \"нигде\", с которой сравнивается after_loc"_s,
        f + u"main.pua:29: сведения: Динамическая ссылка: на локацию, имя которой начинается с \"комната\""_s,
        f + u"main.pua:36: предупреждение: Локация \"сундук\" объявлена также в items.pua:16"_s,
        f + u"items.pua:13: сведения: Динамическая ссылка"_s,
        f + u"items.pua:16: предупреждение: Локация \"сундук\" объявлена также в main.pua:36"_s,
        f + u"items.pua:16: сведения: Локация \"сундук\" — тупик: из неё не ведёт ни один переход"_s,
        f + u"items.pua:21: предупреждение: Локация \"склад\" недостижима: к ней не ведёт ни один переход от начальной локации \"вход\""_s,
        f + u"items.pua:21: сведения: Локация \"склад\" — тупик: из неё не ведёт ни один переход"_s,
        f + u"rooms.pua:3: сведения: Локация \"комната1\" возможно достижима: к ней ведут только пути через динамические ссылки"_s,
        f + u"rooms.pua:7: сведения: Локация \"комната2\" возможно достижима: к ней ведут только пути через динамические ссылки"_s,
        f + u"rooms.pua:13: предупреждение: Локация \"чердак\" недостижима: к ней не ведёт ни один переход от начальной локации \"вход\""_s,
        f + u"rooms.pua:18: предупреждение: Локация \"подвал\" недостижима: к ней не ведёт ни один переход от начальной локации \"вход\""_s,
        f + u"rooms.pua:20: сведения: Динамическая ссылка"_s,
        f + u"rooms.pua:22: сведения: Локация \"конец\" — тупик: из неё не ведёт ни один переход"_s,
    };
    EXPECT_EQ(result.lines, expected);
}

TEST(CheckProject, WritesUtf8LinesToItsStream)
{
    QByteArray bytes, errors;
    // A QBuffer has to be opened before a stream can write into it. Writing to bytes instead of a
    // string makes the encoding part of what is checked.
    QBuffer out(&bytes), err(&errors);
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    QTextStream outStream(&out), errStream(&err);
    EXPECT_EQ(CheckProject(kLinks + u"links.xml"_s, outStream, errStream), 1);
    EXPECT_TRUE(errors.isEmpty());
    // One line for each of the fixture's 19 problems. The bytes are read while outStream still
    // exists and without a flush here, so CheckProject must not leave output in the stream's
    // buffer.
    EXPECT_EQ(bytes.count('\n'), 19);
    EXPECT_TRUE(bytes.contains(u"main.pua:20: ошибка: Нет локации \"сундукк\"\n"_s.toUtf8()));
}

TEST(CheckProject, TheExampleGameHasNoError)
{
    // A path relative to the working folder is shown as given.
    const QString saved = QDir::currentPath();
    // The working folder belongs to the whole process, so it is kept before the change and put
    // back for the tests that run later.
    ASSERT_TRUE(QDir::setCurrent(QStringLiteral(KSALTA_SOURCE_DIR "/examples/cave")));
    const CheckResult here = CheckProjectLines(u"cave.xml"_s);
    ASSERT_TRUE(QDir::setCurrent(QStringLiteral(KSALTA_SOURCE_DIR)));
    // The same project, now given with a folder: its lines begin with "examples/cave/", while
    // those of the first run have no folder at all.
    const CheckResult below = CheckProjectLines(u"examples/cave/cave.xml"_s);
    QDir::setCurrent(saved);
    EXPECT_EQ(here.status, 0);
    // Two dead ends are information, so they are printed and the status stays 0.
    EXPECT_EQ(here.lines, (QStringList{u"main.pua:18: сведения: Локация \"сундук\" — тупик: из неё не ведёт ни один переход"_s,
                                       u"main.pua:21: сведения: Локация \"уйти\" — тупик: из неё не ведёт ни один переход"_s}));
    EXPECT_EQ(below.status, 0);
    ASSERT_EQ(below.lines.size(), 2);
    EXPECT_EQ(below.lines[0], u"examples/cave/main.pua:18: сведения: Локация \"сундук\" — тупик: из неё не ведёт ни один переход"_s);
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    // The file is opened without the Text flag, so CR LF and the Windows-1251 bytes reach the disk
    // as given. It is closed when file is destroyed on return, before the check reads it. The
    // function returns nothing so that ASSERT can be used; a failed one leaves this function, not
    // the test that called it.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(CheckProject, AProjectFileThatCannotBeReadGivesTwo)
{
    // QTemporaryDir removes the folder and its files when it is destroyed, so dir has to live
    // until the last check is done.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + u'/';
    // The file element isn't closed before project is, which makes the XML malformed. With the
    // empty file and the name that is never written, this gives three different reasons for the
    // same status.
    WriteFile(folder + u"broken.xml"_s, "<project title=\"x\">\r\n<file flag=\"main\">main.pua</project>\r\n");
    WriteFile(folder + u"empty.xml"_s, "");
    const struct {
        QString file;
        // The text after the start comes from the file system or the XML reader and may differ
        // between systems, so it isn't compared.
        QString error; // how the reason starts
    } cases[] = {
        {u"nothing.xml"_s, u"Проект \"%1nothing.xml\" не прочитан: "_s.arg(folder)},
        {u"broken.xml"_s, u"Проект \"%1broken.xml\" не прочитан: "_s.arg(folder)},
        {u"empty.xml"_s, u"Проект \"%1empty.xml\" не прочитан: "_s.arg(folder)},
    };
    for (const auto& c : cases) {
        const CheckResult result = CheckProjectLines(folder + c.file);
        EXPECT_EQ(result.status, 2) << c.file.toStdString();
        // Without a project there are no modules to judge, so no problem lines may appear beside
        // the error.
        EXPECT_TRUE(result.lines.isEmpty()) << c.file.toStdString();
        EXPECT_TRUE(result.error.startsWith(c.error)) << result.error.toStdString();

        QString out, err;
        QTextStream outStream(&out), errStream(&err);
        // The same case through the streams: the reason goes to the error stream with a line end
        // added, and the ordinary output stays empty.
        EXPECT_EQ(CheckProject(folder + c.file, outStream, errStream), 2);
        EXPECT_TRUE(out.isEmpty());
        EXPECT_EQ(err, result.error + u'\n');
    }
}

TEST(CheckProject, AModuleThatCannotBeReadIsAnErrorAndTheRestIsChecked)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + u'/';
    // gone.pua is listed in the project but not written to the folder.
    WriteFile(folder + u"game.xml"_s,
              "<project title=\"x\">\r\n<file flag=\"main\">main.pua</file>\r\n<file flag=\"module\">gone.pua</file>\r\n"
              "</project>\r\n");
    WriteFile(folder + u"main.pua"_s, ":a\r\nbtn('b')\r\n");
    const CheckResult result = CheckProjectLines(folder + u"game.xml"_s);
    EXPECT_EQ(result.status, 1);
    ASSERT_EQ(result.lines.size(), 2);
    // The message belongs to the project file, which names the module, and has no line number. It
    // ends with a reason from the system, so the comparison stops before that.
    EXPECT_TRUE(result.lines[0].startsWith(u"%1game.xml: ошибка: файл не прочитан: \"gone.pua\" (не удаётся прочитать файл "_s.arg(folder)))
        << result.lines[0].toStdString();
    // main.pua was checked in spite of the module that is missing.
    EXPECT_EQ(result.lines[1], u"%1main.pua:2: ошибка: Нет локации \"b\""_s.arg(folder));
}

TEST(CheckProject, NamesFoundByLetterCaseAreFoundForIncludesToo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + u'/';
    // Three spellings of one name: Main.pua in the project, main.pua on the disk and MAIN.PUA in
    // the include. The lines printed use the project's spelling.
    WriteFile(folder + u"game.xml"_s,
              "<project title=\"x\">\r\n<file flag=\"main\">Main.pua</file>\r\n</project>\r\n");
    WriteFile(folder + u"main.pua"_s, ":a\r\ninclude('MAIN.PUA')\r\nbtn('a')\r\n");
    // Both differences are warnings, so the status stays 0. The jump from a to itself keeps a dead
    // end from adding a third row.
    const CheckResult result = CheckProjectLines(folder + u"game.xml"_s);
    EXPECT_EQ(result.status, 0);
    ASSERT_EQ(result.lines.size(), 2);
    EXPECT_TRUE(result.lines[0].startsWith(u"%1game.xml: предупреждение: В проекте "_s.arg(folder)))
        << result.lines[0].toStdString();
    // The include differs from the module's name by letter case: the interpreter would not
    // find it where the file system tells case apart.
    EXPECT_EQ(result.lines[1], u"%1Main.pua:2: предупреждение: Файл \"MAIN.PUA\" подключён по имени, которое отличается "
                               u"от имени модуля \"Main.pua\" регистром букв"_s.arg(folder));
}

TEST(CheckProject, AnEntryLeadingOutOfTheFolderIsPassedOverWithAWarning)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + u'/';
    // The entry outside the folder is a module here and not an include. It is left out with a
    // warning, whereas an include() leading out is an error of the game.
    WriteFile(folder + u"game.xml"_s,
              "<project title=\"x\">\r\n<file flag=\"main\">main.pua</file>\r\n<file flag=\"module\">..\\out.pua</file>\r\n"
              "</project>\r\n");
    // The bytes spell :вход and a jump to it in Windows-1251. If they were decoded differently
    // from each other, the jump would have no target and add a row. The include of the file itself
    // must add none either.
    WriteFile(folder + u"main.pua"_s, ":\xe2\xf5\xee\xe4\r\ninclude('main.pua')\r\nbtn('\xe2\xf5\xee\xe4')\r\n");
    const CheckResult result = CheckProjectLines(folder + u"game.xml"_s);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.lines, (QStringList{u"%1game.xml: предупреждение: файл пропущен: \"..\\out.pua\" (\"..\" ведёт за "
                                         u"пределы папки проекта)"_s.arg(folder)}));
}


// Small games in tests/data/game, one for each way the interpreter reads a game: the rows of
// their check, the folder left out.
TEST(CheckProject, GamesAsTheInterpreterRunsThem)
{
    // The rows decide more than the status does: most of these games end with 0 and differ in
    // their warnings and information. In "unincluded" the jump is an error even though its
    // location is declared, because no include leads to the module that declares it. In "short"
    // the name кюч is one letter away from ключ and колоко two from колокола, while the shorter ac
    // gets no suggestion.
    const struct {
        const char* game;
        int status;
        QStringList rows;
    } cases[] = {
        // Назад leads where the player has been: it makes nothing else reachable.
        {"back", 0,
         {u"main.pua:5: сведения: Динамическая ссылка"_s,
          u"main.pua:6: предупреждение: Локация \"тайник\" недостижима: к ней не ведёт ни один переход от начальной "
          u"локации \"вход\""_s,
          u"main.pua:8: сведения: Динамическая ссылка"_s}},
        // A function inside a location ends at its end; a function never called leads nowhere.
        {"inner", 0,
         {u"main.pua:10: предупреждение: Локация \"кладовая\" недостижима: к ней не ведёт ни один переход от "
          u"начальной локации \"кухня\""_s}},
        // local function, f = function, function t.f and t:f are followed like function f.
        {"forms", 0, {}},
        {"outside", 0, {u"main.pua:1: предупреждение: Файл \"extra.pua\" подключён, но не входит в проект"_s}},
        {"unincluded", 1,
         {u"main.pua:2: ошибка: Нет локации \"чулан\" в подключённых файлах: она объявлена в old.pua:2, а этот "
          u"модуль не подключён"_s,
          u"old.pua:1: предупреждение: Модуль \"old.pua\" не подключён: ни один include() игры не ведёт к нему"_s}},
        {"case", 0,
         {u"main.pua:1: предупреждение: Файл \"Lib.pua\" подключён по имени, которое отличается от имени модуля "
          u"\"lib.pua\" регистром букв"_s}},
        // A computed name's literal start satisfies the reads (and sets) it begins; a set
        // without one may give any name.
        {"computed", 0,
         {u"main.pua:6: сведения: Переменная \"счёт\" читается, но нигде не задаётся по имени; её может задавать "
          u"set с вычисляемым именем (main.pua:5)"_s}},
        // Suggestions only within a distance that fits the name's length.
        {"short", 0,
         {u"main.pua:7: предупреждение: Переменная \"y\" читается, но нигде не задаётся"_s,
          u"main.pua:7: предупреждение: Переменная \"ac\" читается, но нигде не задаётся"_s,
          u"main.pua:7: предупреждение: Переменная \"кюч\" читается, но нигде не задаётся — возможно \"ключ\""_s,
          u"main.pua:7: предупреждение: Переменная \"колоко\" читается, но нигде не задаётся — возможно "
          u"\"колокола\""_s,
          u"main.pua:7: предупреждение: Переменная \"сумка\" читается, но нигде не задаётся"_s}},
    };
    for (const auto& c : cases) {
        // The folder ends with a slash, so cutting its length from a line leaves "main.pua:5: ..."
        // without a leading slash.
        const QString folder = QStringLiteral(KSALTA_SOURCE_DIR "/tests/data/game/") + QString::fromUtf8(c.game) + u'/';
        const CheckResult result = CheckProjectLines(folder + u"game.xml"_s);
        QStringList rows;
        // A line that doesn't begin with the folder is kept whole, so an unexpected path shows up
        // in the comparison.
        for (const QString& line : result.lines)
            rows << (line.startsWith(folder) ? line.mid(folder.size()) : line);
        EXPECT_EQ(result.status, c.status) << c.game;
        EXPECT_EQ(rows, c.rows) << c.game;
    }
}

TEST(CheckProject, IncludesOfFoldersLinksOutAndUnreadableModules)
{
    QTemporaryDir dir, elsewhere;
    ASSERT_TRUE(dir.isValid() && elsewhere.isValid());
    const QString folder = dir.path() + u'/';
    WriteFile(elsewhere.path() + u"/far.pua"_s, ":далеко\r\n");
    // The name far.pua lies in the project's folder, but the link leads to a file in another one.
    // It can be opened, and the check still has to treat it as missing.
    ASSERT_TRUE(QFile::link(elsewhere.path() + u"/far.pua"_s, folder + u"far.pua"_s));
    // A folder with a module's name: it exists, but it is no file, so a test for mere existence
    // would accept it.
    ASSERT_TRUE(QDir(folder).mkdir(u"sub.pua"_s));
    WriteFile(folder + u"game.xml"_s, "<project title=\"x\">\r\n<file flag=\"main\">main.pua</file>\r\n</project>\r\n");
    WriteFile(folder + u"main.pua"_s, ":a\r\ninclude('sub.pua')\r\ninclude('far.pua')\r\nbtn('a')\r\n");
    const CheckResult result = CheckProjectLines(folder + u"game.xml"_s);
    // Both includes are errors, so the status is 1, although the location and its jump are fine.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.lines, (QStringList{u"%1main.pua:2: ошибка: Нет файла \"sub.pua\" в папке проекта"_s.arg(folder),
                                         u"%1main.pua:3: ошибка: Нет файла \"far.pua\" в папке проекта"_s.arg(folder)}));

    // A module that cannot be read fails the check even when what is read has no error.
    WriteFile(folder + u"game.xml"_s,
              "<project title=\"x\">\r\n<file flag=\"main\">main.pua</file>\r\n<file flag=\"module\">sub.pua</file>\r\n"
              "</project>\r\n");
    // The includes are gone from the text, so whatever is reported now comes from the project's
    // list of modules. sub.pua is still the folder made above and can't be read as a file.
    WriteFile(folder + u"main.pua"_s, ":a\r\nbtn('a')\r\n");
    const CheckResult unread = CheckProjectLines(folder + u"game.xml"_s);
    EXPECT_EQ(unread.status, 1);
    // The line is read by index next, so the count has to be right first. One line means that
    // main.pua itself gave no problem, and the status of 1 rests on the unread module alone.
    ASSERT_EQ(unread.lines.size(), 1);
    EXPECT_TRUE(unread.lines[0].startsWith(u"%1game.xml: ошибка: файл не прочитан: \"sub.pua\""_s.arg(folder)));
}

} // namespace
