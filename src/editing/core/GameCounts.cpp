/*
 * Walks the index module by module, adding up locations, jumps and the words and characters of
 * player text, then tallies the problems by kind. Text is credited to its module and, when its
 * line lies in a location's section, to that location too. The game's total is summed from the
 * modules at the end.
 */
#include "editing/core/GameCounts.h"

#include "editing/core/ProjectProblems.h"
#include "editing/core/ReferenceIndex.h"

GameCounts CountGame(const ReferenceIndex& index, const std::vector<const ModulePlayerText*>& texts,
                     const std::vector<Problem>& problems)
{
    GameCounts counts;
    counts.modules.resize(std::size_t(index.ModuleCount()));
    for (int m = 0; m < index.ModuleCount(); ++m) {
        const ModuleIndex& module = index.Module(m);
        counts.locationCount += int(module.locations.size());
        counts.literalJumps += int(module.jumps.size());
        counts.dynamicJumps += int(module.dynamicJumps.size());
        // This module's entries in the flat list start here, so a section's declaration number
        // plus this finds its location. They must all be appended before the runs are read.
        const std::size_t first = counts.locations.size();
        for (const LocationDef& location : module.locations)
            counts.locations.push_back({m, module.Name(location).toString(), location.span.line, {}});
        // Such a module still counts its locations and jumps, with zero words.
        if (std::size_t(m) >= texts.size() || !texts[std::size_t(m)])
            continue;
        // The runs and the sections are both in line order: one walk through each.
        std::size_t section = 0;
        for (const PlayerRun& run : texts[std::size_t(m)]->runs) {
            // endLine is exclusive. The walk stops at the last section even if the run lies past
            // it, hence the check of both bounds below.
            while (section + 1 < module.sections.size() && module.sections[section].endLine <= run.span.line)
                ++section;
            const TextCount add{run.words, run.span.length};
            TextCount& inModule = counts.modules[std::size_t(m)];
            inModule.words += add.words;
            inModule.characters += add.characters;
            const Section& s = module.sections.empty() ? Section{} : module.sections[section];
            if (s.kind == Section::Location && s.firstLine <= run.span.line && run.span.line < s.endLine) {
                LocationCount& at = counts.locations[first + std::size_t(s.declaration)];
                at.text.words += add.words;
                at.text.characters += add.characters;
            }
        }
    }
    for (const TextCount& module : counts.modules) {
        counts.total.words += module.words;
        counts.total.characters += module.characters;
    }
    for (const Problem& problem : problems) {
        switch (problem.kind) {
        case ProblemKind::MissingLocation: ++counts.brokenJumps; break;
        case ProblemKind::Unreachable: ++counts.unreachable; break;
        case ProblemKind::DeadEnd: ++counts.deadEnds; break;
        default: break;
        }
    }
    return counts;
}

QString ReadingTime(int words)
{
    // Integer division: 89 words give 0, 90 give 1 and 270 give 2.
    const int minutes = (words + 90) / 180; // to the nearest minute
    if (minutes < 1)
        return words > 0 ? QStringLiteral("< 1 мин") : QStringLiteral("0 мин");
    if (minutes < 60)
        return QStringLiteral("%1 мин").arg(minutes);
    // 11700 words are 65 minutes: "1 ч 05 мин", the minutes padded to two digits.
    return QStringLiteral("%1 ч %2 мин").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}
