// The interpreter pattern: a program file named as a whole, or its words by the quoting rules
// with the main file's path in them or after them.
#include "state/core/Interpreter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Program and arguments become one list, so a single comparison checks which words there are,
// their order and how they are split.
std::vector<std::string> Words(const InterpreterCommand& c)
{
    std::vector<std::string> words;
    // A null program adds no word, while an empty one that is not null would add an empty word, so
    // the two do not compare as the same.
    if (!c.program.isNull())
        words.push_back(c.program.toStdString());
    for (const QString& a : c.arguments)
        words.push_back(a.toStdString());
    return words;
}

} // namespace

// The order in the name is what keeps a path whole: the pattern is cut into words first, and the
// path then replaces %s inside a word that is already cut. Put in before the cut, this path would
// fall apart at its blanks and its quotes would be read as quoting.
TEST(InterpreterCommandFor, SplitsThePatternFirstThenPutsThePathIn)
{
    const QString path = QStringLiteral("/игры/my \"best\" game; rm -rf ~/main.pua");
    const std::string p = path.toStdString();
    struct Row {
        const char* pattern;
        std::vector<std::string> expected;
    };
    // A word that is empty after the path went in is dropped only if it was not quoted; "-b=%s"
    // stays as "-b=" because other text is left in it. A closing quote does not end a word, so "a
    // b"c gives the one word a bc, and a doubled quote inside quotes gives one quote. With "%%s"
    // the word becomes the text %s and the path still goes last, as no place was taken.
    const Row rows[] = {
        {"/usr/bin/ksalta \"%s\"", {"/usr/bin/ksalta", p}},
        {"ksalta %s", {"ksalta", p}}, // blanks, quotes and ";" of the path stay in one argument
        {"ksalta --file=%s -v", {"ksalta", "--file=" + p, "-v"}},
        {"ksalta \"%s\" %s", {"ksalta", p}},             // the second %s is nothing: the word goes
        {"ksalta \"%s\" \"%s\"", {"ksalta", p, ""}},     // a quoted empty word stays
        {"ksalta -a=%s -b=%s", {"ksalta", "-a=" + p, "-b="}},
        {"ksalta --version", {"ksalta", "--version", p}}, // no %s: the path comes last
        {"ksalta", {"ksalta", p}},
        {"  /opt/ksalta/ksalta  ", {"/opt/ksalta/ksalta", p}},
        {"ksalta 100%% \"%s\"", {"ksalta", "100%", p}},
        {"ksalta %%s", {"ksalta", "%s", p}},             // %% is no place for the path
        {"\"/opt/my games/ksalta\"", {"/opt/my games/ksalta", p}},
        {"/nowhere/my games/ksalta", {"/nowhere/my", "games/ksalta", p}}, // no such file: cut at the blank
        {"\"C:\\Program Files\\Ksalta\\ksalta.exe\" \"%s\"", {"C:\\Program Files\\Ksalta\\ksalta.exe", p}},
        {"  ksalta\t\"a b\"c  d  ", {"ksalta", "a bc", "d", p}},
        {"ksalta \"say \"\"hi\"\"\"", {"ksalta", "say \"hi\"", p}},
        {"%s", {p}},
    };
    for (const Row& row : rows) {
        const InterpreterCommand c = InterpreterCommandFor(QString::fromUtf8(row.pattern), path);
        // The error is compared before the words, so a pattern refused by mistake shows its reason
        // in the failure.
        EXPECT_EQ(c.error.toStdString(), "") << row.pattern;
        EXPECT_EQ(Words(c), row.expected) << row.pattern;
    }
}

// A refusal has two marks that must come together: a reason in error and an empty program.
TEST(InterpreterCommandFor, RefusesWhatCannotBeRunWithAReason)
{
    struct Row {
        const char* pattern;
        const char* reasonHolds;
    };
    // The first three rows leave no program: a quoted empty first word counts as none, even with
    // %s after it. For an unknown code the reason quotes the percent sign and the one character
    // after it, so "%-10s" is named as "%-", and a percent sign at the very end is named alone.
    const Row rows[] = {
        {"", "не задан"},
        {"   ", "не задан"},
        {"\"\" %s", "не задан"},
        {"ksalta %s %s %s", "больше двух"},
        {"ksalta %d", "\"%d\""},
        {"ksalta %1 %s", "\"%1\""},
        {"ksalta %-10s", "\"%-\""},
        {"ksalta 50%", "\"%\""},
        {"ksalta \"%s", "кавычка"},
    };
    for (const Row& row : rows) {
        const InterpreterCommand c = InterpreterCommandFor(QString::fromUtf8(row.pattern), QStringLiteral("/p/m.pua"));
        // Only a fragment of the reason is looked for, so the words around it can change without
        // breaking this test.
        EXPECT_NE(c.error.toStdString().find(row.reasonHolds), std::string::npos) << row.pattern << ": " << c.error.toStdString();
        EXPECT_TRUE(c.program.isEmpty()) << row.pattern;
    }
}

