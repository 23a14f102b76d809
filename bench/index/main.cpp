// Reference index benchmark: a generated project of 300 modules with 10,000 locations,
// 5,000 game variables and 40,000 literal jumps (about 5 MB on disk), its texts in memory as the workspace keeps them
// (lines read by ReadTextFile).
//
//   index.whole.300_modules  the whole project indexed (every module read, then combined),
//                            the index it replaces freed on the way (goal: under 1 s)
//   index.whole.first_round  the same, the first time in this process (its memory new)
//   index.module.2000        one changed module of 2,000 lines re-indexed: read, then the
//                            project recombined (goal: under 50 ms)
//   index.module_read.2000   the same module read alone (IndexModule), the part that may run
//                            off the user interface thread
//   index.combine            the recombination alone (ReferenceIndex::Replace)
//   index.problems           every problem of the project, reachability included
//   index.references         every use of the location most jumps lead to, with the display
//                            texts (goal: under 100 ms)
//   index.check.in_process   CheckProject of the whole project in this process: files read
//                            from disk, indexed, problems written to a stream
//   index.check.process.1x   "ksalta-ide --check" of the project as a whole process, and of a
//   index.check.process.10x  project ten times its size (3,000 modules, 100,000 locations;
//                            goal: under 1.5 s)
//   index.repeated_10000     10,000 declarations of one name: indexed and every problem found
//   index.repeated_10000.peak_mb  the memory it takes at its peak (goals: under 200 ms and
//                            100 MB)
// One location in fifty reads a variable one letter off a written name, so that every
// near-name suggestion is looked for among close names.
//
//   index.variables.collect  the project's 5,000 game variables gathered from the index (the
//                            part a re-index adds to module.2000; goal: both within 50 ms)
//   index.rename.preview     the plan to rename the location most jumps lead to: every line
//                            that changes and every line to check (goal: under 100 ms)
//   index.rename.apply       the modules' new texts from that plan (goal: under 200 ms)
//   index.linescan           the floor: a plain scan of the same lines that only finds those
//                            holding "btn(", "btnl(" or "proc("
//
// Prints "bench NAME VALUE UNIT" and "ratio index_vs_linescan VALUE": as for every ratio of
// these benchmarks, the other side's time divided by ours (the line scan's time divided by
// the whole index's), so 0.5 and above means the index is within 2x of the floor. Each figure
// is the median of several rounds.
//
// Usage: bench_index                  everything
//        bench_index --write FOLDER [SCALE]  writes the project (SCALE times its size) into
//                                     FOLDER and stops
//        bench_index --whole | --read the whole index, or the modules read alone, 50 times
//                                     (for a profiler)

#include "Timing.h"
#include "editing/core/ProjectCheck.h"
#include "editing/core/ProjectProblems.h"
#include "editing/core/ReferenceIndex.h"
#include "editing/core/RenamePlan.h"
#include "editing/core/VariableIndex.h"
#include "platform/core/Ansi.h"
#include "workspace/core/ProjectFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

int kModules = 300;
int kLocations = 10000; // four literal jumps each, and one per module in a function: 40,300
constexpr int kBigModuleLocations = 124;     // module 0, the one that changes: 16 + 124 x 16 = 2,000 lines
constexpr int kRounds = 9;

// A small deterministic generator, so that every run measures the same project.
struct Random {
    std::uint32_t state = 12345;
    std::uint32_t Next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    int Below(int n) { return int(Next() % std::uint32_t(n)); }
};

constexpr int kVariables = 5000;

QString VariableName(int k)
{
    return QStringLiteral("переменная_%1").arg(k);
}

QString LocationName(int k)
{
    return QStringLiteral("комната_%1").arg(k);
}

