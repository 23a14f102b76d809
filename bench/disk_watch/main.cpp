// What noticing changes on disk costs the user: a generated project of 20,000 small modules,
// open in a frame. Measured: the look at every file that each activation of the frame makes,
// with nothing changed and with one module changed by another program (read and reloaded), and
// the watch set up again over every file (a module added) or only renewed (after a save), and an
// activation's look on its thread: what it leaves on the user-interface thread and how long it takes.
// Runs offscreen; prints "bench NAME VALUE UNIT" lines.
#include "BigProject.h"
#include "StoppingPrompter.h"
#include "app/DiskWatch.h"
#include "app/MainFrame.h"
#include "app/ProjectFiles.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kModules = 20000;
constexpr int kLines = 20;
constexpr int kRounds = 5;

double MedianMs(const std::function<void(int)>& step)
{
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        step(round);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir temp;
    const QString folder = temp.path() + u'/';
    const QString projectFile = bench::WriteBigProject(folder, kModules, kLines);
    MainFrame frame(std::make_unique<StoppingPrompter>());
    frame.show();
    QString error;
    if (!LoadProject(frame, projectFile, false, &error)) {
        std::fprintf(stderr, "cannot open: %s\n", qPrintable(error));
        return 1;
    }
    DiskWatch& watch = frame.diskWatch();
    watch.Rewatch();

    const double unchanged = MedianMs([&](int) { watch.CheckAll(); });
    const QString changedFile = FileSystemPath(folder, QStringLiteral("lib\\модуль_7.pua"));
    const double oneChanged = MedianMs([&](int round) {
        QFile file(changedFile);
        if (file.open(QIODevice::Append))
            file.write(QByteArray("-- ") + QByteArray::number(round) + "\r\n");
        file.close();
        watch.CheckAll();
    });
    const double rewatch = MedianMs([&](int) { watch.Rewatch(); });
    const double rewatchAfterSave = MedianMs([&](int) { watch.Rewatch(false); });
    // An activation: what the user-interface thread spends (the snapshot, then dealing with
    // what was found), and how long until the look is done.
    double onThread = 0;
    const double activation = MedianMs([&](int) {
        QElapsedTimer timer;
        timer.start();
        watch.CheckInBackground();
        onThread = double(timer.nsecsElapsed()) / 1e6;
        while (watch.Looking())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    });
    std::printf("bench disk_check_unchanged_%dk %.1f ms\n", kModules / 1000, unchanged);
    std::printf("bench disk_check_one_changed_%dk %.1f ms\n", kModules / 1000, oneChanged);
    std::printf("bench disk_rewatch_%dk %.1f ms\n", kModules / 1000, rewatch);
    std::printf("bench disk_rewatch_after_save_%dk %.1f ms\n", kModules / 1000, rewatchAfterSave);
    std::printf("bench disk_activation_ui_thread_%dk %.1f ms\n", kModules / 1000, onThread);
    std::printf("bench disk_activation_done_%dk %.1f ms\n", kModules / 1000, activation);
    std::printf("bench disk_watched_paths_%dk %lld paths\n", kModules / 1000, qlonglong(watch.Watched().size()));
    return 0;
}
