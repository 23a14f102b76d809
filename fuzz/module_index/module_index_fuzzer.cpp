// Fuzz target of the reference index. The bytes are split at NUL bytes into up to four modules
// (Windows-1251 text, the first a main file); the index is built, and over it the problems with
// every message, the reachability, the variables and a rename of the first location to a fresh
// name. What must hold:
//   - re-indexing one module of an index built with that module empty equals building the whole;
//   - the rename changes exactly the lines its plan lists, into the lines the plan shows, and
//     keeps the number of jumps that lead nowhere (but for those it leaves to the author);
//   - after the rename the new name has as many declarations as the old one had.

#include "../FuzzCheck.h"
#include "editing/core/ProjectProblems.h"
#include "editing/core/ReferenceIndex.h"
#include "editing/core/RenamePlan.h"
#include "editing/core/VariableIndex.h"
#include "platform/core/Ansi.h"

#include <QByteArrayView>

#include <cstdint>
#include <set>
#include <vector>

namespace {

constexpr const char *kTarget = "module_index";
constexpr int kModules = 4;

std::vector<ModuleSource> Modules(QByteArrayView bytes)
{
    std::vector<ModuleSource> modules;
    qsizetype from = 0;
    while (int(modules.size()) < kModules) {
        qsizetype end = int(modules.size()) + 1 < kModules ? bytes.indexOf('\0', from) : -1;
        if (end < 0)
            end = bytes.size();
        const QString text = FromAnsi(bytes.sliced(from, end - from));
        modules.push_back({QStringLiteral("m%1.pua").arg(modules.size()), SplitLines(text), modules.empty()});
        if (end == bytes.size())
            break;
        from = end + 1;
    }
    return modules;
}

bool FileInProject(const std::vector<ModuleSource> &modules, const QString &name)
{
    for (const ModuleSource &module : modules)
        if (module.name == name)
            return true;
    return false;
}

std::vector<Problem> Problems(const ReferenceIndex &index, const std::vector<ModuleSource> &modules)
{
    return FindProblems(index, [&modules](const QString &name) { return FileInProject(modules, name); });
}

using Places = std::set<std::pair<int, int>>; // (module, line)

// The literal jumps whose target no location has, but for those on the lines `passedOver`.
int BrokenJumps(const ReferenceIndex &index, const Places &passedOver)
{
    int broken = 0;
    for (int m = 0; m < index.ModuleCount(); ++m)
        for (std::size_t j = 0; j < index.Module(m).jumps.size(); ++j)
            broken += index.JumpGroup(m, int(j)) < 0 && !passedOver.count({m, index.Module(m).jumps[j].literal.line});
    return broken;
}

// Two indexes of the same modules agree on everything a reader can ask.
void CheckSame(const ReferenceIndex &a, const ReferenceIndex &b, const std::vector<ModuleSource> &modules)
{
    FUZZ_CHECK(kTarget, a.ModuleCount() == b.ModuleCount());
    for (int m = 0; m < a.ModuleCount(); ++m) {
        FUZZ_CHECK(kTarget, a.Module(m) == b.Module(m));
        for (std::size_t j = 0; j < a.Module(m).jumps.size(); ++j)
            FUZZ_CHECK(kTarget, (a.JumpGroup(m, int(j)) < 0) == (b.JumpGroup(m, int(j)) < 0));
    }
    FUZZ_CHECK(kTarget, a.GroupCount() == b.GroupCount());
    for (int g = 0; g < a.GroupCount(); ++g) {
        const int other = b.GroupOf(a.GroupName(g));
        FUZZ_CHECK(kTarget, other >= 0);
        const auto mine = a.GroupLocations(g);
        const auto theirs = b.GroupLocations(other);
        FUZZ_CHECK(kTarget, std::equal(mine.begin(), mine.end(), theirs.begin(), theirs.end()));
        FUZZ_CHECK(kTarget, a.GroupJumpCount(g) == b.GroupJumpCount(other));
    }
    FUZZ_CHECK(kTarget, a.StartLocation() == b.StartLocation());
    FUZZ_CHECK(kTarget, Problems(a, modules) == Problems(b, modules));
}

void CheckDerived(const ReferenceIndex &index, const std::vector<ModuleSource> &modules)
{
    for (const Problem &problem : Problems(index, modules)) {
        FUZZ_CHECK(kTarget, problem.module >= 0 && problem.module < index.ModuleCount());
        FUZZ_CHECK(kTarget, !ProblemMessage(problem, 0).isEmpty());
        FUZZ_CHECK(kTarget, !ProblemMessage(problem, 1).isEmpty());
    }
    const Reachability reach = FindReachability(index);
    FUZZ_CHECK(kTarget, int(reach.locations.size()) == index.ModuleCount());
    FUZZ_CHECK(kTarget, int(reach.jumpsOut.size()) == index.ModuleCount());
    for (int m = 0; m < index.ModuleCount(); ++m) {
        FUZZ_CHECK(kTarget, reach.locations[std::size_t(m)].size() == index.Module(m).locations.size());
        FUZZ_CHECK(kTarget, reach.jumpsOut[std::size_t(m)].size() == index.Module(m).locations.size());
    }
    if (reach.start.module >= 0)
        FUZZ_CHECK(kTarget, reach.locations[std::size_t(reach.start.module)][std::size_t(reach.start.index)]
                                == Reach::Reached);

    std::size_t allUses = 0;
    for (int m = 0; m < index.ModuleCount(); ++m)
        allUses += index.Module(m).variables.size();
    std::size_t counted = 0;
    const std::vector<GameVariable> variables = CollectVariables(index);
    for (const GameVariable &variable : variables) {
        FUZZ_CHECK(kTarget, std::size_t(variable.reads + variable.writes) == variable.uses.size());
        counted += variable.uses.size();
        const QString nearest = NearestWritten(variables, variable.name);
        if (!nearest.isEmpty())
            FUZZ_CHECK(kTarget, EditDistance(nearest, variable.name, 2) <= 2);
    }
    FUZZ_CHECK(kTarget, counted == allUses);
}

// A name that no line of any module holds, so that nothing refers to it yet.
QString FreshName(const std::vector<ModuleSource> &modules)
{
    for (int n = 0;; ++n) {
        const QString name = QStringLiteral("новое_имя%1").arg(n);
        bool used = false;
        for (const ModuleSource &module : modules)
            for (const QString &line : module.lines)
                used = used || line.contains(name);
        if (!used)
            return name;
    }
}

void CheckRename(const ReferenceIndex &index, const std::vector<ModuleSource> &modules)
{
    QString oldName;
    for (int m = 0; m < index.ModuleCount() && oldName.isNull(); ++m)
        if (!index.Module(m).locations.empty())
            oldName = index.LocationName({m, 0}).toString();
    if (oldName.isNull())
        return;
    std::vector<QStringList> texts;
    for (const ModuleSource &module : modules)
        texts.push_back(module.lines);
    const QString newName = FreshName(modules);
    const RenamePlan plan = PlanRename(index, texts, oldName, newName);
    if (!plan.refusal.isEmpty())
        return;

    std::vector<QStringList> renamed = texts;
    for (RenamedModule &module : ApplyRename(plan, texts)) {
        FUZZ_CHECK(kTarget, module.module >= 0 && module.module < int(texts.size()));
        renamed[std::size_t(module.module)] = std::move(module.lines);
    }
    Places planned;
    for (const RenameChange &change : plan.changes) {
        planned.insert({change.module, change.line});
        const QStringList &before = texts[std::size_t(change.module)];
        const QStringList &after = renamed[std::size_t(change.module)];
        FUZZ_CHECK(kTarget, change.line >= 0 && change.line < before.size() && before.size() == after.size());
        FUZZ_CHECK(kTarget, before[change.line] == change.before);
        FUZZ_CHECK(kTarget, after[change.line] == change.after);
    }
    for (std::size_t m = 0; m < texts.size(); ++m) {
        FUZZ_CHECK(kTarget, texts[m].size() == renamed[m].size());
        for (qsizetype line = 0; line < texts[m].size(); ++line)
            if (!planned.count({int(m), int(line)}))
                FUZZ_CHECK(kTarget, texts[m][line] == renamed[m][line]);
    }

    std::vector<ModuleSource> after = modules;
    for (std::size_t m = 0; m < after.size(); ++m)
        after[m].lines = renamed[m];
    // A jump whose long string goes on past its line is left to the author (a check of the
    // plan), and so may break.
    Places byHand;
    for (const RenameCheck &check : plan.checks)
        if (check.kind == RenameCheck::LongLiteral)
            byHand.insert({check.module, check.line});
    const ReferenceIndex again(after);
    FUZZ_CHECK(kTarget, BrokenJumps(again, byHand) == BrokenJumps(index, byHand));
    FUZZ_CHECK(kTarget, again.Locations(newName).size() == index.Locations(oldName).size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::vector<ModuleSource> modules =
        Modules(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    const ReferenceIndex whole(modules);

    // Each module in turn: built empty, then updated to its lines.
    for (std::size_t m = 0; m < modules.size(); ++m) {
        std::vector<ModuleSource> without = modules;
        without[m].lines.clear();
        ReferenceIndex updated(without);
        updated.Update(int(m), modules[m].lines);
        CheckSame(updated, whole, modules);
    }
    CheckDerived(whole, modules);
    CheckRename(whole, modules);
    return 0;
}
