// Outline benchmark: the outline of a generated project as opening it makes it (files read
// from disk, decoded from Windows-1251, split into the lines the workspace keeps, and scanned;
// the lines are kept, as an open project keeps them, and freed outside the timing) against
// Universal Ctags asked for the same entries over the same files (the functions, and the
// locations through a --regex-Lua for the ":name" lines, with their line numbers) and against
// a plain line scan that only finds the ":" and "function" lines and keeps nothing; then the
// refresh on Enter in an editor window of a project of 50 modules.
//
// Prints "bench NAME VALUE UNIT" and "ratio NAME VALUE" (the peer's time divided by ours:
// above 1 means we are faster). Each figure is the median of several rounds.
//
// Usage: bench_outline             everything
//        bench_outline --refresh   the refresh on Enter alone

#include "Timing.h"
#include "support/FakeFrame.h"
#include "editing/core/OutlineScan.h"
#include "editing/EditorWindow.h"
#include "platform/core/Ansi.h"
#include "platform/CodeEditor.h"
#include "workspace/core/ProjectFile.h"
#include "workspace/core/StoredText.h"
#include "workspace/core/NewProject.h"
#include "workspace/ProjectEntry.h"
#include "editing/ModuleEntry.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr int kModules = 200;
constexpr int kLines = 2000;
constexpr int kRefreshModules = 50;
constexpr int kRounds = 9;

// A module as authors write them: a location every 40 lines, a function every 25, and between
// them text output, conditions, buttons, comments and assignments.
QStringList Module(int m)
{
    QStringList lines;
    lines.reserve(kLines);
    for (int i = 0; i < kLines; ++i) {
        if (i % 40 == 0)
            lines << QStringLiteral(":комната_%1_%2").arg(m).arg(i);
        else if (i % 25 == 0)
            lines << QStringLiteral("function act_%1_%2(who, what)").arg(m).arg(i);
        else
            switch (i % 8) {
            case 0: lines << QStringLiteral("  p 'Строка %1: здесь темно и сыро, пахнет мхом.'").arg(i); break;
            case 1: lines << QStringLiteral("  if get('ключ') == %1 then").arg(i); break;
            case 2: lines << QStringLiteral("    btn('комната_%1', 'Идти дальше')").arg(i); break;
            case 3: lines << QStringLiteral("  end"); break;
            case 4: lines << QStringLiteral("-- комментарий к строке %1").arg(i); break;
            case 5: lines << QStringLiteral("  local t = { x = %1, y = \"it's\" }").arg(i); break;
            case 6: lines << QString(); break;
            default: lines << QStringLiteral("  set('счёт', get('счёт') + 1)"); break;
            }
    }
    return lines;
}

QStringList WriteProject(const QString& dir, int modules)
{
    QStringList files;
    for (int m = 0; m < modules; ++m) {
        const QString path = dir + QStringLiteral("/модуль_%1.pua").arg(m);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        file.write(ToAnsi(JoinLines(Module(m))));
        files << path;
    }
    return files;
}

QString ReadText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return FromAnsi(file.readAll());
}

// A module's lines as opening a project reads them.
QStringList ReadLines(const QString& path)
{
    QString error;
    std::optional<QStringList> lines = ReadTextFile(path, &error);
    if (!lines)
        qFatal("%s", qPrintable(error));
    return std::move(*lines);
}

class Counter final : public OutlineSink {
public:
    qsizetype entries = 0;
    void Location(const QString&, int) override { ++entries; }
    void Function(const QString&, const QString&, int) override { ++entries; }
};

using bench::Median;
using bench::MedianMs;
using bench::TimeMs;

// The outline of every file as opening a project makes it: the file's bytes read and indexed
// by line as the workspace keeps them, and scanned from those bytes. The texts stay in `kept`,
// as the workspace keeps them.
qsizetype OurOutline(const QStringList& files, std::vector<StoredText>& kept)
{
    Counter counter;
    kept.reserve(std::size_t(files.size()));
    for (const QString& path : files) {
        QString error;
        std::optional<QByteArray> bytes = ReadTextFileBytes(path, &error);
        if (!bytes)
            qFatal("%s", qPrintable(error));
        kept.push_back(StoredText::FromBytes(std::move(*bytes)));
        ScanOutline(kept.back(), counter);
    }
    return counter.entries;
}

// Only the lines that open a location or start with "function", nothing read from them.
qsizetype PlainScan(const QStringList& files)
{
    qsizetype found = 0;
    for (const QString& path : files) {
        const QString text = ReadText(path);
        for (const QStringView line : QStringView(text).tokenize(u'\n')) {
            const QStringView trimmed = TrimCodes(line);
            if (trimmed.startsWith(u':') || trimmed.startsWith(u"function"))
                ++found;
        }
    }
    return found;
}

// The tags ctags finds: functions, and locations through a regular expression for the lines
// that start with ":" (after blanks), each with its line number as ours have.
qsizetype Ctags(const QString& dir)
{
    QProcess ctags;
    ctags.start(QStringLiteral("ctags"),
                {QStringLiteral("--languages=Lua"), QStringLiteral("--langmap=Lua:+.pua"),
                 QStringLiteral("--regex-Lua=/^[ \t]*:(.*)/\\1/l,location/"), QStringLiteral("--excmd=number"),
                 QStringLiteral("-R"), QStringLiteral("-f"), QStringLiteral("-"), dir});
    if (!ctags.waitForStarted())
        return -1;
    QByteArray out;
    while (ctags.waitForReadyRead(-1))
        out += ctags.readAll();
    ctags.waitForFinished(-1);
    out += ctags.readAll();
    return out.count('\n');
}

