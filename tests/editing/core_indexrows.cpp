// The reference index at its edges: rows in text order whatever stands between them, name
// tables at and around their sizes, who leads here in line order, where the walk starts, includes
// that lead out of the folder, and the command line's exit status.
#include "editing/core/ProjectCheck.h"
#include "editing/core/ProjectProblems.h"
#include "editing/core/ReferenceIndex.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// The targets of a module's literal jumps, in the order the index lists them.
QStringList Targets(const QStringList& lines)
{
    const ModuleIndex m = IndexModule(lines);
    QStringList out;
    for (const LiteralJump& jump : m.jumps)
        out << m.Target(jump).toString();
    return out;
}

// Jumps after code that holds a minus, comments that end on the line, strings holding "--":
// only a real comment hides what follows it.
TEST(IndexRows, AMinusInCodeHidesNothing)
{
    struct Row {
        QString line;
        QStringList targets;
    };
    const Row rows[] = {
        {u"n = n - 1 btn('a')"_s, {u"a"_s}},
        {u"n = n -1; btn('a')"_s, {u"a"_s}},
        {u"n = -n; btn('a')"_s, {u"a"_s}},
        {u"n = 1 - -1 btn('a')"_s, {u"a"_s}},
        {u"if x-1 > 0 then btn('a') end"_s, {u"a"_s}},
        {u"p('--') btn('a')"_s, {u"a"_s}},
        {u"p(\"a--b\") btn('a')"_s, {u"a"_s}},
        {u"p([[--]]) btn('a')"_s, {u"a"_s}},
        {u"--[[ x ]] btn('a')"_s, {u"a"_s}},
        {u"btn('a') -- btn('b')"_s, {u"a"_s}},
        {u"n = n --1 btn('b')"_s, {}},
        {u"-- btn('b')"_s, {}},
        {u"\tbtn('a')\tbtn('b')"_s, {u"a"_s, u"b"_s}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Targets({row.line}), row.targets) << row.line.toStdString();
}

// Every list of a module is in text order, by line and then column, whatever the kinds
// interleaved on the lines.
TEST(IndexRows, EveryListIsInTextOrder)
{
    const QStringList lines = {
        u":старт"_s,
        u"if current_loc == 'b' then btn('c', 'в') end; btn('d')"_s,
        u"set('y', 1); include('x.pua'); btn(x); proc('e'); set('x', 2)"_s,
        u"  btnl('f') if previous_loc ~= 'g' then proc(n .. 'h') end get('z')"_s,
        u":второй"_s,
        u"include 'a.pua' btn 'i' btn[[j]] include('b.pua')"_s,
    };
    const ModuleIndex m = IndexModule(lines);
    const auto inOrder = [](const auto& list, auto span) {
        for (std::size_t i = 1; i < list.size(); ++i) {
            const TextSpan a = span(list[i - 1]), b = span(list[i]);
            if (a.line > b.line || (a.line == b.line && a.column >= b.column))
                return false;
        }
        return true;
    };
    QStringList targets;
    for (const LiteralJump& j : m.jumps)
        targets << m.Target(j).toString();
    EXPECT_EQ(targets, (QStringList{u"c"_s, u"d"_s, u"e"_s, u"f"_s, u"i"_s, u"j"_s}));
    EXPECT_TRUE(inOrder(m.jumps, [](const LiteralJump& j) { return j.literal; }));
    EXPECT_EQ(m.dynamicJumps.size(), 2u);
    EXPECT_TRUE(inOrder(m.dynamicJumps, [](const DynamicJump& j) { return j.argument; }));
    ASSERT_EQ(m.mentions.size(), 2u);
    EXPECT_EQ(m.Target(m.mentions[0]), u"b"_s);
    EXPECT_EQ(m.Target(m.mentions[1]), u"g"_s);
    QStringList includes;
    for (const Include& i : m.includes)
        includes << m.Text(i.file).toString();
    EXPECT_EQ(includes, (QStringList{u"x.pua"_s, u"a.pua"_s, u"b.pua"_s}));
    EXPECT_TRUE(inOrder(m.includes, [](const Include& i) { return i.literal; }));
    QStringList variables;
    for (const VariableUse& v : m.variables)
        variables << m.Name(v).toString();
    EXPECT_EQ(variables, (QStringList{u"y"_s, u"x"_s, u"z"_s}));
    EXPECT_TRUE(inOrder(m.variables, [](const VariableUse& v) { return v.literal; }));
    // Sections: the preamble, then one per declaration, each up to the next.
    ASSERT_EQ(m.sections.size(), 3u);
    EXPECT_EQ(m.sections[1].firstLine, 0);
    EXPECT_EQ(m.sections[1].endLine, 4);
    EXPECT_EQ(m.sections[2].firstLine, 4);
    EXPECT_EQ(m.sections[2].endLine, 6);
    EXPECT_EQ(m.jumps.back().section, 2);
    EXPECT_EQ(m.jumps.front().section, 1);
}

// Names of locations at and around the sizes of the name table: each found as its own group,
// with its jump count, and a name nobody declares (a jump being typed) found nowhere.
TEST(IndexRows, NameTablesAtAndAroundTheirSizes)
{
    for (const int count : {0, 1, 10, 11, 15, 16, 17, 21, 22, 31, 32, 33, 42, 43, 63, 64, 65, 85, 86, 127, 128, 129, 256, 1024}) {
        SCOPED_TRACE(count);
        QStringList lines;
        for (int i = 0; i < count; ++i)
            lines << u":л%1"_s.arg(i) << u"btn('л%1')"_s.arg((i + 1) % count);
        lines << u"btn('л')"_s << u"btn('нет')"_s;
        const ReferenceIndex index(std::vector<ModuleSource>{{u"m.pua"_s, lines, true}});
        ASSERT_EQ(index.GroupCount(), count);
        for (int i = 0; i < count; ++i) {
            const QString name = u"л%1"_s.arg(i);
            const int group = index.GroupOf(name);
            ASSERT_EQ(group, i) << name.toStdString();
            EXPECT_EQ(index.GroupName(group), name);
            EXPECT_EQ(index.Locations(name).size(), 1u);
            EXPECT_EQ(index.JumpCount(name), 1);
            EXPECT_EQ(index.JumpGroup(0, i), (i + 1) % count);
        }
        for (const QString& absent : {u"л"_s, u"нет"_s, u"л%1"_s.arg(count), u""_s, u"л0 "_s}) {
            EXPECT_EQ(index.GroupOf(absent), -1) << absent.toStdString();
            EXPECT_TRUE(index.Locations(absent).empty());
            EXPECT_EQ(index.JumpCount(absent), 0);
        }
        EXPECT_EQ(index.JumpGroup(0, count), -1);
        EXPECT_EQ(index.JumpGroup(0, count + 1), -1);
    }
}

// A module that calls as many different names as a table holds, and more: every call found, and
// the functions declared for them resolved.
TEST(IndexRows, CallNamesAtAndAroundTheirSizes)
{
    for (const int count : {1, 15, 16, 17, 255, 256, 257, 511, 512, 513, 1100}) {
        SCOPED_TRACE(count);
        QStringList calls{u":старт"_s}, functions;
        for (int i = 0; i < count; ++i) {
            calls << u"ф%1()"_s.arg(i);
            functions << u"function ф%1()"_s.arg(i) << u"end"_s;
        }
        const ReferenceIndex index(
            std::vector<ModuleSource>{{u"main.pua"_s, calls, true}, {u"lib.pua"_s, functions, false}});
        const ModuleIndex& m = index.Module(0);
        ASSERT_EQ(m.callNames.size(), std::size_t(count));
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(m.Text(m.callNames[std::size_t(i)]), u"ф%1"_s.arg(i));
            const int group = index.CallGroup(0, i);
            ASSERT_GE(group, 0) << i;
            ASSERT_EQ(index.FunctionGroup(group).size(), 1u);
            EXPECT_EQ(index.FunctionGroup(group)[0], (DeclRef{1, i}));
        }
        EXPECT_EQ(index.Module(1).functions.size(), std::size_t(count));
    }
}