// Module m: its share of the locations, each with four jumps among text output, conditions,
// comments, strings holding look-alike calls and assignments; three functions, one with a
// jump; a dynamic jump in every eighth location. Sixteen lines a location.
QStringList Module(int m, int firstLocation, int locations, Random& random)
{
    QStringList lines;
    lines << QStringLiteral("-- Модуль %1: сгенерирован для замера.").arg(m);
    for (int f = 0; f < 3; ++f) {
        lines << QStringLiteral("function действие_%1_%2(кто, что)").arg(m).arg(f);
        lines << QStringLiteral("  if get('ключ') == %1 then").arg(f);
        lines << (f == 0 ? QStringLiteral("    proc('%1')").arg(LocationName(random.Below(kLocations)))
                         : QStringLiteral("    p 'Ничего не происходит.'"));
        lines << QStringLiteral("  end");
        lines << QStringLiteral("end");
    }
    for (int l = 0; l < locations; ++l) {
        const int k = firstLocation + l;
        lines << QStringLiteral(":%1").arg(LocationName(k));
        lines << QStringLiteral("p 'Здесь темно и сыро, пахнет мхом. Комната %1.'").arg(k);
        lines << QStringLiteral("if get('ключ') == %1 then").arg(l);
        lines << QStringLiteral("  btn('%1', 'Идти дальше')").arg(LocationName(random.Below(kLocations)));
        lines << QStringLiteral("end");
        lines << QStringLiteral("-- btn('%1', 'в комментарии не считается')").arg(LocationName(random.Below(kLocations)));
        lines << QStringLiteral("local t = { x = %1, y = \"it's\" }").arg(l);
        lines << QStringLiteral("btn(\"%1\", \"Вернуться\")").arg(LocationName(random.Below(kLocations)));
        // The game's variables: each of kVariables set about twice and read about twice; one
        // location in fifty reads a name nothing sets.
        lines << (l % 50 == 1 ? QStringLiteral("set('%1', get('%2') + 1)")
                                    .arg(VariableName(k % kVariables),
                                         VariableName(random.Below(kVariables)).replace(u'я', u'а'))
                              : QStringLiteral("set('%1', get('%2') + 1)")
                                    .arg(VariableName(k % kVariables), VariableName(random.Below(kVariables))));
        lines << QStringLiteral("p 'Надпись на стене: btn(\"ложная\")'");
        lines << QStringLiteral("btnl('%1', 'Осмотреться')").arg(LocationName(random.Below(kLocations)));
        lines << (l % 8 == 0 ? QStringLiteral("btn('комната_' .. номер, 'Наугад')")
                             : QStringLiteral("действие_%1_%2(1, 'x')").arg(m).arg(l % 3));
        lines << QStringLiteral("if current_loc == '%1' then").arg(LocationName(k));
        lines << QStringLiteral("  proc('%1')").arg(LocationName(random.Below(kLocations)));
        lines << QStringLiteral("end");
        lines << QString();
    }
    return lines;
}

using bench::Median;
using bench::MedianMs;
using bench::TimeMs;

void Print(const char* name, double value, const char* unit)
{
    std::printf("bench index.%s %.2f %s\n", name, value, unit);
}

// The floor: the lines holding a jump's call, nothing read from them.
qsizetype LineScan(const std::vector<ModuleSource>& modules)
{
    qsizetype found = 0;
    for (const ModuleSource& module : modules)
        for (const QString& line : module.lines)
            if (line.contains(u"btn(") || line.contains(u"btnl(") || line.contains(u"proc("))
                ++found;
    return found;
}

// The peak resident size of this process so far, in MB (Linux; 0 elsewhere).
double PeakMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
    return 0;
}

