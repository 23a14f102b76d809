// What saving a large project costs the user: a generated project of 500 modules of 1,000 lines
// each (36 MB), open in a frame, every module changed before each save, saved through the
// frame's own save (texts to bytes, the questions' checks, every file written and synced beside
// its target, then the renames, the project file last), until it returns; the replaced files'
// blocks, freed afterwards on a thread of its own, are measured beside it. Against it, in the same run, the way
// the IDE saved before: one QSaveFile after another, each waiting for its own sync. Every save
// starts on a quiet disk (see Settle).
// Runs offscreen; prints "bench NAME VALUE UNIT" and "ratio NAME VALUE" lines.
#include "BigProject.h"
#include "platform/core/Ansi.h"
#include "platform/core/FileWrite.h"
#include "StoppingPrompter.h"
#include "platform/Prompter.h"
#include "workspace/core/DiskStamp.h"
#include "workspace/core/ProjectFile.h"
#include "app/ProjectFiles.h"
#include "app/MainFrame.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

constexpr int kModules = 500;
constexpr int kLines = 1000;
constexpr int kRounds = 7;
constexpr double kGoalMs = 300;


// Each save starts on a quiet disk, as a user's does: what the one before left to do is done
// (the old files it let go on a thread of its own, what waits to be flushed), and the disk gets
// a moment.
void Settle()
{
    WaitForReleasedFiles();
#ifdef Q_OS_UNIX
    ::sync();
#endif
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The save as it was: each file through its own QSaveFile, in turn.
bool SaveInTurn(const std::vector<std::pair<QString, QByteArray>>& files)
{
    for (const auto& [path, bytes] : files) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size()
            || !file.commit())
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString folder = tmp.path() + u'/';
    const QString path = bench::WriteBigProject(folder, kModules, kLines);

    MainFrame frame(std::make_unique<StoppingPrompter>());
    frame.show();
    if (!LoadProject(frame, path, false))
        return 1;
    ModuleTexts& texts = frame.workspace().texts;
    const int number = frame.workspace().currentProject;
    if (texts.Texts(number).size() != std::size_t(kModules + 1))
        return 1;

    std::vector<double> ours;
    std::vector<double> afterwards;
    std::vector<double> writes;
    std::vector<double> inTurn;
    QElapsedTimer timer;
    for (int round = 0; round <= kRounds; ++round) {
        for (const TextName& text : texts.Texts(number))
            texts.SetLines(number, text.name, texts.Lines(number, text.name) << QStringLiteral("-- изменено %1").arg(round));
        Settle();
        timer.start();
        if (!SaveProjectAs(frame, path))
            return 1;
        const double save = timer.nsecsElapsed() / 1e6;
        // What the save left to a thread of its own: freeing the replaced files' blocks.
        timer.restart();
        WaitForReleasedFiles();
        const double freed = timer.nsecsElapsed() / 1e6;

        // The same files once more through the writer alone, and the old way, each with bytes
        // that differ from those on disk.
        std::vector<std::pair<QString, QByteArray>> files;
        for (const TextName& text : texts.Texts(number))
            files.emplace_back(FileSystemPath(folder, text.name), TextFileBytes(texts.Lines(number, text.name)) + "-- a\r\n");
        std::vector<FileBytes> set;
        for (const auto& [file, bytes] : files)
            set.push_back({file, bytes});
        Settle();
        timer.restart();
        if (!WriteFilesWhole(set).ok())
            return 1;
        const double write = timer.nsecsElapsed() / 1e6;
        for (auto& [file, bytes] : files)
            bytes += "-- b\r\n";
        Settle();
        timer.restart();
        if (!SaveInTurn(files))
            return 1;
        const double old = timer.nsecsElapsed() / 1e6;
        // Those writes were this program's, not another's: the frame learns what the files
        // hold now, so that its next save does not ask about files changed on disk.
        for (const TextName& text : texts.Texts(number))
            texts.SetStamp(number, text.name, StampFile(FileSystemPath(folder, text.name)));
        if (round == 0)
            continue; // the first round warms the caches
        ours.push_back(save);
        afterwards.push_back(freed);
        writes.push_back(write);
        inTurn.push_back(old);
    }
    const double save = Median(ours);
    std::printf("bench save.every_module_changed %.1f ms\n", save);
    std::printf("bench save.every_module_changed.min %.1f ms\n", *std::min_element(ours.begin(), ours.end()));
    std::printf("bench save.old_files_freed_afterwards %.1f ms\n", Median(afterwards));
    std::printf("bench save.writer_alone %.1f ms\n", Median(writes));
    std::printf("bench save.qsavefile_in_turn %.1f ms\n", Median(inTurn));
    std::printf("ratio save.vs_qsavefile_in_turn %.2f\n", Median(inTurn) / save);
    std::printf("ratio save.vs_goal_300ms %.2f\n", kGoalMs / save);
    return 0;
}