// "Кто ведёт сюда": by module in tree order, then line, then column, jumps and mentions mixed.
TEST(IndexRows, WhoLeadsHereInLineOrder)
{
    const std::vector<ModuleSource> modules{
        {u"main.pua"_s,
         {u":цель"_s, u"if current_loc == 'цель' then btn('цель', 'раз') end"_s, u"btn('другая')"_s,
          u"proc('цель'); btnl('цель', 'два')"_s},
         true},
        {u"b.pua"_s, {u"btn('цель', 'три')"_s}, false},
        {u"a.pua"_s, {u":другая"_s, u""_s, u"if after_loc ~= 'цель' then end"_s, u"btn('цель', 'четыре')"_s}, false},
    };
    const ReferenceIndex index(modules);
    QStringList uses;
    for (const LocationUse& use : index.References(u"цель"))
        uses << index.UseText(use, 1);
    EXPECT_EQ(uses, (QStringList{u"main.pua:2  current_loc =="_s, u"main.pua:2  btn «раз»"_s, u"main.pua:4  proc"_s,
                                 u"main.pua:4  btnl «два»"_s, u"b.pua:1  btn «три»"_s, u"a.pua:3  after_loc ~="_s,
                                 u"a.pua:4  btn «четыре»"_s}));
    EXPECT_EQ(index.JumpCount(u"цель"), 5);
    // A module re-indexed alone keeps its place among the others.
    ReferenceIndex updated = index;
    updated.Update(1, {u""_s, u"btn('цель', 'три')"_s});
    QStringList after;
    for (const LocationUse& use : updated.References(u"цель"))
        after << updated.UseText(use, 1);
    QStringList expected = uses;
    expected[4] = u"b.pua:2  btn «три»"_s;
    EXPECT_EQ(after, expected);
}