void Print(const char* name, double value, const char* unit)
{
    std::printf("bench outline.%s %.1f %s\n", name, value, unit);
}

void Ratio(const char* name, double value)
{
    std::printf("ratio outline.%s %.2f\n", name, value);
}

// The refresh on Enter in the main file's window of a project of `modules` modules.
double EnterRefreshMs(const QString& dir, int modules)
{
    FakeFrame frame;
    Workspace& ws = frame.workspace();
    const int number = EnterWorkspace(ws, frame.projectTree(), NewProjectRecord(dir, QDate::currentDate()));
    const project& p = ws.projects[ws.ProjectIndex(number)];
    AddModuleText(frame, p, FileFlag::Main, kNewMainFile, StoredText::FromLines(Module(modules)), false);
    for (int m = 0; m < modules - 1; ++m)
        AddModuleText(frame, p, FileFlag::Module, QStringLiteral("модуль_%1.pua").arg(m),
                      StoredText::FromLines(Module(m)), false);
    EditorWindow window(frame);
    window.setWindowTitle(kNewMainFile);
    window.Tag = number;
    window.editor->SetLines(ws.texts.Lines(number, kNewMainFile));
    window.resize(800, 600);
    window.show();
    window.editor->SetCaretY(kLines / 2);
    QApplication::processEvents();

    return MedianMs(21, [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(window.editor, &press);
        QApplication::sendEvent(window.editor, &release);
    });
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc > 1 && QByteArrayView(argv[1]) == "--refresh") { // the refresh alone, for a profiler
        QTemporaryDir refreshDir;
        Print("enter_refresh.50x2000", EnterRefreshMs(refreshDir.path(), kRefreshModules), "ms");
        return 0;
    }
    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("no temporary folder");
    const QStringList files = WriteProject(dir.path(), kModules);
    const double lines = double(kModules) * kLines;

    // The contenders take turns in every round, so that a slow spell of the machine falls on
    // all of them.
    qsizetype ours = 0, plain = 0, tags = 0, chars = 0;
    std::vector<double> oursT, closeT, plainT, readT, ctagsT;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<StoredText> kept;
        oursT.push_back(TimeMs([&] { ours = OurOutline(files, kept); }));
        // What closing the project frees, not timed; then the freed memory goes back to the
        // system, so that no contender reuses warm pages of another or pays for sorting its
        // freed blocks: each round's open takes fresh memory, as an open in a fresh IDE does.
        closeT.push_back(TimeMs([&] { kept = {}; }));
        malloc_trim(0);
        plainT.push_back(TimeMs([&] { plain = PlainScan(files); }));
        readT.push_back(TimeMs([&] {
            chars = 0;
            for (const QString& path : files)
                chars += ReadText(path).size();
        }));
        ctagsT.push_back(TimeMs([&] { tags = Ctags(dir.path()); }));
    }
    const double oursMs = Median(oursT), plainMs = Median(plainT);
    const double readMs = Median(readT), ctagsMs = Median(ctagsT);
    std::fprintf(stderr, "entries: ours %lld, plain scan %lld lines, ctags %lld tags\n", (long long)ours,
                 (long long)plain, (long long)tags);
    if (tags < 0)
        std::fprintf(stderr, "bench outline: ctags did not start (bench/run installs universal-ctags, named in "
                             "bench/outline/packages)\n");
    if (tags >= 0 && tags != ours)
        std::fprintf(stderr, "bench outline: ctags found %lld entries, ours %lld: not the same entries\n",
                     (long long)tags, (long long)ours);

    // The scan alone, on lines already in memory.
    std::vector<QStringList> texts;
    for (const QString& path : files)
        texts.push_back(ReadLines(path));
    const double scanMs = MedianMs(5, [&] {
        Counter counter;
        for (const QStringList& text : texts)
            ScanOutline(text, counter);
        ours = counter.entries;
    });

    Print("ours.200x2000", oursMs, "ms");
    Print("ours.lines_per_s", lines / oursMs * 1000, "lines/s");
    Print("ours.first_round.200x2000", oursT.front(), "ms"); // the first in this fresh process
    Print("ours.freeing_at_close.200x2000", Median(closeT), "ms"); // not in the figures above
    Print("plain.lines_per_s", lines / plainMs * 1000, "lines/s");
    if (tags >= 0) {
        Print("ctags.200x2000", ctagsMs, "ms");
        Print("ctags.lines_per_s", lines / ctagsMs * 1000, "lines/s");
    }
    Print("read_and_decode_only.200x2000", readMs, "ms");
    Print("scan_only.lines_per_s", lines / scanMs * 1000, "lines/s");
    if (tags >= 0)
        Ratio("vs_ctags", ctagsMs / oursMs);
    Ratio("vs_plain_scan", plainMs / oursMs);

    QTemporaryDir refreshDir;
    Print("enter_refresh.50x2000", EnterRefreshMs(refreshDir.path(), kRefreshModules), "ms");
    return 0;
}
