// The interpreter pattern: its words by the quoting rules, then the main file's path in them.
#include "state/Interpreter.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Words(const InterpreterCommand& c)
{
    std::vector<std::string> words;
    if (!c.program.isNull())
        words.push_back(c.program.toStdString());
    for (const QString& a : c.arguments)
        words.push_back(a.toStdString());
    return words;
}

} // namespace

TEST(InterpreterCommandFor, SplitsThePatternFirstThenPutsThePathIn)
{
    const QString path = QStringLiteral("/игры/my \"best\" game; rm -rf ~/main.pua");
    const std::string p = path.toStdString();
    struct Row {
        const char* pattern;
        std::vector<std::string> expected;
    };
    const Row rows[] = {
        {"/usr/bin/ksalta \"%s\"", {"/usr/bin/ksalta", p}},
        {"ksalta %s", {"ksalta", p}}, // blanks, quotes and ";" of the path stay in one argument
        {"ksalta --file=%s -v", {"ksalta", "--file=" + p, "-v"}},
        {"ksalta \"%s\" %s", {"ksalta", p}},             // the second %s is nothing: the word goes
        {"ksalta \"%s\" \"%s\"", {"ksalta", p, ""}},     // a quoted empty word stays
        {"ksalta -a=%s -b=%s", {"ksalta", "-a=" + p, "-b="}},
        {"ksalta --version", {"ksalta", "--version"}},   // no %s: used as it is
        {"ksalta 100%% \"%s\"", {"ksalta", "100%", p}},
        {"ksalta %%s", {"ksalta", "%s"}},
        {"\"C:\\Program Files\\Ksalta\\ksalta.exe\" \"%s\"", {"C:\\Program Files\\Ksalta\\ksalta.exe", p}},
        {"  ksalta\t\"a b\"c  d  ", {"ksalta", "a bc", "d"}},
        {"ksalta \"say \"\"hi\"\"\"", {"ksalta", "say \"hi\""}},
        {"%s", {p}},
    };
    for (const Row& row : rows) {
        const InterpreterCommand c = InterpreterCommandFor(QString::fromUtf8(row.pattern), path);
        EXPECT_EQ(c.error.toStdString(), "") << row.pattern;
        EXPECT_EQ(Words(c), row.expected) << row.pattern;
    }
}

TEST(InterpreterCommandFor, RefusesWhatCannotBeRunWithAReason)
{
    struct Row {
        const char* pattern;
        const char* reasonHolds;
    };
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
        EXPECT_NE(c.error.toStdString().find(row.reasonHolds), std::string::npos) << row.pattern << ": " << c.error.toStdString();
        EXPECT_TRUE(c.program.isEmpty()) << row.pattern;
    }
}