QStringList ReachRows(const std::vector<ModuleSource>& modules, DeclRef* start = nullptr)
{
    const ReferenceIndex index(modules);
    const Reachability r = FindReachability(index);
    if (start)
        *start = r.start;
    QStringList out;
    for (int m = 0; m < index.ModuleCount(); ++m)
        for (std::size_t i = 0; i < index.Module(m).locations.size(); ++i) {
            const Reach x = r.locations[std::size_t(m)][i];
            out << index.LocationName({m, int(i)}).toString() + u' '
                       + (x == Reach::Reached ? u'+' : x == Reach::Possibly ? u'?' : u'-');
        }
    return out;
}

// The walk starts at the first location of the first main file, never of another file.
TEST(IndexRows, TheWalkStartsAtTheFirstMainFilesFirstLocation)
{
    DeclRef start;
    // The second main file's location is not where the game starts: the first one declares none.
    EXPECT_EQ(ReachRows({{u"main.pua"_s, {u"p('начало')"_s}, true}, {u"second.pua"_s, {u":b"_s, u":c"_s}, true},
                         {u"m.pua"_s, {u":d"_s}, false}},
                        &start),
              (QStringList{u"b +"_s, u"c +"_s, u"d +"_s}));
    EXPECT_EQ(start, (DeclRef{-1, -1}));
    // Two main files: the first one's first location starts; the second's are walked to or not.
    EXPECT_EQ(ReachRows({{u"main.pua"_s, {u"p('начало')"_s, u":a"_s, u"btn('c')"_s, u":x"_s}, true},
                         {u"second.pua"_s, {u":b"_s, u":c"_s}, true}},
                        &start),
              (QStringList{u"a +"_s, u"x -"_s, u"b -"_s, u"c +"_s}));
    EXPECT_EQ(start, (DeclRef{0, 0}));
    // The start location's own dynamic jump makes the rest possibly reachable.
    EXPECT_EQ(ReachRows({{u"main.pua"_s, {u":a"_s, u"btn(где)"_s}, true}, {u"m.pua"_s, {u":b"_s, u"btn('c')"_s, u":c"_s}, false}}),
              (QStringList{u"a +"_s, u"b ?"_s, u"c ?"_s}));
}

