// What a key press costs in the source editor as modules grow, and what filling the editor
// with a module's text costs; then the same in an editor window of the frame, coloured, holding
// a 100,000-line module of a project with 20 more modules: a character at the end and in the
// middle, an Enter with what its release refreshes, and a key typed while the unsaved text is
// being written to the recovery folder or while the reference index re-reads the module. Runs
// offscreen; prints
// "bench NAME VALUE UNIT" lines.
#include "BigProject.h"
#include "editing/ModuleEditors.h"
#include "editing/ModuleEntry.h"
#include "editing/Highlighter.h"
#include "editing/EditorWindow.h"
#include "editing/IndexKeeper.h"
#include "platform/CodeEditor.h"
#include "workspace/ProjectEntry.h"
#include "app/MainFrame.h"
#include "app/ProjectFiles.h"
#include "app/RecoveryKeeper.h"
#include "VirtualScreen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

QStringList Module(int lines)
{
    QStringList text;
    text.reserve(lines);
    for (int i = 0; i < lines; ++i)
        text << (i % 20 == 0 ? QStringLiteral(":комната_%1").arg(i)
                             : QStringLiteral("  p 'Строка %1: здесь темно и сыро, пахнет мхом.'").arg(i));
    return text;
}

void TypeKey(CodeEditor& edit, QChar c, Qt::Key key = Qt::Key_A)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(&edit, &press);
    QApplication::sendEvent(&edit, &release);
}

// Answers No to every question and cancels every chooser: nothing here asks on purpose.
class QuietPrompter final : public Prompter {
public:
    Answer Confirm(QWidget*, const QString&) override { return Answer::No; }
    void Inform(QWidget*, const QString&) override {}
    void Warn(QWidget*, const QString&) override {}
    std::optional<QString> ChooseFolder(QWidget*, const QString&) override { return std::nullopt; }
    std::optional<QString> OpenFile(QWidget*, const QString&, int&, const QString&) override { return std::nullopt; }
    std::optional<QString> SaveFile(QWidget*, const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> QueryText(QWidget*, const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    void Beep() override {}
    int Choose(QWidget*, const QString&, const QStringList&) override { return -1; }
    bool ConfirmPreview(QWidget*, const QString&, const QString&, const std::vector<PreviewList>&) override
    {
        return false;
    }
};

// The environment's built-in names, as the keyword list holds them at start.
const char* const kBuiltIns[] = {
    "ABS", "ASSERT", "BTN", "BTNL", "CFILE", "CLS", "DFILE", "DOFILE", "ERROR", "FIND", "FORMAT", "GET", "GSUB",
    "INCLUDE", "INPUT", "INSERT", "IPAIRS", "LEN", "LOWER", "MATH", "MAX", "MIN", "P", "PAIRS", "PLN", "PROC",
    "RANDOM", "REMOVE", "SET", "SORT", "STRING", "SUB", "TABLE", "TONUMBER", "TOSTRING", "TYPE", "UPPER"};

// Counts the paints of a widget (an editor's text area).
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget& widget) : widget_(widget) { widget.installEventFilter(this); }
    ~PaintCounter() override { widget_.removeEventFilter(this); }
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }

private:
    QWidget& widget_;
};

// Milliseconds per key of `count` keys typed where the caret is, each painted before the next:
// after each key the events are processed, which paints the text area. Ends the program when
// a key went unpainted, so that the figure never leaves a paint out. `slowest`, when given,
// receives the slowest key's milliseconds.
double PerKey(CodeEditor& edit, int count, QChar c, Qt::Key key = Qt::Key_A, double* slowest = nullptr)
{
    QApplication::processEvents();
    PaintCounter counter(*edit.viewport());
    QElapsedTimer timer, keyTimer;
    timer.start();
    double longest = 0;
    for (int i = 0; i < count; ++i) {
        keyTimer.start();
        const int before = counter.paints;
        TypeKey(edit, c, key);
        QApplication::processEvents();
        if (counter.paints == before) {
            std::fprintf(stderr, "editor_typing: key %d was not painted\n", i);
            std::exit(1);
        }
        longest = std::max(longest, keyTimer.nsecsElapsed() / 1e6);
    }
    if (slowest)
        *slowest = longest;
    return timer.nsecsElapsed() / 1e6 / count;
}

