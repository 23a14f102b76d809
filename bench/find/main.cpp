// Find next and replace all over a 100,000-line module in a shown editor (offscreen), through
// the routines the commands use, against QString::indexOf and QString::replace over the same
// text as the floor; and find in project over a project of 300 modules (4.7 MB of text), the
// search its worker thread runs. Prints "bench NAME VALUE UNIT" and "ratio NAME VALUE" lines.
#include "../support/BigProject.h"
#include "editing/EditorFindTarget.h"
#include "editing/core/FindText.h"
#include "editing/core/ProjectSearch.h"
#include "platform/CodeEditor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// Replace all puts the word on each tenth line, so this count also fixes the 10,000 matches named
// in the printed figures.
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

// Takes a copy, so the caller's samples keep the order of their runs. With the odd run counts used
// here the middle is a real sample, 15 giving index 7; an empty vector must not be passed.
double Median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// Times a single call, and only what it does before returning: a repaint it merely schedules is
// left to the next processEvents.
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

// The floor's time over ours, so 0.5 means the routine takes twice as long as the plain string
// call.
void Ratio(const char* name, double floor, double ours)
{
    std::printf("ratio find.%s %.3f\n", name, floor / ours);
}

// Find in project over 300 modules of bench::ModuleBytes, 220 lines each: a rare word and a
// word on every line, with and without letter case, whole words, a regular expression; the
// plain case-sensitive QString::indexOf over the same lines as the floor.
void ProjectSearchFigures()
{
    constexpr int kProjectModules = 300;
    constexpr int kModuleLines = 220;
    std::vector<QStringList> modules;
    qint64 bytes = 0;
    for (int m = 0; m < kProjectModules; ++m) {
        const QByteArray file = bench::ModuleBytes(m, kModuleLines);
        bytes += file.size();
        modules.push_back(SplitLines(FromAnsi(file)));
    }
    std::printf("bench find.project.size %.2f MB\n", bytes / 1e6);
    const auto searchAll = [&](const SearchRequest& request, std::size_t& count) {
        const ProjectSearch search(request);
        std::vector<SearchHit> hits;
        for (std::size_t m = 0; m < modules.size(); ++m)
            search.Search(modules[m], int(m), hits);
        count = hits.size();
    };
    const std::pair<const char*, SearchRequest> cases[] = {
        {"rare_word.without_case", {QStringLiteral("ДЕЙСТВИЕ_150_"), false}},
        {"rare_word.match_case", {QStringLiteral("действие_150_"), true}},
        {"every_line.without_case", {QStringLiteral("МХОМ"), false}},
        {"every_line.whole_word", {QStringLiteral("мхом"), false, true}},
        {"regular_expression", {QStringLiteral("действие_1\\d+_2"), false, false, true}},
    };
    for (const auto& [name, request] : cases) {
        std::vector<double> ours;
        std::size_t count = 0;
        for (int run = 0; run < 7; ++run)
            ours.push_back(Ms([&] { searchAll(request, count); }));
        Print((std::string("project.") + name).c_str(), Median(ours));
        std::printf("bench find.project.%s.matches %zu count\n", name, count);
    }
    std::vector<double> floor;
    for (int run = 0; run < 7; ++run)
        floor.push_back(Ms([&] {
            std::size_t found = 0;
            for (const QStringList& lines : modules)
                for (const QString& line : lines)
                    found += line.indexOf(QStringLiteral("действие_150_")) >= 0;
            if (found == 0)
                std::fprintf(stderr, "project floor: nothing found\n");
        }));
    Print("project.rare_word.indexof_floor", Median(floor));
    std::vector<double> ours;
    std::size_t count = 0;
    for (int run = 0; run < 7; ++run)
        ours.push_back(Ms([&] { searchAll({QStringLiteral("действие_150_"), true}, count); }));
    Ratio("project.rare_word.match_case", Median(floor), Median(ours));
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
    ProjectSearchFigures();
    return 0;
}
