// Find next and replace all over a 100,000-line module in a shown editor (offscreen), through
// the routines the commands use, against QString::indexOf and QString::replace over the same
// text as the floor. Prints "bench NAME VALUE UNIT" and "ratio NAME VALUE" lines.
#include "editing/EditorFindTarget.h"
#include "editing/core/FindText.h"
#include "platform/CodeEditor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kLines = 100000;
const QString kWord = QStringLiteral("клад");

// A module with the word on the given lines, and Cyrillic everywhere else.
QStringList Module(const std::vector<int>& wordLines)
{
    QStringList text;
    text.reserve(kLines);
    for (int i = 0; i < kLines; ++i)
        text << (i % 20 == 0 ? QStringLiteral(":комната_%1").arg(i)
                             : QStringLiteral("  p 'Строка %1: здесь темно и сыро, пахнет мхом.'").arg(i));
    for (const int line : wordLines)
        text[line] += QStringLiteral(" -- ") + kWord;
    return text;
}

double Median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

template <class F>
double Ms(F&& f)
{
    QElapsedTimer timer;
    timer.start();
    f();
    return timer.nsecsElapsed() / 1e6;
}

void Print(const char* name, double ms)
{
    std::printf("bench find.%s %.3f ms\n", name, ms);
}

void Ratio(const char* name, double floor, double ours)
{
    std::printf("ratio find.%s %.3f\n", name, floor / ours);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    int beeps = 0;
    FindReplace routines([&] { ++beeps; });

    // One match, at a line near the top, in the middle or near the end; each search starts
    // at the top, as "Найти" with the caret there and then its find-next button would.
    const std::pair<const char*, int> cases[] = {
        {"find_next.near_top", 10}, {"find_next.middle", kLines / 2}, {"find_next.near_end", kLines - 10}};
    for (const auto& [name, line] : cases) {
        CodeEditor edit;
        edit.resize(800, 600);
        edit.show();
        edit.SetLines(Module({line}));
        EditorFindTarget target(edit);
        QString text;
        if (line == 10)
            Print("text_copy_100k_lines", Ms([&] { text = edit.Text(); }));
        else
            text = edit.Text();

        std::vector<double> ours, withPaint, floor;
        for (int run = 0; run < 15; ++run) {
            edit.SetSelStart(1);
            QApplication::processEvents();
            routines.Remember(target);
            TFindOptions options = frDown | frMatchCase | frFindNext;
            ours.push_back(Ms([&] { routines.Find(&target, kWord, options); }));
            withPaint.push_back(ours.back() + Ms([] { QApplication::processEvents(); }));
            if (edit.CaretY() != line + 1)
                std::fprintf(stderr, "find: caret on line %d, not %d\n", edit.CaretY(), line + 1);
            int found = 0;
            floor.push_back(Ms([&] { found = FindNext(text, kWord, 1 + int(kWord.size())); }));
            if (found != routines.findPos)
                std::fprintf(stderr, "find: floor found %d, ours %d\n", found, routines.findPos);
        }
        Print(name, Median(ours));
        Print((std::string(name) + "_with_repaint").c_str(), Median(withPaint));
        Print((std::string(name) + ".indexof_floor").c_str(), Median(floor));
        Ratio(name, Median(floor), Median(ours));

        if (line == kLines - 10) {
            std::vector<double> none;
            for (int run = 0; run < 15; ++run) {
                edit.SetSelStart(1);
                routines.Remember(target);
                TFindOptions options = frDown | frMatchCase | frFindNext;
                none.push_back(Ms([&] { routines.Find(&target, QStringLiteral("нет такого"), options); }));
            }
            Print("find_next.nothing_found", Median(none));

            // The same search without case, "С учетом регистра" unticked: a target of its own
            // for each, as each press of the commands makes one.
            std::vector<double> blind;
            for (int run = 0; run < 15; ++run) {
                edit.SetSelStart(1);
                routines.Remember(target);
                TFindOptions options = frDown | frFindNext;
                EditorFindTarget fresh(edit);
                blind.push_back(Ms([&] { routines.Find(&fresh, kWord.toUpper(), options); }));
                if (edit.CaretY() != line + 1)
                    std::fprintf(stderr, "find without case: caret on line %d, not %d\n", edit.CaretY(), line + 1);
            }
            Print("find_next.near_end.without_case", Median(blind));
        }
    }

    {
        CodeEditor edit;
        edit.resize(800, 600);
        edit.show();
        std::vector<int> every10;
        for (int line = 0; line < kLines; line += 10)
            every10.push_back(line);
        edit.SetLines(Module(every10));
        EditorFindTarget target(edit);
        const QString text = edit.Text();
        const QString replacement = QStringLiteral("сундук");

        std::vector<double> ours, withPaint, floor;
        for (int run = 0; run < 5; ++run) {
            edit.SetSelStart(1);
            QApplication::processEvents();
            TFindOptions options = frDown | frMatchCase | frReplaceAll;
            ours.push_back(Ms([&] { routines.Replace(&target, kWord, replacement, options); }));
            withPaint.push_back(ours.back() + Ms([] { QApplication::processEvents(); }));
            if (edit.Find(kWord, 1) != 0 || edit.Find(replacement, 1) == 0)
                std::fprintf(stderr, "replace all: matches left\n");
            QString copy = text;
            floor.push_back(Ms([&] { copy.replace(kWord, replacement); }));
            if (copy.size() != edit.Text().size())
                std::fprintf(stderr, "replace all: %lld characters, the floor %lld\n",
                             static_cast<long long>(edit.Text().size()), static_cast<long long>(copy.size()));
            edit.undo();
        }
        Print("replace_all.10000_matches", Median(ours));
        Print("replace_all.10000_matches_with_repaint", Median(withPaint));
        Print("replace_all.10000_matches.replace_floor", Median(floor));
        Ratio("replace_all.10000_matches", Median(floor), Median(ours));
    }
    return 0;
}