// The milliseconds of each of `count` keys typed where the caret is, each painted before the
// next (a key that went unpainted ends the program, as in PerKey).
std::vector<double> KeyTimes(CodeEditor& edit, int count, QChar c, Qt::Key key = Qt::Key_A)
{
    QApplication::processEvents();
    PaintCounter counter(*edit.viewport());
    std::vector<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < count; ++i) {
        const int before = counter.paints;
        timer.start();
        TypeKey(edit, c, key);
        QApplication::processEvents();
        times.push_back(timer.nsecsElapsed() / 1e6);
        if (counter.paints == before) {
            std::fprintf(stderr, "editor_typing: key %d was not painted\n", i);
            std::exit(1);
        }
    }
    return times;
}

double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times.empty() ? 0 : times[times.size() / 2];
}

// Prints the median, the first and the slowest of a run of keys under `name`.
void PrintKeys(const char* name, const std::vector<double>& times)
{
    std::printf("bench %s %.3f ms\n", name, Median(times));
    std::printf("bench %s.first %.2f ms\n", name, times.empty() ? 0.0 : times.front());
    std::printf("bench %s.slowest %.2f ms\n", name, times.empty() ? 0.0 : *std::max_element(times.begin(), times.end()));
}

// Keys and Enters in a module of `lines` lines: in a bare editor, and in the frame's editor
// window of a project opened from disk as a user opens it. `screen` is "" offscreen and ".x"
// on the virtual X screen.
void OpenedModuleFigures(int lines, const char* screen)
{
    const QStringList text = bench::CodeModuleLines(lines, 0);
    char name[160];
    std::vector<double> bare;
    {
        CodeEditor edit;
        edit.resize(1024, 700);
        edit.show();
        edit.SetLines(text);
        edit.SetCaretY(lines / 2);
        edit.SetCaretX(3);
        KeyTimes(edit, 5, u'ж'); // the first keys after filling are paid apart below
        bare = KeyTimes(edit, 60, u'ж');
        std::snprintf(name, sizeof name, "editor_typing%s.bare_key.%d_lines", screen, lines);
        PrintKeys(name, bare);
    }

    QTemporaryDir state, folder;
    const QString projectPath = bench::WriteBigProject(folder.path() + QLatin1Char('/'), 0, 0, ToAnsi(JoinLines(text)));
    MainFrame frame(std::make_unique<QuietPrompter>(),
                    FramePaths{state.filePath(QStringLiteral("last.xml")), {}, state.filePath(QStringLiteral("recovery"))});
    frame.resize(1280, 1000);
    frame.show();
    for (const char* word : kBuiltIns)
        frame.names().AddKeyword(QString::fromLatin1(word));
    QElapsedTimer timer;
    timer.start();
    if (!LoadProject(frame, projectPath, true)) {
        std::fprintf(stderr, "editor_typing: the project did not open\n");
        std::exit(1);
    }
    auto* window = qobject_cast<EditorWindow*>(frame.ActiveChildWindow());
    if (!window) {
        std::fprintf(stderr, "editor_typing: no editor window after the open\n");
        std::exit(1);
    }
    window->showMaximized();
    CodeEditor& edit = *window->editor;
    edit.setFocus();
    QApplication::processEvents();
    std::printf("bench editor_typing%s.window.open.%d_lines %.1f ms\n", screen, lines, timer.nsecsElapsed() / 1e6);
    edit.SetCaretY(lines / 2);
    edit.SetCaretX(3);
    const std::vector<double> first = KeyTimes(edit, 1, u'ж');
    std::printf("bench editor_typing%s.window.first_key_after_open.%d_lines %.2f ms\n", screen, lines, first.front());
    KeyTimes(edit, 4, u'ж');
    const std::vector<double> ours = KeyTimes(edit, 60, u'ж');
    std::snprintf(name, sizeof name, "editor_typing%s.window.key.%d_lines", screen, lines);
    PrintKeys(name, ours);
    std::printf("ratio editor_typing%s.window_key_vs_bare.%d_lines %.2f\n", screen, lines, Median(bare) / Median(ours));
    // An Enter with its release, which refreshes the outline and the names, and its paint.
    const std::vector<double> enters = KeyTimes(edit, 15, u'\r', Qt::Key_Return);
    std::snprintf(name, sizeof name, "editor_typing%s.window.enter.%d_lines", screen, lines);
    PrintKeys(name, enters);
    window->modified = false; // closing asks nothing
    edit.setModified(false);
}