// Dynamic jumps met on the walk, wherever they stand, make the locations they may lead to
// possibly reachable, and those lead on; a prefix limits them to the names it starts.
TEST(IndexRows, EveryDynamicJumpOnTheWalkMayLeadOn)
{
    struct Row {
        const char* name;
        std::vector<ModuleSource> modules;
        QStringList reach;
    };
    const Row rows[] = {
        {"in the main file's preamble",
         {{u"main.pua"_s, {u"btn(x)"_s, u":a"_s, u":b"_s}, true}},
         {u"a +"_s, u"b ?"_s}},
        {"in a function a reached location calls",
         {{u"main.pua"_s, {u":a"_s, u"go()"_s, u":b"_s}, true}, {u"f.pua"_s, {u"function go()"_s, u"proc(n)"_s, u"end"_s}, false}},
         {u"a +"_s, u"b ?"_s}},
        {"with a prefix",
         {{u"main.pua"_s, {u":a"_s, u"btn('ком' .. n)"_s, u":комната"_s, u":кухня"_s, u":ком"_s}, true}},
         {u"a +"_s, u"комната ?"_s, u"кухня -"_s, u"ком ?"_s}},
        {"a possibly reached location's jumps lead on",
         {{u"main.pua"_s, {u":a"_s, u"btn('к' .. n)"_s, u":к1"_s, u"btn('b')"_s, u":b"_s, u"btn(y)"_s, u":c"_s}, true}},
         {u"a +"_s, u"к1 ?"_s, u"b ?"_s, u"c ?"_s}},
        {"reached stays reached",
         {{u"main.pua"_s, {u":a"_s, u"btn(x)"_s, u"btn('b')"_s, u":b"_s}, true}},
         {u"a +"_s, u"b +"_s}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ReachRows(row.modules), row.reach) << row.name;
}

// An include whose name leads out of the folder is an error even when such a file is there; one
// inside that is there passes.
TEST(IndexRows, IncludesLeadingOutOfTheFolderAreErrorsWhateverTheDiskHolds)
{
    struct Row {
        QString include;
        bool error;
    };
    const Row rows[] = {
        {u"lib.pua"_s, false},        {u"lib\\\\util.pua"_s, false}, {u"a\\\\..\\\\lib.pua"_s, false},
        {u"..\\\\lib.pua"_s, true},    {u"../lib.pua"_s, true},       {u"/etc/passwd"_s, true},
        {u"C:\\\\lib.pua"_s, true},     {u"a\\\\..\\\\..\\\\lib.pua"_s, true}, {u"lib\\\\"_s, true},
        {u""_s, true},
    };
    for (const Row& row : rows) {
        const ReferenceIndex index(
            std::vector<ModuleSource>{{u"m.pua"_s, {u":a"_s, u"include('%1')"_s.arg(row.include), u"btn('a')"_s}, true}});
        int errors = 0;
        for (const Problem& p : FindProblems(index, [](const QString&) { return true; }))
            errors += p.kind == ProblemKind::MissingInclude && p.level == ProblemLevel::Error;
        EXPECT_EQ(errors, row.error ? 1 : 0) << row.include.toStdString();
    }
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// --check exits 0 without an error (warnings and information do not count), 1 with one, and 1
// when a main file or module cannot be read, whatever the reason.
TEST(IndexRows, TheCheckExitsOneForEveryErrorAndEveryUnreadModule)
{
    struct Row {
        const char* name;
        QByteArray main;
        const char* module; // a second entry, or null
        int status;
    };
    const Row rows[] = {
        {"clean", ":a\r\nbtn('a')\r\n", nullptr, 0},
        {"warnings only", ":a\r\nbtn('a')\r\n:b\r\n", nullptr, 0},
        {"information only", ":a\r\nbtn(x)\r\n", nullptr, 0},
        {"a missing location", ":a\r\nbtn('b')\r\n", nullptr, 1},
        {"an include not there", ":a\r\ninclude('nothing.pua')\r\nbtn('a')\r\n", nullptr, 1},
        {"an include naming a folder", ":a\r\ninclude('lib')\r\nbtn('a')\r\n", nullptr, 1},
        {"an include leading out", ":a\r\ninclude('..\\\\game.xml')\r\nbtn('a')\r\n", nullptr, 1},
        {"an include that is there", ":a\r\ninclude('lib\\\\util.pua')\r\nbtn('a')\r\n", nullptr, 0},
        {"a module missing", ":a\r\nbtn('a')\r\n", "gone.pua", 1},
        {"a module that is a folder", ":a\r\nbtn('a')\r\n", "lib", 1},
        {"a module that is a pipe", ":a\r\nbtn('a')\r\n", "pipe.pua", 1},
        {"a module that is there", ":a\r\nbtn('a')\r\n", "lib\\util.pua", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        const QString folder = dir.path() + u"/p/"_s;
        WriteFile(folder + u"main.pua"_s, row.main);
        WriteFile(folder + u"lib/util.pua"_s, "p 'x'\r\n");
        WriteFile(dir.path() + u"/game.xml"_s, "<project/>\r\n");
#ifdef Q_OS_UNIX
        ASSERT_EQ(::mkfifo(QFile::encodeName(folder + u"pipe.pua"_s).constData(), 0644), 0);
#endif
        QByteArray xml = "<project title=\"x\">\r\n<file flag=\"main\">main.pua</file>\r\n";
        if (row.module)
            xml += QByteArray("<file flag=\"module\">") + row.module + "</file>\r\n";
        WriteFile(folder + u"game.xml"_s, xml + "</project>\r\n");
        const CheckResult result = CheckProjectLines(folder + u"game.xml"_s);
        EXPECT_EQ(result.status, row.status) << result.lines.join(u'\n').toStdString();
    }
}

} // namespace
