// Colouring a 100,000-line module: the scanner alone, loading the module into a shown editor
// until the lines in view are styled, and restyling the whole module; the last two against
// Scintilla's own Lua lexer on the same text in the same editor. Runs offscreen; prints
// "bench NAME VALUE UNIT" and "ratio NAME VALUE" (the Lua lexer's time over ours).
#include "editing/Highlighter.h"
#include "editing/core/KeywordSet.h"
#include "editing/core/NameLists.h"
#include "editing/core/Scanner.h"
#include "platform/CodeEditor.h"

#include <Qsci/qscilexerlua.h>

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kLines = 100000;
constexpr int kRuns = 6;

// The environment's built-in names, as the keyword list holds them at start.
const char* const kBuiltIns[] = {
    "ABS", "ACOS", "ASIN", "ASSERT", "ATAN", "ATAN2", "BTN", "BTNL", "BYTE", "CEIL", "CFILE", "CHAR", "CLOCK",
    "CLOSE", "CLS", "COLLECTGARBAGE", "CONTACT", "COROUTINE", "COS", "CREATE", "DATE", "DEG", "DFILE",
    "DIFFTIME", "DOFILE", "DUMP", "ERROR", "EXECSTRING", "EXECUTE", "EXIT", "EXP", "FILE", "FIND", "FLOOR",
    "FLUSH", "FOREACH", "FOREACHI", "FORMAT", "FREXP", "GCINFO", "GET", "GETENV", "GETFENV", "GETMETATABLE",
    "GETN", "GFIND", "GSUB", "INCLUDE", "INPUT", "INSERT", "IO", "IPAIRS", "LDEXP", "LEN", "LINES", "LOADFILE",
    "LOADLIB", "LOADSTRING", "LOG", "LOG10", "LOWER", "LOWERCASER", "MATH", "MAX", "MIN", "MOD", "NEXT", "OPEN",
    "OS", "OUTPUT", "P", "PAIRS", "PCALL", "PLN", "POW", "PROC", "RAD", "RANDOM", "RANDOMSEED", "RAWEQUAL",
    "RAWGET", "RAWSET", "READ", "REMOVE", "RENAME", "REP", "REQUIRE", "RESUME", "SEEK", "SET", "SETFENV",
    "SETLOCALE", "SETMETATABLE", "SETN", "SIN", "SORT", "SQRT", "STATUS", "STRING", "SUB", "TABLE", "TAN", "TIME",
    "TMPFILE", "TMPNAME", "TONUMBER", "TOSTRING", "TYPE", "UNPACK", "UPPER", "UPPERCASER", "WRAP", "WRITE",
    "XPCALL", "YIELD"};

// A module as the interpreter's authors write them: locations, functions, calls with Russian
// texts, conditions, numbers, comments and now and then a long comment over a few lines.
QStringList Module(int lines)
{
    QStringList text;
    text.reserve(lines);
    for (int i = 0; text.size() < lines; ++i) {
        switch (i % 16) {
        case 0: text << QStringLiteral(":комната_%1").arg(i); break;
        case 1: text << QStringLiteral("function walk_%1(x, y) -- шаг игрока").arg(i); break;
        case 2: text << QStringLiteral("  if get(\"ключ_%1\") == 1 then").arg(i); break;
        case 3: text << QStringLiteral("    p 'Здесь темно и сыро, пахнет мхом.'"); break;
        case 4: text << QStringLiteral("    btn(\"комната_%1\", \"Идти дальше\")").arg(i); break;
        case 5: text << QStringLiteral("  else"); break;
        case 6: text << QStringLiteral("    set(\"счёт\", get(\"счёт\") + %1.5)").arg(i % 100); break;
        case 7: text << QStringLiteral("  end"); break;
        case 8: text << QStringLiteral("  local n = string.find(s, \"ход\", 1) or 0x1F"); break;
        case 9: text << QStringLiteral("  --[[ долгий комментарий"); break;
        case 10: text << QStringLiteral("     ещё строка комментария"); break;
        case 11: text << QStringLiteral("  ]] t[n] = { a = 1, b = \"два\" }"); break;
        case 12: text << QStringLiteral("  for k, v in pairs(t) do pln(k .. v) end"); break;
        case 13: text << QStringLiteral("  return proc(\"конец\")"); break;
        case 14: text << QStringLiteral("end"); break;
        default: text << QString(); break;
        }
    }
    return text;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The time of one call, in milliseconds.
double Time(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// A shown editor, coloured by ours or by the Lua lexer.
struct Editor {
    CodeEditor edit;
    Highlighter* ours = nullptr;
    std::unique_ptr<QsciLexerLua> lua;

    Editor(const NameLists* names)
    {
        if (names)
            ours = new Highlighter(edit, *names);
        else {
            lua = std::make_unique<QsciLexerLua>();
            lua->setDefaultFont(edit.TextFont());
            edit.setLexer(lua.get());
        }
        edit.resize(800, 600);
        edit.show();
        QApplication::processEvents();
    }
    ~Editor() { edit.setLexer(nullptr); }
    void Load(const QStringList& module)
    {
        edit.SetLines(module);
        edit.viewport()->repaint();
    }
    void RestyleAll() { edit.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L); }
    long Styled() const { return edit.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED); }
};

