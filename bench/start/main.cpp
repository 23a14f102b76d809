// The start of the IDE, as a user has it: the whole process from its start to the first moment
// the event loop has nothing left to do (the program says so on its output), with a state file of 5 projects of the example game's
// size and 20 editor windows. Against it, in the same run, a process that shows a bare Qt
// window and ends at its first idle. Prints "bench NAME VALUE UNIT" and "ratio NAME VALUE".
#include "platform/Ansi.h"
#include "app/Session.h"
#include "state/StateFile.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kProjects = 5;
constexpr int kRounds = 15;
const QStringList kModules{QStringLiteral("main.pua"), QStringLiteral("items.pua"), QStringLiteral("more.pua"),
                           QStringLiteral("rest.pua")};

// The example game copied, its modules doubled to four, with a project file naming them.
QString MakeProject(const QString& folder, int index)
{
    const QDir source(QStringLiteral(KSALTA_SOURCE_DIR "/examples/cave"));
    QDir().mkpath(folder);
    const QString copies[] = {QStringLiteral("main.pua"), QStringLiteral("items.pua"), QStringLiteral("main.pua"),
                              QStringLiteral("items.pua")};
    for (qsizetype i = 0; i < kModules.size(); ++i)
        QFile::copy(source.filePath(copies[i]), QDir(folder).filePath(kModules[i]));
    QStringList lines{QStringLiteral("<project title=\"Пещера %1\" author=\"Команда\" created=\"22.12.2026\">").arg(index)};
    for (qsizetype i = 0; i < kModules.size(); ++i)
        lines << QStringLiteral("<file flag=\"%1\">%2</file>").arg(i == 0 ? u"main" : u"module", kModules[i]);
    lines << QStringLiteral("</project>");
    const QString path = QDir(folder).filePath(QStringLiteral("cave.xml"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(ToAnsi(JoinLines(lines)));
    return path;
}

SavedState MakeState(const QString& root)
{
    SavedState state;
    int window = 0;
    for (int p = 1; p <= kProjects; ++p) {
        SavedProject project;
        project.number = p;
        project.filename = MakeProject(QDir(root).filePath(QStringLiteral("p%1").arg(p)), p);
        project.dir = QFileInfo(project.filename).absolutePath() + u'/';
        project.items = {{QStringLiteral("Пещера %1").arg(p), true}, {QStringLiteral("Главный"), true},
                         {QStringLiteral("Модули"), true}, {QStringLiteral("Контент"), false}};
        state.projects.push_back(project);
        for (const QString& module : kModules) {
            SavedWindow w;
            w.className = QStringLiteral("TForm2");
            w.state = wsNormal;
            w.caption = module;
            w.tag = p;
            w.editorX = 3;
            w.editorY = 5;
            w.width = 500;
            w.height = 400;
            w.top = 10 * window;
            w.left = 12 * window;
            w.active = window == 0;
            state.placements.emplace_back(w);
            ++window;
        }
    }
    SavedFrame frame;
    frame.interpreter = QStringLiteral("ksalta \"%s\"");
    frame.hasActive = true;
    frame.awc = kModules[0];
    frame.awt = 1;
    frame.awcl = QStringLiteral("TForm2");
    frame.awws = wsNormal;
    frame.leftside = 201;
    frame.width = 1000;
    frame.height = 700;
    frame.top = 20;
    frame.left = 20;
    frame.state = wsNormal;
    state.placements.emplace_back(frame);
    return state;
}

// Milliseconds from the start of the process to its first idle, which it tells by writing
// "idle" (what it does afterwards, ending, is not counted).
double RunOnce(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    QByteArray output;
    double idle = -1;
    while (idle < 0 && process.waitForReadyRead(60000)) {
        output += process.readAllStandardOutput();
        if (output.contains("idle\n"))
            idle = timer.nsecsElapsed() / 1e6;
    }
    if (!process.waitForFinished(60000) || process.exitCode() != 0 || idle < 0) {
        std::fprintf(stderr, "bench start: %s did not come to its first idle\n", qPrintable(program));
        return -1;
    }
    return idle;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int Bare(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1000, 700);
    window.show();
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &app, [] {
        std::fputs("idle\n", stdout);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    return QApplication::exec();
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc > 1 && QByteArray(argv[1]) == "--bare")
        return Bare(argc, argv);

    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // The IDE finds its state where it always does, in a configuration folder of our own here.
    const QString config = dir.filePath(QStringLiteral("config"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    QCoreApplication::setApplicationName(QStringLiteral("Ксалта IDE"));
    const QString statePath = StateFilePath();
    QDir().mkpath(QFileInfo(statePath).absolutePath());
    {
        QFile file(statePath);
        file.open(QIODevice::WriteOnly);
        file.write(StateBytes(MakeState(dir.filePath(QStringLiteral("projects")))));
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    environment.insert(QStringLiteral("KSALTA_QUIT_WHEN_IDLE"), QStringLiteral("1"));
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    // The same start without a state file, to tell the frame's own cost from the restore's.
    QProcessEnvironment firstStart = environment;
    firstStart.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("empty")));

    const QString self = QCoreApplication::applicationFilePath();
    // One start of each first, so that neither pays alone for the libraries coming off the disk.
    RunOnce(QStringLiteral(KSALTA_IDE), {}, environment);
    RunOnce(self, {QStringLiteral("--bare")}, environment);
    std::vector<double> ide, empty, bare;
    for (int round = 0; round < kRounds; ++round) {
        const double a = RunOnce(QStringLiteral(KSALTA_IDE), {}, environment);
        const double b = RunOnce(self, {QStringLiteral("--bare")}, environment);
        const double c = RunOnce(QStringLiteral(KSALTA_IDE), {}, firstStart);
        if (a < 0 || b < 0 || c < 0)
            return 1;
        ide.push_back(a);
        bare.push_back(b);
        empty.push_back(c);
    }
    const double ours = Median(ide), peer = Median(bare);
    std::printf("bench start.restore_5_projects_20_editors %.1f ms\n", ours);
    std::printf("bench start.without_state_file %.1f ms\n", Median(empty));
    std::printf("bench start.bare_qt_window %.1f ms\n", peer);
    std::printf("ratio start %.2f\n", peer / ours);
    return 0;
}
