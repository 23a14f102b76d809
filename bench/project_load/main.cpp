// What opening and saving a large project costs: a generated project of a main module and 500
// modules of 1,000 lines each.
// - open.ctrl_o_to_idle: what the user waits for. Ctrl+O pressed in a shown frame, the open
//   dialog answered by a scripted prompter, to the frame's first real idle (nothing queued,
//   every shown window painted; see bench/support/RealIdle.h) with the main module's editor
//   painted. open.ctrl_o_command is the part until the command returns.
// - open.loader_only: the loader alone (LoadProject without the main module's window), to the
//   filled tree and completion lists, no paint (its ".first" comes after the first Ctrl+O in
//   this process, so it does not pay for a cold start).
// - save: the same project saved as it was, with one module changed, and with every module
//   changed (every file written anew).
// Runs offscreen; prints "bench NAME VALUE UNIT" lines.
#include "BigProject.h"
#include "RealIdle.h"
#include "editing/EditorWindow.h"
#include "StoppingPrompter.h"
#include "platform/ChildWindow.h"
#include "platform/Prompter.h"
#include "platform/CodeEditor.h"
#include "app/ProjectFiles.h"
#include "app/MainFrame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <vector>

namespace {

constexpr int kModules = 500;
constexpr int kLines = 1000;
constexpr int kRounds = 5;


double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct CtrlO {
    double command = 0; // until the command returned
    double idle = 0;    // until the real idle with the main module's editor painted
};

// Ctrl+O in a fresh frame, shown and settled first.
CtrlO OpenWithCtrlO(const QString& path)
{
    auto owned = std::make_unique<StoppingPrompter>();
    StoppingPrompter& prompter = *owned;
    MainFrame frame(std::move(owned));
    frame.resize(1000, 700);
    frame.show();
    QElapsedTimer clock;
    clock.start();
    bench::RunToIdle(clock);

    prompter.files.push_back(path);
    const quint64 mark = bench::PaintMark();
    clock.restart();
    QTest::keyClick(&frame, Qt::Key_O, Qt::ControlModifier);
    CtrlO times;
    times.command = double(clock.nsecsElapsed()) / 1e6;
    auto* editor = qobject_cast<EditorWindow*>(frame.ActiveChildWindow());
    if (!prompter.files.empty() || frame.workspace().texts.TextCount() != kModules + 1 || !editor ||
        CaptionOf(editor) != bench::MainModuleName()) {
        std::fprintf(stderr, "Ctrl+O did not open the project with its main module's editor\n");
        std::exit(1);
    }
    times.idle = bench::RunToIdle(clock, {editor->editor->viewport()}, mark);
    return times;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    bench::WatchPaints();
    QTemporaryDir tmp;
    const QString folder = tmp.path() + u'/';
    const QString path = bench::WriteBigProject(folder, kModules, kLines);
    const double megabytes = double(bench::BytesOnDisk(folder)) / 1e6;

    std::vector<double> ctrlO, ctrlOCommand, loads;
    std::vector<double> saves, oneChanged, allChanged;
    CtrlO firstCtrlO;
    double firstLoad = 0;
    for (int round = 0; round <= kRounds; ++round) {
        const CtrlO open = OpenWithCtrlO(path);
        if (round == 0) {
            firstCtrlO = open;
        } else {
            ctrlO.push_back(open.idle);
            ctrlOCommand.push_back(open.command);
        }

        MainFrame frame(std::make_unique<StoppingPrompter>());
        frame.show();
        QElapsedTimer timer;
        timer.start();
        if (!LoadProject(frame, path, false))
            return 1;
        const double load = timer.nsecsElapsed() / 1e6;
        ModuleTexts& texts = frame.workspace().texts;
        const int number = frame.workspace().currentProject;
        const std::vector<TextName> names = texts.Texts(number);
        if (names.size() != std::size_t(kModules + 1))
            return 1;
        (round == 0 ? firstLoad : loads.emplace_back()) = load;

        const auto save = [&](std::vector<double>& times) {
            timer.restart();
            if (!SaveProjectAs(frame, path))
                std::exit(1);
            times.push_back(timer.nsecsElapsed() / 1e6);
        };
        save(saves);
        const QString& one = names[std::size_t(round % kModules)].name;
        texts.SetLines(number, one, texts.Lines(number, one) << QStringLiteral("-- изменено %1").arg(round));
        save(oneChanged);
        const QString change = QStringLiteral("-- изменено везде %1").arg(round);
        for (const TextName& text : names)
            texts.SetLines(number, text.name, texts.Lines(number, text.name) << change);
        save(allChanged);
        // Every module was written: the last one ends with the change.
        QFile last(FileSystemPath(folder, names.back().name));
        if (!last.open(QIODevice::ReadOnly) || !last.readAll().contains(ToAnsi(change))) {
            std::fprintf(stderr, "the save left %s as it was\n", qPrintable(last.fileName()));
            return 1;
        }
    }
    std::printf("bench project_load.size %.1f MB\n", megabytes);
    std::printf("bench project_load.open.ctrl_o_to_idle.first %.1f ms\n", firstCtrlO.idle);
    std::printf("bench project_load.open.ctrl_o_to_idle %.1f ms\n", Median(ctrlO));
    std::printf("bench project_load.open.ctrl_o_command %.1f ms\n", Median(ctrlOCommand));
    std::printf("bench project_load.open.loader_only.first %.1f ms\n", firstLoad);
    std::printf("bench project_load.open.loader_only %.1f ms\n", Median(loads));
    std::printf("bench project_load.save %.1f ms\n", Median(saves));
    std::printf("bench project_load.save.one_module_changed %.1f ms\n", Median(oneChanged));
    std::printf("bench project_load.save.every_module_changed %.1f ms\n", Median(allChanged));
    return 0;
}