// Milliseconds of "ksalta-ide --check PROJECT" as a process, the median of a few runs; -1
// when the program is not there.
double CheckProcessMs(const QString& project)
{
#ifdef KSALTA_IDE
    std::vector<double> times;
    for (int round = 0; round < 3; ++round) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer timer;
        timer.start();
        process.start(QStringLiteral(KSALTA_IDE), {QStringLiteral("--check"), project});
        if (!process.waitForFinished(120000))
            qFatal("ksalta-ide --check did not finish");
        (void)process.readAllStandardOutput();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return Median(times);
#else
    Q_UNUSED(project);
    return -1;
#endif
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // 10,000 declarations of one name, first, so that the peak is its own.
    double repeatedMs = 0, repeatedPeak = 0;
    {
        const double before = PeakMb();
        QStringList lines;
        for (int i = 0; i < 10000; ++i)
            lines << QStringLiteral(":same") << QStringLiteral("btn('same')");
        std::size_t found = 0;
        repeatedMs = MedianMs(3, [&] {
            const ReferenceIndex repeated(std::vector<ModuleSource>{{QStringLiteral("main.pua"), lines, true}});
            found = FindProblems(repeated, {}).size();
        });
        repeatedPeak = PeakMb() - before;
        std::fprintf(stderr, "repeated names: %zu problems\n", found);
    }

    // "--write FOLDER [SCALE]" writes the project there and stops: to time "ksalta-ide --check" on it.
    const bool writeOnly = argc > 2 && QByteArrayView(argv[1]) == "--write";
    if (writeOnly && argc > 3) {
        kModules *= std::atoi(argv[3]);
        kLocations *= std::atoi(argv[3]);
    }
    QTemporaryDir temporary;
    if (!writeOnly && !temporary.isValid())
        qFatal("no temporary folder");
    const QDir dir(writeOnly ? QString::fromLocal8Bit(argv[2]) : temporary.path());
    if (writeOnly && !dir.mkpath(QStringLiteral(".")))
        qFatal("cannot make %s", argv[2]);

    // The project on disk.
    Random random;
    ProjectFileContent content{QStringLiteral("Замер"), QStringLiteral("bench"), QStringLiteral("01.01.2027"), {}};
    qsizetype bytes = 0;
    int next = 0;
    for (int m = 0; m < kModules; ++m) {
        // Module 0 has its 124; the rest share the others, 33 or 34 each.
        const int rest = kLocations - kBigModuleLocations, others = kModules - 1;
        const int count = m == 0 ? kBigModuleLocations : rest / others + (m - 1 < rest % others ? 1 : 0);
        const QString name = m == 0 ? QStringLiteral("main.pua") : QStringLiteral("модуль_%1.pua").arg(m);
        const QByteArray file = TextFileBytes(Module(m, next, count, random));
        next += count;
        bytes += file.size();
        QFile out(dir.filePath(name));
        if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size())
            qFatal("cannot write %s", qPrintable(name));
        content.files.push_back({m == 0 ? FileFlag::Main : FileFlag::Module, name});
    }
    const QString projectFile = dir.filePath(QStringLiteral("замер.xml"));
    {
        QFile out(projectFile);
        const QByteArray file = ProjectFileBytes(content);
        if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size())
            qFatal("cannot write the project file");
    }
    if (writeOnly) {
        std::printf("%s\n", qPrintable(projectFile));
        return 0;
    }

    // The texts as the workspace keeps them.
    std::vector<ModuleSource> modules;
    for (const ProjectFileEntry& entry : content.files) {
        QString error;
        std::optional<QStringList> lines = ReadTextFile(dir.filePath(entry.name), &error);
        if (!lines)
            qFatal("%s", qPrintable(error));
        modules.push_back({entry.name, std::move(*lines), entry.flag == FileFlag::Main});
    }
    qsizetype lineCount = 0;
    for (const ModuleSource& module : modules)
        lineCount += module.lines.size();

    ReferenceIndex index;
    if (argc > 1 && QByteArrayView(argv[1]) == "--whole") { // the whole index alone, for a profiler
        for (int i = 0; i < 50; ++i)
            index.Build(modules);
        return 0;
    }
    if (argc > 1 && QByteArrayView(argv[1]) == "--read") { // the modules read alone, for a profiler
        for (int i = 0; i < 50; ++i)
            for (const ModuleSource& module : modules)
                (void)IndexModule(module.lines);
        return 0;
    }
    qsizetype scanned = 0;
    std::vector<double> wholeT, scanT;
    for (int round = 0; round < kRounds; ++round) { // the two take turns, so a slow spell falls on both
        wholeT.push_back(TimeMs([&] { index.Build(modules); }));
        scanT.push_back(TimeMs([&] { scanned = LineScan(modules); }));
    }
    const double wholeMs = Median(wholeT), scanMs = Median(scanT);

    qsizetype locations = 0, jumps = 0, dynamic = 0, mentions = 0;
    for (int m = 0; m < index.ModuleCount(); ++m) {
        locations += qsizetype(index.Module(m).locations.size());
        jumps += qsizetype(index.Module(m).jumps.size());
        dynamic += qsizetype(index.Module(m).dynamicJumps.size());
        mentions += qsizetype(index.Module(m).mentions.size());
    }
    std::fprintf(stderr,
                 "project: %d modules, %lld lines, %.1f MB; %lld locations, %lld literal jumps, %lld dynamic, "
                 "%lld mentions; the line scan found %lld lines\n",
                 index.ModuleCount(), (long long)lineCount, double(bytes) / 1e6, (long long)locations,
                 (long long)jumps, (long long)dynamic, (long long)mentions, (long long)scanned);

    // One module changed: the big one, with a line typed into it.
    QStringList changed = modules[0].lines;
    changed[changed.size() / 2] += QStringLiteral(" -- правка");
    const double moduleMs = MedianMs(kRounds, [&] { index.Update(0, changed); });
    const double readMs = MedianMs(kRounds, [&] { (void)IndexModule(changed); });
    ModuleIndex made = IndexModule(changed);
    const double combineMs = MedianMs(kRounds, [&] { index.Replace(0, made); });

    std::vector<Problem> problems;
    const double problemsMs =
        MedianMs(kRounds, [&] { problems = FindProblems(index, [](const QString&) { return true; }); });

    // The location most jumps lead to.
    QString busiest;
    int most = -1;
    for (int g = 0; g < index.GroupCount(); ++g)
        if (index.GroupJumpCount(g) > most) {
            most = index.GroupJumpCount(g);
            busiest = index.GroupName(g).toString();
        }
    QStringList uses;
    const double referencesMs = MedianMs(kRounds, [&] {
        uses.clear();
        for (const LocationUse& use : index.References(busiest))
            uses << index.UseText(use, 0);
    });

    int status = 0;
    qsizetype written = 0;
    const double checkMs = MedianMs(5, [&] {
        QString text;
        QTextStream out(&text), err(&text);
        status = CheckProject(projectFile, out, err);
        written = text.size();
    });
    std::fprintf(stderr, "problems: %lld; references of \"%s\": %lld; check status %d, %lld characters written\n",
                 (long long)problems.size(), qPrintable(busiest), (long long)uses.size(), status, (long long)written);

    // The variables: gathered over the project (the part a re-index adds), and their problems
    // alone within all the problems.
    std::vector<GameVariable> variables;
    const double variablesMs = MedianMs(kRounds, [&] { variables = CollectVariables(index); });

    // The rename of the busiest location: its plan (the preview) and the texts it gives.
    std::vector<QStringList> texts;
    for (const ModuleSource& module : modules)
        texts.push_back(module.lines);
    const ReferenceIndex fresh(modules);
    RenamePlan plan;
    const double previewMs =
        MedianMs(kRounds, [&] { plan = PlanRename(fresh, texts, busiest, QStringLiteral("переименованная")); });
    std::vector<RenamedModule> renamed;
    const double applyMs = MedianMs(kRounds, [&] { renamed = ApplyRename(plan, texts); });
    std::fprintf(stderr, "variables: %lld; rename of \"%s\": %lld lines in %lld modules, %lld to check%s\n",
                 (long long)variables.size(), qPrintable(busiest), (long long)plan.changes.size(),
                 (long long)renamed.size(), (long long)plan.checks.size(), qPrintable(plan.refusal));

    // The check as the command line runs it, at this size and ten times it (written by a run
    // of this program with "--write FOLDER 10").
    const double process1 = CheckProcessMs(projectFile);
    double process10 = -1;
    QTemporaryDir big;
    if (process1 >= 0 && big.isValid()) {
        QProcess writer;
        writer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--write"), big.path(), QStringLiteral("10")});
        if (writer.waitForFinished(300000) && writer.exitCode() == 0)
            process10 = CheckProcessMs(QString::fromLocal8Bit(writer.readAllStandardOutput()).trimmed());
    }

    Print("repeated_10000", repeatedMs, "ms");
    Print("repeated_10000.peak_mb", repeatedPeak, "MB");
    if (process1 >= 0) {
        Print("check.process.1x", process1, "ms");
        Print("check.process.10x", process10, "ms");
    }
    Print("whole.300_modules", wholeMs, "ms");
    Print("whole.lines_per_s", double(lineCount) / wholeMs * 1000, "lines/s");
    Print("whole.first_round", wholeT.front(), "ms"); // the first in this fresh process, page faults and all
    Print("module.2000", moduleMs, "ms");
    Print("module_read.2000", readMs, "ms");
    Print("combine", combineMs, "ms");
    Print("problems", problemsMs, "ms");
    Print("references", referencesMs, "ms");
    Print("check.in_process", checkMs, "ms");
    Print("variables.collect", variablesMs, "ms");
    Print("rename.preview", previewMs, "ms");
    Print("rename.apply", applyMs, "ms");
    Print("linescan", scanMs, "ms");
    std::printf("ratio index_vs_linescan %.2f\n", scanMs / wholeMs);
    return 0;
}
