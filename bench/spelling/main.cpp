// The spell check of the player's text: loading the dictionaries, checking the player text of a
// 100,000-line module (as the worker does it), and in the frame: how long its making takes with
// the load on the worker, the first underline after a module opens, and the keys typed while
// the worker reads the text again. Runs offscreen; prints "bench NAME VALUE UNIT" lines.
#include "BigProject.h"
#include "StoppingPrompter.h"
#include "Timing.h"

#include "app/MainFrame.h"
#include "app/ProjectFiles.h"
#include "editing/EditorWindow.h"
#include "editing/IndexKeeper.h"
#include "editing/PlayerTextKeeper.h"
#include "editing/core/PlayerTextReading.h"
#include "editing/core/ReferenceIndex.h"
#include "editing/core/Speller.h"
#include "platform/CodeEditor.h"
#include "platform/core/Ansi.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kLines = 100000;

// A module of text as games hold it, a misspelt word every tenth line.
QStringList TextModule(int lines)
{
    QStringList text;
    text.reserve(lines);
    for (int i = 0; i < lines; ++i) {
        if (i % 40 == 0)
            text << QStringLiteral(":комната_%1").arg(i);
        else if (i % 10 == 5)
            text << QStringLiteral("  p('Вы видите сундукк, а за ним старую дверь.') btn('комната_%1', 'Идти')").arg(i);
        else
            text << QStringLiteral("  p 'Строка %1: здесь темно и сыро, пахнет мхом и old leaves.'").arg(i);
    }
    return text;
}

void TypeKey(CodeEditor& edit, QChar c)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QString(c));
    QApplication::sendEvent(&edit, &press);
    QApplication::sendEvent(&edit, &release);
}

template <class Done>
void WaitFor(Done&& done)
{
    while (!done())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);

    Speller::Loaded loaded;
    const double load = bench::TimeMs([&] { loaded = Speller::Load(Speller::DictionaryFolders()); });
    if (!loaded.speller) {
        std::fprintf(stderr, "%s\n", qPrintable(loaded.missing));
        return 1;
    }
    std::printf("bench spelling.load_dictionaries %.0f ms\n", load);

    const QStringList module = TextModule(kLines);
    KnownWords known;
    known.AddNamesOf(ReferenceIndex({{QStringLiteral("main.pua"), module, true}}));
    std::size_t wrong = 0;
    const double check = bench::MedianMs(5, [&] { wrong = ReadPlayerText(module, loaded.speller.get(), known).misspellings.size(); });
    std::printf("bench spelling.check_module.%d_lines %.1f ms\n", kLines, check);
    std::printf("bench spelling.misspelt_words.%d_lines %zu words\n", kLines, wrong);

    // The frame: the dictionaries load on its worker, so making it costs what it did.
    QTemporaryDir dir;
    const QString project = bench::WriteBigProject(dir.path() + u'/', 0, kLines, ToAnsi(module.join(QStringLiteral("\r\n"))));
    std::unique_ptr<MainFrame> frame;
    const double make = bench::TimeMs([&] { frame = std::make_unique<MainFrame>(std::make_unique<StoppingPrompter>()); });
    std::printf("bench spelling.frame_made_while_dictionaries_load %.1f ms\n", make);
    frame->show();
    PlayerTextKeeper& keeper = *frame->playerText();
    const double loadedAfter = bench::TimeMs([&] { WaitFor([&] { return keeper.Loaded(); }); });
    std::printf("bench spelling.dictionaries_ready_after_frame %.0f ms\n", loadedAfter + make);

    // The first underline: from the opening of the module (its project indexed, then its text
    // read) to the mark in its editor.
    EditorWindow* editor = nullptr;
    const double first = bench::TimeMs([&] {
        OpenProjectFile(*frame, project);
        for (QMdiSubWindow* window : frame->ChildWindows())
            if (auto* found = qobject_cast<EditorWindow*>(window))
                editor = found;
        WaitFor([&] { return editor && editor->editor->HasMark(EditorWindow::kSpellingMark, 5, 20); });
    });
    std::printf("bench spelling.first_underline_after_open.%d_lines %.0f ms\n", kLines, first);

    // Keys typed while the worker reads the text again: each pause of the index starts one.
    CodeEditor& edit = *editor->editor;
    edit.SetCaretY(3);
    std::vector<double> keys;
    for (int round = 0; round < 5; ++round) {
        TypeKey(edit, u'ж');
        WaitFor([&] { return keeper.Workers().activeThreadCount() > 0; });
        while (keeper.Workers().activeThreadCount() > 0 && keys.size() < std::size_t(40 * (round + 1))) {
            keys.push_back(bench::TimeMs([&] {
                TypeKey(edit, u'ж');
                QApplication::processEvents();
            }));
        }
        WaitFor([&] { return keeper.Workers().activeThreadCount() == 0; });
    }
    std::printf("bench spelling.key_during_check.%d_lines %.3f ms\n", kLines, keys.empty() ? 0.0 : bench::Median(keys));
    // The same keys with no worker busy (each restarts the pause, so none starts), to compare.
    std::vector<double> idle;
    for (int i = 0; i < 200; ++i)
        idle.push_back(bench::TimeMs([&] {
            TypeKey(edit, u'ж');
            QApplication::processEvents();
        }));
    std::printf("bench spelling.key_without_check.%d_lines %.3f ms\n", kLines, bench::Median(idle));
    std::printf("bench spelling.keys_during_check %zu keys\n", keys.size());
    frame.reset();
    return 0;
}