void Print(const char* name, double value, const char* unit)
{
    std::printf("bench highlight.%s %.2f %s\n", name, value, unit);
}

void Ratio(const char* name, double peer, double ours)
{
    std::printf("ratio highlight.%s %.2f\n", name, peer / ours);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList module = Module(kLines);
    NameLists names;
    for (const char* word : kBuiltIns)
        names.AddKeyword(QString::fromLatin1(word));

    // The scanner over every line, each starting in the state the one before ended in.
    {
        const KeywordSet keywords(names.KeyWords());
        const KeywordTest isKeyword = [&](QStringView word) { return keywords.Contains(word); };
        std::vector<Token> tokens;
        std::vector<double> runs;
        std::size_t count = 0;
        for (int run = 0; run < kRuns; ++run)
            runs.push_back(Time([&] {
                ScanState state = ScanState::Normal;
                for (const QString& line : module) {
                    state = ScanLine(line, state, isKeyword, tokens);
                    count += tokens.size();
                }
            }));
        const double ms = Median(runs);
        Print("scan.100000_lines", ms, "ms");
        Print("scan.lines_per_second", kLines / ms / 1000.0, "Mlines/s");
        if (count == 0)
            return 1;
    }

    // Loading: filling a shown editor until the lines in view are drawn styled; a new editor
    // each time. Restyling: the whole module, again and again in one editor.
    std::vector<double> load[2], restyle[2];
    for (int run = 0; run < kRuns; ++run) {
        for (int turn = 0; turn < 2; ++turn) {
            const int who = (turn + run) % 2; // each goes first as often: a first run pays more page faults
            Editor editor(who == 0 ? &names : nullptr);
            load[who].push_back(Time([&] { editor.Load(module); }));
            if (editor.Styled() == 0)
                std::fprintf(stderr, "nothing was styled on loading\n");
            restyle[who].push_back(Time([&] { editor.RestyleAll(); }));
            if (editor.Styled() != editor.edit.SendScintilla(QsciScintillaBase::SCI_GETLENGTH))
                std::fprintf(stderr, "the restyle stopped short\n");
        }
    }
    const double oursLoad = Median(load[0]), luaLoad = Median(load[1]);
    const double oursRestyle = Median(restyle[0]), luaRestyle = Median(restyle[1]);
    Print("load_styled.first_in_process.100000_lines", load[0][0], "ms"); // ours went first in run 0
    Print("load_styled.100000_lines", oursLoad, "ms");
    Print("lua_lexer.load_styled.100000_lines", luaLoad, "ms");
    Ratio("load_styled", luaLoad, oursLoad);
    Print("full_restyle.100000_lines", oursRestyle, "ms");
    Print("lua_lexer.full_restyle.100000_lines", luaRestyle, "ms");
    Ratio("full_restyle", luaRestyle, oursRestyle);
    return 0;
}
