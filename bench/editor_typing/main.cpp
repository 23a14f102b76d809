// What a key press costs in the source editor as modules grow, and what filling the editor
// with a module's text costs; then the same in an editor window of the frame, coloured, holding
// a 100,000-line module of a project with 20 more modules: a character at the end and in the
// middle, an Enter with what its release refreshes, and a key typed while the unsaved text is
// being written to the recovery folder. Runs offscreen; prints
// "bench NAME VALUE UNIT" lines.
#include "editing/ModuleEditors.h"
#include "editing/Highlighter.h"
#include "editing/EditorWindow.h"
#include "platform/CodeEditor.h"
#include "workspace/ProjectEntry.h"
#include "app/MainFrame.h"
#include "app/RecoveryKeeper.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>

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
};

// The environment's built-in names, as the keyword list holds them at start.
const char* const kBuiltIns[] = {
    "ABS", "ASSERT", "BTN", "BTNL", "CFILE", "CLS", "DFILE", "DOFILE", "ERROR", "FIND", "FORMAT", "GET", "GSUB",
    "INCLUDE", "INPUT", "INSERT", "IPAIRS", "LEN", "LOWER", "MATH", "MAX", "MIN", "P", "PAIRS", "PLN", "PROC",
    "RANDOM", "REMOVE", "SET", "SORT", "STRING", "SUB", "TABLE", "TONUMBER", "TOSTRING", "TYPE", "UPPER"};

// A module with locations and functions every few lines, as a project's modules have.
QStringList ProjectModule(int lines, int number)
{
    QStringList text;
    text.reserve(lines);
    for (int i = 0; text.size() < lines; ++i) {
        switch (i % 8) {
        case 0: text << QStringLiteral(":комната_%1_%2").arg(number).arg(i); break;
        case 1: text << QStringLiteral("function walk_%1_%2(x) -- шаг").arg(number).arg(i); break;
        case 2: text << QStringLiteral("  if get(\"ключ\") == %1 then").arg(i % 10); break;
        case 3: text << QStringLiteral("    p 'Здесь темно и сыро, пахнет мхом.'"); break;
        case 4: text << QStringLiteral("    btn(\"комната_%1\", \"Идти дальше\")").arg(i); break;
        case 5: text << QStringLiteral("  end"); break;
        case 6: text << QStringLiteral("end"); break;
        default: text << QString(); break;
        }
    }
    return text;
}

// Milliseconds per key of `count` keys typed where the caret is, each painted before the next.
double PerKey(CodeEditor& edit, int count, QChar c, Qt::Key key = Qt::Key_A)
{
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
        TypeKey(edit, c, key);
        QApplication::processEvents();
    }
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
    ws.texts.push_back(memtext{ProjectModule(kMainLines, 0), mainName, number});
    AddFileNode(frame.projectTree(), ws.Current()->mainNode, mainName);
    for (int m = 1; m <= 20; ++m) {
        const QString name = QStringLiteral("модуль_%1.pua").arg(m);
        ws.texts.push_back(memtext{ProjectModule(2000, m), name, number});
        AddFileNode(frame.projectTree(), ws.Current()->modulesNode, name);
    }

    QElapsedTimer timer;
    timer.start();
    OpenModule(frame, mainName);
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
    window->modified = false; // closing asks nothing
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    for (const int lines : {1000, 5000, 20000, 100000}) {
        CodeEditor edit;
        edit.resize(800, 600);
        edit.show();
        const QStringList text = Module(lines);

        QElapsedTimer timer;
        timer.start();
        edit.SetLines(text);
        const double fill = timer.nsecsElapsed() / 1e6;

        edit.SetCaretY(lines); // typing at the end costs the most
        constexpr int kKeys = 50;
        timer.restart();
        for (int i = 0; i < kKeys; ++i)
            TypeKey(edit, u'ж');
        QApplication::processEvents();
        const double perKey = timer.nsecsElapsed() / 1e6 / kKeys;

        std::printf("bench editor_typing.fill.%d_lines %.1f ms\n", lines, fill);
        std::printf("bench editor_typing.key_at_end.%d_lines %.2f ms\n", lines, perKey);
    }
    FrameEditor();
    return 0;
}