// Milliseconds per key of `count` keys typed where the caret is with one paint after them all.
double PerKeyOnePaint(CodeEditor& edit, int count, QChar c)
{
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i)
        TypeKey(edit, c);
    QApplication::processEvents();
    return timer.nsecsElapsed() / 1e6 / count;
}

// An editor window of the frame holding the main file of a project of 100,000 lines, with 20
// modules of 2,000 lines beside it.
void FrameEditor()
{
    QTemporaryDir state;
    MainFrame frame(std::make_unique<QuietPrompter>(),
                    FramePaths{state.filePath(QStringLiteral("last.xml")), {}, state.filePath(QStringLiteral("recovery"))});
    frame.resize(1024, 768);
    frame.show();
    for (const char* word : kBuiltIns)
        frame.names().AddKeyword(QString::fromLatin1(word));

    Workspace& ws = frame.workspace();
    project record;
    record.dir = QStringLiteral("/games/большая/");
    record.title = QStringLiteral("Большая игра");
    const int number = EnterWorkspace(ws, frame.projectTree(), record);
    const QString mainName = QStringLiteral("main.pua");
    constexpr int kMainLines = 100000;
    AddModuleText(frame, *ws.Current(), FileFlag::Main, mainName,
                  StoredText::FromLines(bench::CodeModuleLines(kMainLines, 0)), false);
    for (int m = 1; m <= 20; ++m)
        AddModuleText(frame, *ws.Current(), FileFlag::Module, QStringLiteral("модуль_%1.pua").arg(m),
                      StoredText::FromLines(bench::CodeModuleLines(2000, m)), false);

    QElapsedTimer timer;
    timer.start();
    OpenModule(frame, number, mainName);
    EditorWindow* window = FindEditor(frame, mainName, number, false);
    if (!window || !qobject_cast<Highlighter*>(window->editor->lexer())) {
        std::fprintf(stderr, "no coloured editor window\n");
        return;
    }
    window->showMaximized();
    CodeEditor& edit = *window->editor;
    edit.setFocus();
    QApplication::processEvents();
    std::printf("bench editor_typing.window.open.%d_lines %.1f ms\n", kMainLines, timer.nsecsElapsed() / 1e6);
    const auto* highlighter = qobject_cast<Highlighter*>(edit.lexer());

    edit.SetCaretY(kMainLines);
    edit.SetCaretX(1000);
    qint64 scanned = highlighter->LinesScanned();
    const double atEnd = PerKey(edit, 50, u'ж');
    std::printf("bench editor_typing.window.key_at_end.%d_lines %.2f ms\n", kMainLines, atEnd);

    edit.SetCaretY(kMainLines / 2);
    edit.SetCaretX(6);
    QApplication::processEvents();
    scanned = highlighter->LinesScanned();
    const double inMiddle = PerKey(edit, 50, u'ж');
    std::printf("bench editor_typing.window.key_in_middle.%d_lines %.2f ms\n", kMainLines, inMiddle);
    std::printf("bench editor_typing.window.lines_scanned_per_key %.1f lines\n",
                double(highlighter->LinesScanned() - scanned) / 50);

    const double enter = PerKey(edit, 20, u'\r', Qt::Key_Return);
    std::printf("bench editor_typing.window.enter_in_middle.%d_lines %.2f ms\n", kMainLines, enter);

    // The recovery pass copies the text between two keys; the keys typed while its write runs
    // on the writer's thread are timed one by one.
    RecoveryKeeper& keeper = frame.recovery();
    double snapshot = 0, worst = 0, total = 0;
    int keys = 0;
    constexpr int kRounds = 10;
    for (int round = 0; round < kRounds; ++round) {
        TypeKey(edit, u'ж');
        QApplication::processEvents();
        timer.restart();
        keeper.WriteNow();
        snapshot += timer.nsecsElapsed() / 1e6;
        while (keeper.Writing()) {
            timer.restart();
            TypeKey(edit, u'ж');
            QApplication::processEvents();
            const double key = timer.nsecsElapsed() / 1e6;
            worst = std::max(worst, key);
            total += key;
            ++keys;
        }
    }
    keeper.Flush();
    std::printf("bench editor_typing.window.recovery_copy.%d_lines %.2f ms\n", kMainLines, snapshot / kRounds);
    std::printf("bench editor_typing.window.key_during_recovery_write.%d_lines %.2f ms\n", kMainLines,
                keys ? total / keys : 0.0);
    std::printf("bench editor_typing.window.key_during_recovery_write_worst.%d_lines %.2f ms\n", kMainLines, worst);
    std::printf("bench editor_typing.window.keys_during_recovery_writes %d keys\n", keys);

    // The index re-reads the module a pause after the last key, on a worker: keys typed while
    // it works are timed one by one, and the landing of its result on this thread apart.
    IndexKeeper& index = *frame.indexKeeper();
    frame.UpdateCommands(); // the project is indexed from here on
    while (index.Workers().activeThreadCount() > 0 || !index.Index(number))
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    bool landed = false;
    QObject::connect(&index, &IndexKeeper::Changed, &frame, [&landed] { landed = true; });
    double indexWorst = 0, indexTotal = 0, landingWorst = 0;
    int indexKeys = 0;
    QElapsedTimer reindex;
    double reindexTotal = 0;
    for (int round = 0; round < 5; ++round) {
        TypeKey(edit, u'ж');
        QApplication::processEvents();
        while (index.Workers().activeThreadCount() == 0)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        reindex.start();
        landed = false;
        int typed = 0;
        // Each key makes the result on its way stale; ten, then the keys stop and one lands.
        while (!landed) {
            timer.restart();
            if (index.Workers().activeThreadCount() > 0 && typed < 10) {
                ++typed;
                TypeKey(edit, u'ж');
                QApplication::processEvents();
                const double key = timer.nsecsElapsed() / 1e6;
                indexWorst = std::max(indexWorst, key);
                indexTotal += key;
                ++indexKeys;
            } else {
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
                if (landed)
                    landingWorst = std::max(landingWorst, timer.nsecsElapsed() / 1e6);
            }
        }
        reindexTotal += reindex.nsecsElapsed() / 1e6;
    }
    std::printf("bench editor_typing.window.key_during_index.%d_lines %.2f ms\n", kMainLines,
                indexKeys ? indexTotal / indexKeys : 0.0);
    std::printf("bench editor_typing.window.key_during_index_worst.%d_lines %.2f ms\n", kMainLines, indexWorst);
    std::printf("bench editor_typing.window.keys_during_index %d keys\n", indexKeys);
    std::printf("bench editor_typing.window.index_result_on_gui_thread_worst.%d_lines %.2f ms\n", kMainLines,
                landingWorst);
    // From the worker's start to the result in place, a pause and a second reading included
    // whenever keys made the first one stale.
    std::printf("bench editor_typing.window.reindex_until_current.%d_lines %.1f ms\n", kMainLines, reindexTotal / 5);
    window->modified = false; // closing asks nothing
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    constexpr int kKeys = 50;
    const bool onScreen = bench::OnVirtualScreen(argc, argv, "--on-screen");
    for (const int lines : {1000, 5000, 20000, 100000}) {
        if (onScreen)
            break;
        const QStringList text = Module(lines);
        double fill = 0, perKey = 0, slowest = 0, batched = 0;
        {
            CodeEditor edit;
            edit.resize(800, 600);
            edit.show();
            QElapsedTimer timer;
            timer.start();
            edit.SetLines(text);
            fill = timer.nsecsElapsed() / 1e6;
            edit.SetCaretY(lines); // typing at the end costs the most
            perKey = PerKey(edit, kKeys, u'ж', Qt::Key_A, &slowest);
        }
        {
            // An editor of its own, so that it pays for the first keys as the one above did.
            CodeEditor edit;
            edit.resize(800, 600);
            edit.show();
            edit.SetLines(text);
            edit.SetCaretY(lines);
            batched = PerKeyOnePaint(edit, kKeys, u'ж');
        }

        std::printf("bench editor_typing.fill.%d_lines %.1f ms\n", lines, fill);
        // The headline: a paint after every key, as a user sees each key.
        std::printf("bench editor_typing.key_at_end.%d_lines %.2f ms\n", lines, perKey);
        std::printf("bench editor_typing.key_at_end.slowest_of_%d.%d_lines %.2f ms\n", kKeys, lines, slowest);
        std::printf("bench editor_typing.key_at_end.one_paint_per_%d_keys.%d_lines %.2f ms\n", kKeys, lines, batched);
    }
    if (bench::OnVirtualScreen(argc, argv, "--on-screen")) {
        for (const int lines : {100000, 1000000})
            OpenedModuleFigures(lines, ".x");
        return 0;
    }
    FrameEditor();
    for (const int lines : {100000, 1000000})
        OpenedModuleFigures(lines, "");
    std::fflush(stdout);
    bench::RunOnVirtualScreen(argc, argv, "--on-screen");
    return 0;
}