// A pattern that as a whole names a program file is that program, however many blanks it holds.
TEST(InterpreterCommandFor, APatternNamingAFileIsThatProgram)
{
    // The folder and all that is made in it are removed when tmp goes out of scope, also when an
    // ASSERT leaves the test early.
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("my games/Ксалта 2")));
    const QString program = QDir::toNativeSeparators(tmp.filePath(QStringLiteral("my games/Ксалта 2/ksalta run")));
    // The file stays empty and gets no execute permission here; being there as a file is enough
    // for the whole pattern to name it.
    QFile file(program);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // This folder exists and has a blank in its name, so it shows that an existing path is not
    // enough: it must be a file.
    const QString folder = QDir::toNativeSeparators(tmp.filePath(QStringLiteral("my games")));
    const QString main = QStringLiteral("/игры/my game/main.pua");
    // The words of a text cut at every blank, then more words.
    auto cut = [](const QString& text, const QStringList& more) {
        std::vector<std::string> words;
        // split keeps empty parts, so two blanks in a row would give an empty word; the names made
        // here hold single blanks only. If the temporary folder has no blank of its own, the
        // program path gives four words, ending in "my", "games/Ксалта", "2/ksalta" and "run", and
        // the main file follows as the fifth.
        for (const QString& word : text.split(u' ') + more)
            words.push_back(word.toStdString());
        return words;
    };
    struct Row {
        const char* name;
        QString pattern;
        std::vector<std::string> expected;
    };
    const Row rows[] = {
        {"the path alone", program, {program.toStdString(), main.toStdString()}},
        {"blanks at the ends do not count", QStringLiteral("  \t") + program + QStringLiteral("  "),
         {program.toStdString(), main.toStdString()}},
        {"quoted with %s: the quoting rules", u'"' + program + QStringLiteral("\" \"%s\""),
         {program.toStdString(), main.toStdString()}},
        {"quoted with an option: the path last", u'"' + program + QStringLiteral("\" -v"),
         {program.toStdString(), "-v", main.toStdString()}},
        {"unquoted with %s: cut at the blanks, as always", program + QStringLiteral(" %s"), cut(program, {main})},
        {"a folder is no program file", folder, cut(folder, {main})},
        {"a file that is not there", program + u'x', cut(program + u'x', {main})},
    };
    for (const Row& row : rows) {
        const InterpreterCommand c = InterpreterCommandFor(row.pattern, main);
        EXPECT_EQ(c.error.toStdString(), "") << row.name;
        EXPECT_EQ(Words(c), row.expected) << row.name;
    }
}

// A place is a file name, a colon, a line number and a second colon, found anywhere in the line.
TEST(PlaceInOutputLine, FindsTheFileAndLineOfALuaMessage)
{
    struct Row {
        const char* line;
        const char* file; // empty: no place
        int number;
    };
    // The name starts after the last blank before it, so of "/home/u/my game/main.pua:7:" only
    // "game/main.pua" is left. Lines count from 1, which rules out ":0:". "12:30:" has the colons
    // and the number but is still no place, and neither is a chunk named by [string ...].
    const Row rows[] = {
        {"main.pua:12: attempt to call a nil value", "main.pua", 12},
        {"lua: lib/util.pua:3: unexpected symbol near 'x'", "lib/util.pua", 3},
        {"/home/u/my game/main.pua:7: error", "game/main.pua", 7},
        {"\tmain.pua:40: in function 'f'", "main.pua", 40},
        {"lua: [string \"x = 1\"]:1: oops", "", 0},
        {"stack traceback:", "", 0},
        {"main.pua:0: no line 0", "", 0},
        {"main.pua:12 no second colon", "", 0},
        {"time 12:30: lunch", "", 0},
    };
    for (const Row& row : rows) {
        const std::optional<OutputPlace> place = PlaceInOutputLine(QString::fromUtf8(row.line));
        if (*row.file == 0) {
            EXPECT_FALSE(place) << row.line;
            continue;
        }
        // ASSERT leaves the test here, because the next two lines would read an empty optional;
        // the rows after a failing one are then not run.
        ASSERT_TRUE(place) << row.line;
        EXPECT_EQ(place->file.toStdString(), row.file) << row.line;
        EXPECT_EQ(place->line, row.number) << row.line;
    }
}

TEST(CommandLineText, QuotesOnlyWordsThatNeedIt)
{
    // A blank, a quote or an empty word calls for quotes, and a quote inside is doubled: a"b is
    // shown as "a""b". This is the form in which the pattern rules above read quotes, while -v and
    // the program path stay bare.
    EXPECT_EQ(CommandLineText(QStringLiteral("/opt/k/ksalta"), {QStringLiteral("/g/my game/main.pua"), QStringLiteral("-v"),
                                                               QStringLiteral("a\"b"), QString()})
                  .toStdString(),
              "/opt/k/ksalta \"/g/my game/main.pua\" -v \"a\"\"b\" \"\"");
}
