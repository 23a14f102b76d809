// The start of the IDE, as a user has it: the whole process from its start to its first real
// idle (nothing queued, every shown window painted once: see bench/support/RealIdle.h), with a
// state file of 5 projects of the example game's size and 20 editor windows. The IDE runs as it
// is built; a small library preloaded into it (bench/support/IdleProbe.cpp) tells the idle on
// its output and ends the process there. Against it, in the same run and told the same way: a
// process that shows a bare Qt window, and one that shows a window with a line of text (so
// that it pays for the fonts as the IDE does). Prints "bench NAME VALUE UNIT" and
// "ratio NAME VALUE" (the peer's time divided by ours: 1 would be as fast as the peer).
#include "platform/core/Ansi.h"
#include "app/Session.h"
#include "state/core/StateFile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QVBoxLayout>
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

// Milliseconds from the start of the process to its first real idle, which the preloaded probe
// tells by writing "idle WINDOWS SUBWINDOWS" (what it does afterwards, ending, is not counted).
// `subwindows` receives the MDI child windows shown then.
double RunOnce(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
               int* subwindows = nullptr)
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
        if (output.contains('\n'))
            idle = timer.nsecsElapsed() / 1e6;
    }
    int windows = 0, children = 0;
    if (!process.waitForFinished(60000) || process.exitCode() != 0 || idle < 0 ||
        std::sscanf(output.constData(), "idle %d %d", &windows, &children) != 2) {
        std::fprintf(stderr, "bench start: %s did not come to its first real idle\n", qPrintable(program));
        return -1;
    }
    if (subwindows)
        *subwindows = children;
    return idle;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A bare window of the frame's size; with `text`, a line of text in it.
int Bare(int argc, char* argv[], bool text)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1000, 700);
    if (text) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel(QStringLiteral("Ксалта IDE: строка текста"), &window));
    }
    window.show();
    return QApplication::exec();
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc > 1 && QByteArray(argv[1]) == "--bare")
        return Bare(argc, argv, false);
    if (argc > 1 && QByteArray(argv[1]) == "--text")
        return Bare(argc, argv, true);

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
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KSALTA_IDLE_PROBE));
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    // The same start without a state file, to tell the frame's own cost from the restore's.
    QProcessEnvironment firstStart = environment;
    firstStart.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("empty")));

    const QString self = QCoreApplication::applicationFilePath();
    const QStringList bareWindow{QStringLiteral("--bare")}, textWindow{QStringLiteral("--text")};
    // One start of each first, so that none pays alone for the libraries coming off the disk.
    RunOnce(QStringLiteral(KSALTA_IDE), {}, environment);
    RunOnce(self, bareWindow, environment);
    RunOnce(self, textWindow, environment);
    std::vector<double> ide, empty, bare, text;
    for (int round = 0; round < kRounds; ++round) {
        int restored = 0;
        const double a = RunOnce(QStringLiteral(KSALTA_IDE), {}, environment, &restored);
        const double b = RunOnce(self, bareWindow, environment);
        const double c = RunOnce(QStringLiteral(KSALTA_IDE), {}, firstStart);
        const double d = RunOnce(self, textWindow, environment);
        if (a < 0 || b < 0 || c < 0 || d < 0)
            return 1;
        // The idle counts only with the saved windows back.
        if (restored != kProjects * int(kModules.size())) {
            std::fprintf(stderr, "bench start: %d editor windows shown at the idle, not %d\n", restored,
                         kProjects * int(kModules.size()));
            return 1;
        }
        ide.push_back(a);
        bare.push_back(b);
        empty.push_back(c);
        text.push_back(d);
    }
    const double ours = Median(ide);
    std::printf("bench start.restore_5_projects_20_editors %.1f ms\n", ours);
    std::printf("bench start.without_state_file %.1f ms\n", Median(empty));
    std::printf("bench start.bare_qt_window %.1f ms\n", Median(bare));
    std::printf("bench start.qt_window_with_text %.1f ms\n", Median(text));
    std::printf("ratio start.vs_bare_qt_window %.2f\n", Median(bare) / ours);
    std::printf("ratio start.vs_qt_window_with_text %.2f\n", Median(text) / ours);
    return 0;
}
