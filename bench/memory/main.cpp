// What the IDE's memory costs, against what the same content costs without it. Each figure is
// the growth of the resident size (/proc/self/statm, read after malloc_trim) of a process of
// its own, from a shown and settled window to the first real idle after the content is open
// and painted and, in the IDE, its index built and in place (see bench/support/RealIdle.h):
// - module: a project whose main module has 100,000 lines of code (bench::CodeModuleLines, as
//   bench/editor_typing types in), opened in a shown frame with Ctrl+O
//   (the open dialog answered by a script), its main module's editor painted; against it,
//   QScintilla's own cost for that text: a bare QsciScintilla (UTF-8, as the IDE's editor)
//   given the same text in a shown window, painted.
// - project: a project of a main module and 500 modules of 1,000 lines opened the same way;
//   against it, its size on disk.
// Prints "bench NAME VALUE UNIT" lines; the comparisons are "bench memory.X_vs_Y VALUE x", our
// cost divided by the reference's: lower is better, 1 would cost no more than the reference
// (the goals: at most 2 for the module, at most 1.5 for the project). Each figure is
// the median of three processes.
#include "BigProject.h"
#include "RealIdle.h"
#include "editing/EditorWindow.h"
#include "editing/IndexKeeper.h"
#include "editing/PlayerTextKeeper.h"
#include "StoppingPrompter.h"
#include "platform/Prompter.h"
#include "platform/CodeEditor.h"
#include "app/MainFrame.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kModuleLines = 100000;
constexpr int kProjectModules = 500;
constexpr int kProjectLines = 1000;
constexpr int kRuns = 3;

// The resident size in bytes, once the allocator has given back what it can.
double ResidentBytes()
{
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    long size = 0, resident = 0;
    if (std::sscanf(statm.readAll().constData(), "%ld %ld", &size, &resident) != 2)
        return -1;
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}


// In a process of its own: the growth from a shown frame to the project open with Ctrl+O.
int OpenInIde(const QString& projectFile, int modules)
{
    bench::WatchPaints();
    auto prompter = std::make_unique<StoppingPrompter>();
    prompter->files.push_back(projectFile);
    MainFrame frame(std::move(prompter));
    frame.resize(1000, 700);
    frame.show();
    QElapsedTimer clock;
    clock.start();
    bench::RunToIdle(clock);
    const double before = ResidentBytes();

    const quint64 mark = bench::PaintMark();
    QTest::keyClick(&frame, Qt::Key_O, Qt::ControlModifier);
    auto* editor = qobject_cast<EditorWindow*>(frame.ActiveChildWindow());
    if (frame.workspace().texts.TextCount() != modules + 1 || !editor) {
        std::fprintf(stderr, "Ctrl+O did not open the project with its main module's editor\n");
        return 1;
    }
    bench::RunToIdle(clock, {editor->editor->viewport()}, mark);
    // What the IDE holds once it has settled: the project's index built and in place, not the
    // moment before its worker is done.
    IndexKeeper& index = *frame.indexKeeper();
    const int number = frame.workspace().currentProject;
    while (index.Workers().activeThreadCount() > 0 || !index.Index(number))
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    // The player's text read over that index (for spelling and the counts) is part of it too.
    if (PlayerTextKeeper* text = frame.playerText())
        while (text->Workers().activeThreadCount() > 0)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    bench::RunToIdle(clock);
    std::printf("%.0f\n", ResidentBytes() - before);
    return 0;
}

// In a process of its own: the growth from a shown window to a bare QsciScintilla in it
// holding the module's text, painted.
int OpenInQScintilla(const QString& moduleFile)
{
    bench::WatchPaints();
    QWidget window;
    window.resize(1000, 700);
    auto* layout = new QVBoxLayout(&window);
    window.show();
    QElapsedTimer clock;
    clock.start();
    bench::RunToIdle(clock);
    const double before = ResidentBytes();

    const quint64 mark = bench::PaintMark();
    auto* edit = new QsciScintilla(&window);
    edit->setUtf8(true);
    {
        QFile file(moduleFile);
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        edit->setText(FromAnsi(file.readAll()));
    }
    layout->addWidget(edit);
    if (edit->lines() < kModuleLines)
        return 1;
    bench::RunToIdle(clock, {edit->viewport()}, mark);
    std::printf("%.0f\n", ResidentBytes() - before);
    return 0;
}

// The median of three runs of this program with `arguments`, in megabytes.
double MedianMegabytes(const QStringList& arguments)
{
    std::vector<double> values;
    for (int run = 0; run < kRuns; ++run) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationFilePath(), arguments);
        bool ok = false;
        double bytes = 0;
        if (process.waitForFinished(300000) && process.exitCode() == 0)
            bytes = process.readAllStandardOutput().trimmed().toDouble(&ok);
        if (!ok) {
            std::fprintf(stderr, "bench memory: %s failed\n", qPrintable(arguments.join(u' ')));
            std::exit(1);
        }
        values.push_back(bytes / 1e6);
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() == 4 && arguments[1] == u"--ide")
        return OpenInIde(arguments[2], arguments[3].toInt());
    if (arguments.size() == 3 && arguments[1] == u"--qscintilla")
        return OpenInQScintilla(arguments[2]);

    QTemporaryDir moduleDir, projectDir;
    const QString moduleFolder = moduleDir.path() + u'/';
    const QString moduleProject =
        bench::WriteBigProject(moduleFolder, 0, 0, ToAnsi(JoinLines(bench::CodeModuleLines(kModuleLines, 0))));
    const QString projectFolder = projectDir.path() + u'/';
    const QString project = bench::WriteBigProject(projectFolder, kProjectModules, kProjectLines);

    const double moduleOnDisk = double(QFileInfo(moduleFolder + bench::MainModuleName()).size()) / 1e6;
    const double moduleIde = MedianMegabytes({QStringLiteral("--ide"), moduleProject, QStringLiteral("0")});
    const double moduleQsci = MedianMegabytes({QStringLiteral("--qscintilla"), moduleFolder + bench::MainModuleName()});
    const double projectOnDisk = double(bench::BytesOnDisk(projectFolder)) / 1e6;
    const double projectIde =
        MedianMegabytes({QStringLiteral("--ide"), project, QString::number(kProjectModules)});

    std::printf("bench memory.module_100000_lines.on_disk %.1f MB\n", moduleOnDisk);
    std::printf("bench memory.module_100000_lines.ide %.1f MB\n", moduleIde);
    std::printf("bench memory.module_100000_lines.qscintilla %.1f MB\n", moduleQsci);
    std::printf("bench memory.project_500x1000.on_disk %.1f MB\n", projectOnDisk);
    std::printf("bench memory.project_500x1000.ide %.1f MB\n", projectIde);
    // Our cost divided by the reference's: lower is better.
    std::printf("bench memory.module_vs_qscintilla %.2f x\n", moduleIde / moduleQsci);
    std::printf("bench memory.project_vs_disk %.2f x\n", projectIde / projectOnDisk);
    return 0;
}
