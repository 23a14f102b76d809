/*
 * Finds the problems of an indexed project and words them for the reader. FindProblems first
 * learns from LoadedModules which modules the includes reach, then checks jumps, mentions and
 * includes module by module, then equal names, reachability and variables, and sorts the result by
 * place. FindReachability makes one graph of the sections of all modules and walks it from the
 * start location, first along certain links and then along possible ones. A Problem holds only
 * names and places; ProblemMessage makes the text from them, so the same problem can be shown with
 * lines counted from 0 or from 1.
 */
#include "editing/core/ProjectProblems.h"

#include "editing/core/OutlineScan.h"
#include "editing/core/VariableIndex.h"
#include "workspace/core/ProjectFile.h"
#include "platform/core/MessageText.h"

#include <QSet>

#include <algorithm>
#include <deque>

QString ProblemLevelText(ProblemLevel level)
{
    switch (level) {
    case ProblemLevel::Error:
        return QStringLiteral("ошибка");
    case ProblemLevel::Warning:
        return QStringLiteral("предупреждение");
    case ProblemLevel::Information:
        return QStringLiteral("сведения");
    }
    return QString();
}

namespace {

QString Place(const ProblemPlace& place, int lineBase)
{
    return QStringLiteral("%1:%2").arg(place.module).arg(place.line + lineBase);
}

// " и ещё в 7 местах" after a list that names only some places; empty when it names all.
QString MoreText(int more)
{
    if (more <= 0)
        return QString();
    // Russian takes the singular after 1, 21 and 101, but not after 11 or 111: 21 % 10 is 1 and 21
    // % 100 is 21, while 111 % 100 is 11.
    const bool one = more % 10 == 1 && more % 100 != 11;
    return QStringLiteral(" и ещё в %1 %2").arg(more).arg(one ? QStringLiteral("месте") : QStringLiteral("местах"));
}

QString PlaceList(const std::vector<ProblemPlace>& places, int more, int lineBase)
{
    QStringList list;
    for (const ProblemPlace& place : places)
        list << Place(place, lineBase);
    return list.join(QStringLiteral(", ")) + MoreText(more);
}

// "; есть локация "сундук" (main.pua:17): имена отличаются только регистром букв", or the
// list of similar names; empty when there is none.
QString SimilarText(const QString& name, const std::vector<ProblemPlace>& similar, int more, int lineBase)
{
    if (similar.empty())
        return QString();
    // With a single similar name the message can say what the difference is; with several it can
    // only list them under one common wording.
    if (similar.size() == 1 && more == 0) {
        const QString& other = similar.front().name;
        // The order of the tests matters. "дом " against "дом" is equal once trimmed, so blanks
        // are named; "Дом" against "дом" is equal but for case; " Дом" against "дом" fails both
        // tests, so both differences are named. This relies on the two names being equal when
        // trimmed and folded, as the lookup in FindProblems ensures.
        const bool sameTrimmed = TrimCodes(other) == TrimCodes(name);
        const bool sameCase = other.compare(name, Qt::CaseInsensitive) == 0;
        const QString how = sameTrimmed ? QStringLiteral("пробелами по краям")
                          : sameCase    ? QStringLiteral("регистром букв")
                                        : QStringLiteral("регистром букв и пробелами по краям");
        return QStringLiteral("; есть локация %1 (%2): имена отличаются только %3")
            .arg(Quoted(other), Place(similar.front(), lineBase), how);
    }
    QStringList places;
    for (const ProblemPlace& place : similar)
        places << QStringLiteral("%1 (%2)").arg(Quoted(place.name), Place(place, lineBase));
    return QStringLiteral("; есть локации с именами, которые отличаются только регистром букв или пробелами по "
                          "краям: %1")
        .arg(places.join(QStringLiteral(", ")) + MoreText(more));
}

} // namespace

// What `detail` holds depends on the kind: the compared variable, the literal start of a computed
// target, the reason a file name is refused, the start location, a module's name or the nearest
// written variable. FindProblems fills it, so a change on one side needs the same change on the
// other.
QString ProblemMessage(const Problem& problem, int lineBase)
{
    switch (problem.kind) {
    case ProblemKind::MissingLocation:
        return QStringLiteral("Нет локации %1").arg(Quoted(problem.name))
             + SimilarText(problem.name, problem.others, problem.more, lineBase);
    case ProblemKind::MissingMentioned:
        return QStringLiteral("Нет локации %1, с которой сравнивается %2")
                   .arg(Quoted(problem.name), problem.detail)
             + SimilarText(problem.name, problem.others, problem.more, lineBase);
    case ProblemKind::DynamicJump:
        if (!problem.detail.isEmpty())
            return QStringLiteral("Динамическая ссылка: на локацию, имя которой начинается с %1")
                .arg(Quoted(problem.detail));
        return QStringLiteral("Динамическая ссылка");
    case ProblemKind::DuplicateLocation:
        return QStringLiteral("Локация %1 объявлена также в %2")
            .arg(Quoted(problem.name), PlaceList(problem.others, problem.more, lineBase));
    case ProblemKind::MissingInclude:
        // A detail here is the reason NameProblem refused the name, in which case the disk was not
        // asked; without one the name was acceptable but no file was found.
        if (!problem.detail.isEmpty())
            return QStringLiteral("Файл %1 не из папки проекта: %2").arg(Quoted(problem.name), problem.detail);
        return QStringLiteral("Нет файла %1 в папке проекта").arg(Quoted(problem.name));
    case ProblemKind::Unreachable:
        return QStringLiteral("Локация %1 недостижима: к ней не ведёт ни один переход от начальной локации %2")
            .arg(Quoted(problem.name), Quoted(problem.detail));
    case ProblemKind::PossiblyReachable:
        return QStringLiteral("Локация %1 возможно достижима: к ней ведут только пути через динамические ссылки")
            .arg(Quoted(problem.name));
    case ProblemKind::DeadEnd:
        return QStringLiteral("Локация %1 — тупик: из неё не ведёт ни один переход").arg(Quoted(problem.name));
    case ProblemKind::UnsetVariable:
        // FindProblems fills either the places of computed sets or the nearest name, not both, so
        // the order of these two tests hides nothing.
        if (!problem.others.empty())
            return QStringLiteral("Переменная %1 читается, но нигде не задаётся по имени; её может задавать set с "
                                  "вычисляемым именем (%2)")
                .arg(Quoted(problem.name), PlaceList(problem.others, problem.more, lineBase));
        if (!problem.detail.isEmpty())
            return QStringLiteral("Переменная %1 читается, но нигде не задаётся — возможно %2")
                .arg(Quoted(problem.name), Quoted(problem.detail));
        return QStringLiteral("Переменная %1 читается, но нигде не задаётся").arg(Quoted(problem.name));
    case ProblemKind::UnreadVariable:
        return QStringLiteral("Переменная %1 задаётся, но нигде не читается").arg(Quoted(problem.name));
    case ProblemKind::IncludeCase:
        return QStringLiteral("Файл %1 подключён по имени, которое отличается от имени модуля %2 регистром букв")
            .arg(Quoted(problem.name), Quoted(problem.detail));
    case ProblemKind::OutsideInclude:
        return QStringLiteral("Файл %1 подключён, но не входит в проект").arg(Quoted(problem.name));
    case ProblemKind::NotIncluded:
        return QStringLiteral("Модуль %1 не подключён: ни один include() игры не ведёт к нему").arg(Quoted(problem.name));
    case ProblemKind::LocationNotIncluded:
        return QStringLiteral("Нет локации %1 в подключённых файлах: она объявлена в %2, а этот модуль не подключён")
            .arg(Quoted(problem.name), PlaceList(problem.others, problem.more, lineBase));
    }
    return QString();
}

namespace {

// The module an include names: exactly, or else the one module whose name differs only by
// letter case (byCase set); -1 for none.
int IncludedModule(const ReferenceIndex& index, QStringView file, bool& byCase)
{
    byCase = false;
    int found = -1;
    for (int m = 0; m < index.ModuleCount(); ++m) {
        const QString& name = index.ModuleName(m);
        if (name == file)
            return m;
        // The first module that matches by letter case is remembered, but the loop goes on because
        // a later exact match wins. With modules Items.pua and items.pua, an include of
        // "items.pua" gives the second one.
        if (found == -1 && name.size() == file.size() && name.compare(file, Qt::CaseInsensitive) == 0)
            found = m;
    }
    byCase = found >= 0;
    return found;
}

} // namespace

// Tells for each module whether the game loads it: the main files are the roots, and includes are
// followed from module to module. The answer is indexed by module number.
std::vector<char> LoadedModules(const ReferenceIndex& index)
{
    const int modules = index.ModuleCount();
    std::vector<char> loaded(std::size_t(modules), 0);
    std::vector<int> work;
    for (int m = 0; m < modules; ++m)
        if (index.ModuleAt(m).main) {
            loaded[std::size_t(m)] = 1;
            work.push_back(m);
        }
    // Without a main file there is no root to follow includes from. All modules then count as
    // loaded, since otherwise each of them would be reported as not included.
    if (work.empty())
        return std::vector<char>(std::size_t(modules), 1);
    while (!work.empty()) {
        const int m = work.back();
        work.pop_back();
        const ModuleIndex& module = index.Module(m);
        for (const Include& include : module.includes) {
            bool byCase = false;
            const int to = IncludedModule(index, module.Text(include.file), byCase);
            // The flag is set when a module is queued, not when it is read, so modules that
            // include each other are queued once and the loop ends.
            if (to >= 0 && !loaded[std::size_t(to)]) {
                loaded[std::size_t(to)] = 1;
                work.push_back(to);
            }
        }
    }
    return loaded;
}

namespace {

// The project's sections as one graph: a node per section of every module, edges along the
// literal jumps (to every location of the target's name) and the function calls (to every
// function of the called name).
struct Graph {
    std::vector<int> offset;        // [module]: the node of its section 0
    std::vector<int> edgeStart;     // [node]: its edges are edges[edgeStart[n], edgeStart[n + 1])
    std::vector<int> edges;
    std::vector<int> callStart;     // [node]: its calls of functions, calls[callStart[n], callStart[n + 1])
    std::vector<int> calls;
    std::vector<int> dynamicStart;  // [node]: its dynamic jumps, dynamics[...]
    std::vector<DeclRef> dynamics;  // module and index of a dynamic jump
    std::vector<char> jumps;        // [node]: a jump of any kind is written in the section
    std::vector<char> isFunction;   // [node]

    int Node(int module, int section) const { return offset[std::size_t(module)] + section; }
};

// Fills `start` (count + 1 entries) and `items` from a visit that tells (node, item) pairs,
// nodes in any order, twice: once to count, once to fill.
template <class T, class Visit>
void Bucket(int count, std::vector<int>& start, std::vector<T>& items, Visit&& visit)
{
    // A counting sort by node. For three nodes and the pairs (0,a), (2,b), (0,c) the counts give
    // start = 0, 2, 0, 1, the sums make it 0, 2, 2, 3, and the items become a, c, b. Node 1 has
    // the empty range from 2 to 2. Counting one slot further on is what turns the sums into
    // starting positions.
    start.assign(std::size_t(count) + 1, 0);
    visit([&](int node, const T&) { ++start[std::size_t(node) + 1]; });
    for (int n = 0; n < count; ++n)
        start[std::size_t(n) + 1] += start[std::size_t(n)];
    items.resize(std::size_t(start.back()));
    // The write positions move as items are placed, so they need a copy; `start` must keep the
    // ranges. The last entry is left out as it belongs to no node. Both visits must tell the same
    // pairs, or items would land in another node's range.
    std::vector<int> fill(start.begin(), start.end() - 1);
    visit([&](int node, const T& item) { items[std::size_t(fill[std::size_t(node)]++)] = item; });
}

// Builds the node numbering and the three edge tables. Edges only ever lead to locations of loaded
// modules, while sections of all modules get nodes, so that a node can be worked out for any
// location.
Graph MakeGraph(const ReferenceIndex& index, const std::vector<char>& loaded)
{
    Graph g;
    const int modules = index.ModuleCount();
    g.offset.resize(std::size_t(modules));
    int count = 0;
    for (int m = 0; m < modules; ++m) {
        // Modules with 3, 0 and 2 sections start at nodes 0, 3 and 3, and the name groups then
        // begin at node 5.
        g.offset[std::size_t(m)] = count;
        count += int(index.Module(m).sections.size());
    }
    // A node for each name group after the sections: a jump leads to its group, the group to
    // each of its locations, so that n jumps to n equal names cost 2n edges, not n².
    const int groupBase = count;
    count += index.GroupCount();
    // Both flag tables cover the group nodes as well, where they stay 0. FindReachability takes
    // the size of `isFunction` as the number of nodes, so it must not be cut down to the sections.
    g.jumps.assign(std::size_t(count), 0);
    g.isFunction.assign(std::size_t(count), 0);
    for (int m = 0; m < modules; ++m) {
        const ModuleIndex& module = index.Module(m);
        for (std::size_t s = 0; s < module.sections.size(); ++s)
            g.isFunction[std::size_t(g.Node(m, int(s)))] = module.sections[s].kind == Section::Function;
        for (const LiteralJump& jump : module.jumps)
            g.jumps[std::size_t(g.Node(m, jump.section))] = 1;
        for (const DynamicJump& jump : module.dynamicJumps)
            g.jumps[std::size_t(g.Node(m, jump.section))] = 1;
    }
    // A jump whose target no location bears has no group and adds no edge; it is reported by
    // FindProblems instead. The group's own edges are added once, however many jumps lead to it.
    Bucket<int>(count, g.edgeStart, g.edges, [&](auto&& add) {
        for (int m = 0; m < modules; ++m) {
            const ModuleIndex& module = index.Module(m);
            for (std::size_t j = 0; j < module.jumps.size(); ++j)
                if (const int group = index.JumpGroup(m, int(j)); group >= 0)
                    add(g.Node(m, module.jumps[j].section), groupBase + group);
        }
        for (int group = 0; group < index.GroupCount(); ++group)
            for (const DeclRef& to : index.GroupLocations(group))
                if (loaded[std::size_t(to.module)])
                    add(groupBase + group, g.Node(to.module, index.LocationAt(to).section));
    });
    Bucket<int>(count, g.callStart, g.calls, [&](auto&& add) {
        for (int m = 0; m < modules; ++m) {
            const ModuleIndex& module = index.Module(m);
            for (const CallUse& call : module.calls) {
                const int from = g.Node(m, call.section);
                for (const DeclRef& to : index.FunctionGroup(index.CallGroup(m, call.name)))
                    add(from, g.Node(to.module, index.FunctionAt(to).section));
            }
            // Calls of these names are kept as a bit mask in the section, bit b standing for entry
            // b of the table. They lead somewhere only where the index has a group of functions
            // for that name. The table's order must therefore agree with the bits set in the
            // sections.
            for (std::size_t b = 0; b < std::size(kBuiltinCalls); ++b) {
                const int group = index.BuiltinGroup(int(b));
                if (group < 0)
                    continue;
                for (std::size_t s = 0; s < module.sections.size(); ++s)
                    if (module.sections[s].builtins & (1u << b))
                        for (const DeclRef& to : index.FunctionGroup(group))
                            add(g.Node(m, int(s)), g.Node(to.module, index.FunctionAt(to).section));
            }
        }
    });
    // The item is a reference to the jump rather than a target node, because its targets depend on
    // its prefix and are worked out only during the walk.
    Bucket<DeclRef>(count, g.dynamicStart, g.dynamics, [&](auto&& add) {
        for (int m = 0; m < modules; ++m) {
            const std::vector<DynamicJump>& jumps = index.Module(m).dynamicJumps;
            for (std::size_t j = 0; j < jumps.size(); ++j)
                add(g.Node(m, jumps[j].section), DeclRef{m, int(j)});
        }
    });
    return g;
}

} // namespace

// Sorts the locations into reached, possibly reached and unreachable, and tells which ones have a
// jump out. The jumps out are found first because they do not depend on where the game starts.
Reachability FindReachability(const ReferenceIndex& index)
{
    Reachability result;
    const int modules = index.ModuleCount();
    result.locations.resize(std::size_t(modules));
    result.jumpsOut.resize(std::size_t(modules));
    for (int m = 0; m < modules; ++m) {
        // Reached is the starting value so that a project without a start location, which returns
        // early, gets no warnings of unreachable locations.
        result.locations[std::size_t(m)].assign(index.Module(m).locations.size(), Reach::Reached);
        result.jumpsOut[std::size_t(m)].assign(index.Module(m).locations.size(), false);
    }
    const std::vector<char> loaded = LoadedModules(index);
    const Graph g = MakeGraph(index, loaded);
    const int count = int(g.isFunction.size());

    // A jump out: one in the section itself or in a function it calls, however deep. The
    // functions that lead to a jump are found backwards from the ones that hold one.
    {
        std::vector<int> callerStart, callers;
        // The call table is turned round here: callers[...] of a function lists the sections that
        // call it, so the search can go from a jump back to whoever leads to it.
        Bucket<int>(count, callerStart, callers, [&](auto&& add) {
            for (int from = 0; from < count; ++from)
                for (int k = g.callStart[std::size_t(from)]; k < g.callStart[std::size_t(from) + 1]; ++k)
                    add(g.calls[std::size_t(k)], from);
        });
        std::vector<char> out(g.jumps);
        std::vector<int> work;
        for (int n = 0; n < count; ++n)
            if (out[std::size_t(n)] && g.isFunction[std::size_t(n)])
                work.push_back(n);
        while (!work.empty()) {
            const int f = work.back();
            work.pop_back();
            for (int k = callerStart[std::size_t(f)]; k < callerStart[std::size_t(f) + 1]; ++k) {
                const int caller = callers[std::size_t(k)];
                // A caller already marked is either queued, done or a location, so functions that
                // call each other do not keep the loop going.
                if (out[std::size_t(caller)])
                    continue;
                out[std::size_t(caller)] = 1;
                if (g.isFunction[std::size_t(caller)])
                    work.push_back(caller);
            }
        }
        for (int m = 0; m < modules; ++m) {
            const std::vector<LocationDef>& locations = index.Module(m).locations;
            for (std::size_t i = 0; i < locations.size(); ++i)
                result.jumpsOut[std::size_t(m)][i] = out[std::size_t(g.Node(m, locations[i].section))];
        }
    }

    result.start = index.StartLocation();
    if (result.start.module < 0)
        return result;

    // A node's state leaves kNone once and does not change afterwards. The certain walk must
    // therefore end before anything is marked as possible, or a location reached for certain could
    // be left as a mere possibility.
    enum : char { kNone, kReached, kPossibly };
    std::vector<char> state(std::size_t(count), kNone);
    std::vector<int> queue;
    QSet<QString> prefixesSeen;
    // After one jump with neither a literal start nor a history mark, the locations of all loaded
    // modules have been marked, so later dynamic jumps have nothing to add. The set of prefixes
    // does the same for jumps with equal starts.
    bool anySeen = false;

    // Marks the locations a dynamic jump may lead to, unless the walk has been there.
    const auto dynamicTargets = [&](DeclRef ref) {
        if (anySeen)
            return;
        const ModuleIndex& holder = index.Module(ref.module);
        const DynamicJump& jump = holder.dynamicJumps[std::size_t(ref.index)];
        if (jump.history)
            return; // a place the player has been in already
        QStringView prefix;
        if (jump.hasPrefix) {
            prefix = holder.Text(jump.prefix);
            if (prefixesSeen.contains(prefix.toString()))
                return;
            prefixesSeen.insert(prefix.toString());
        } else {
            anySeen = true;
        }
        for (int m = 0; m < modules; ++m) {
            if (!loaded[std::size_t(m)])
                continue;
            const std::vector<LocationDef>& locations = index.Module(m).locations;
            for (const LocationDef& location : locations) {
                const int node = g.Node(m, location.section);
                // A location that has a state keeps it and is not queued again, so this step only
                // ever adds locations that the certain walk missed.
                if (state[std::size_t(node)] == kNone && (!jump.hasPrefix || index.Module(m).Name(location).startsWith(prefix))) {
                    state[std::size_t(node)] = kPossibly;
                    queue.push_back(node);
                }
            }
        }
    };
    const auto walk = [&](char mark, std::size_t from) {
        // The queue grows while it is read, so it is walked by index; an iterator or a range loop
        // would break when the vector moves its contents.
        for (std::size_t q = from; q < queue.size(); ++q) {
            const int n = queue[q];
            for (const std::vector<int>* list : {&g.edges, &g.calls}) {
                const std::vector<int>& start = list == &g.edges ? g.edgeStart : g.callStart;
                for (int k = start[std::size_t(n)]; k < start[std::size_t(n) + 1]; ++k) {
                    const int to = (*list)[std::size_t(k)];
                    if (state[std::size_t(to)] == kNone) {
                        state[std::size_t(to)] = mark;
                        queue.push_back(to);
                    }
                }
            }
            // In the certain walk dynamic jumps are held back, as their targets would otherwise be
            // marked possible before the certain links had all been followed. In the second walk
            // the targets get the same mark either way, so they are followed at once.
            if (mark == kPossibly)
                for (int k = g.dynamicStart[std::size_t(n)]; k < g.dynamicStart[std::size_t(n) + 1]; ++k)
                    dynamicTargets(g.dynamics[std::size_t(k)]);
        }
    };

    // The walk has two roots: section 0 of the start location's module and the section of the
    // start location itself. Both are marked before walking, so links back to them add nothing.
    for (const int root : {g.Node(result.start.module, 0),
                           g.Node(result.start.module, index.LocationAt(result.start).section)}) {
        state[std::size_t(root)] = kReached;
        queue.push_back(root);
    }
    walk(kReached, 0);
    // The number of certain nodes is fixed before the loop because dynamicTargets appends to the
    // same queue. What stands beyond it is possible only, and it is exactly where the second walk
    // begins.
    const std::size_t reached = queue.size();
    for (std::size_t q = 0; q < reached; ++q) {
        const int n = queue[q];
        for (int k = g.dynamicStart[std::size_t(n)]; k < g.dynamicStart[std::size_t(n) + 1]; ++k)
            dynamicTargets(g.dynamics[std::size_t(k)]);
    }
    walk(kPossibly, reached);

    for (int m = 0; m < modules; ++m) {
        const std::vector<LocationDef>& locations = index.Module(m).locations;
        for (std::size_t i = 0; i < locations.size(); ++i) {
            // States of functions and name groups served only to pass the walk on; just the
            // locations' own states go into the result.
            const char s = state[std::size_t(g.Node(m, locations[i].section))];
            result.locations[std::size_t(m)][i] = s == kReached ? Reach::Reached
                                                : s == kPossibly ? Reach::Possibly
                                                                 : Reach::Unreachable;
        }
    }
    return result;
}

namespace {

// At most this many places in a problem's list: n equal names must not cost n² places.
constexpr std::size_t kMostPlaces = 3;

// Adds a place to a problem's list, or counts it among the rest.
void AddPlace(Problem& problem, ProblemPlace place)
{
    // Five places give three in the list and `more` = 2, which the message shows as "и ещё в 2
    // местах".
    if (problem.others.size() < kMostPlaces)
        problem.others.push_back(std::move(place));
    else
        ++problem.more;
}

} // namespace

// Each pass appends problems in the order it meets them, and the sort at the end brings them into
// text order. Without a file test, an include that names no module of the project is reported as
// missing.
std::vector<Problem> FindProblems(const ReferenceIndex& index, const FileTest& fileExists)
{
    std::vector<Problem> problems;
    const std::vector<char> loaded = LoadedModules(index);
    const auto place = [&index](DeclRef ref) {
        return ProblemPlace{index.ModuleName(ref.module), index.LocationAt(ref).span.line,
                            index.LocationName(ref).toString()};
    };
    // The similar names are looked up in a table of folded names, made at the first target
    // that no location has.
    QHash<QString, std::vector<DeclRef>> folded;
    // A flag of its own is needed: in a project without locations the table stays empty after it
    // is made, and testing it for emptiness would make it again for each missing target.
    bool foldedMade = false;
    const auto addSimilar = [&](Problem& problem) {
        if (!foldedMade) {
            foldedMade = true;
            for (int m = 0; m < index.ModuleCount(); ++m) {
                const std::vector<LocationDef>& locations = index.Module(m).locations;
                for (std::size_t i = 0; i < locations.size(); ++i)
                    folded[TrimCodes(index.Module(m).Name(locations[i])).toString().toCaseFolded()].push_back(
                        {m, int(i)});
            }
        }
        // The key is made the same way as in the table, trimmed and then folded, so " Сундук"
        // finds "сундук". The target itself cannot be among the names found, as this is called
        // only when no location bears it exactly.
        const auto found = folded.constFind(TrimCodes(problem.name).toString().toCaseFolded());
        if (found == folded.constEnd())
            return;
        for (std::size_t k = 0; k < found->size() && k < kMostPlaces; ++k)
            AddPlace(problem, place((*found)[k]));
        // The loop stops at the limit, so AddPlace has counted nothing beyond it and the rest is
        // worked out here: seven names found and three listed give 4.
        problem.more = int(found->size()) - int(problem.others.size());
    };

    for (int m = 0; m < index.ModuleCount(); ++m) {
        const ModuleIndex& module = index.Module(m);
        for (std::size_t j = 0; j < module.jumps.size(); ++j) {
            const LiteralJump& jump = module.jumps[j];
            const std::span<const DeclRef> targets = index.GroupLocations(index.JumpGroup(m, int(j)));
            if (!targets.empty()) {
                // One loaded target is enough for the jump to work, even if other locations of the
                // name are not loaded. A jump written in a module that is not loaded itself is let
                // pass as soon as its target exists somewhere.
                if (!loaded[std::size_t(m)]
                    || std::any_of(targets.begin(), targets.end(),
                                   [&loaded](const DeclRef& to) { return loaded[std::size_t(to.module)]; }))
                    continue;
                Problem problem{ProblemKind::LocationNotIncluded, ProblemLevel::Error, m, jump.literal,
                                module.Target(jump).toString(), {}, QString()};
                for (std::size_t k = 0; k < targets.size() && k < kMostPlaces; ++k)
                    AddPlace(problem, place(targets[k]));
                problem.more = int(targets.size()) - int(problem.others.size());
                problems.push_back(std::move(problem));
                continue;
            }
            Problem problem{ProblemKind::MissingLocation, ProblemLevel::Error, m, jump.literal,
                            module.Target(jump).toString(), {}, QString()};
            addSimilar(problem);
            problems.push_back(std::move(problem));
        }
        for (const DynamicJump& jump : module.dynamicJumps)
            problems.push_back({ProblemKind::DynamicJump, ProblemLevel::Information, m, jump.argument, QString(), {},
                                jump.hasPrefix ? module.Text(jump.prefix).toString() : QString()});
        for (const Mention& mention : module.mentions) {
            const QStringView target = module.Target(mention);
            // A mention needs only some location of that name, in a loaded module or not; unlike a
            // jump, it gives just a warning when there is none.
            if (index.GroupOf(target, mention.targetHash) >= 0)
                continue;
            Problem problem{ProblemKind::MissingMentioned, ProblemLevel::Warning, m, mention.literal,
                            target.toString(), {}, LocationVariableText(mention.variable)};
            addSimilar(problem);
            problems.push_back(std::move(problem));
        }
        for (const Include& include : module.includes) {
            const QString file = module.Text(include.file).toString();
            const QString problem = NameProblem(file);
            // A refused name goes straight to the error below, with the reason as its detail;
            // neither the modules nor the disk are asked about it.
            if (problem.isEmpty()) {
                bool byCase = false;
                const int to = IncludedModule(index, file, byCase);
                if (to >= 0) {
                    // A difference in letter case is reported in preference to the module being
                    // outside the project, so one include gives at most one of the two warnings.
                    if (byCase)
                        problems.push_back({ProblemKind::IncludeCase, ProblemLevel::Warning, m, include.literal, file,
                                            {}, index.ModuleName(to)});
                    else if (index.ModuleAt(to).outside)
                        problems.push_back({ProblemKind::OutsideInclude, ProblemLevel::Warning, m, include.literal,
                                            file, {}, QString()});
                    continue;
                }
                // The disk is asked only after the modules, so an include of a known module costs
                // no file access.
                if (fileExists && fileExists(file))
                    continue;
            }
            problems.push_back({ProblemKind::MissingInclude, ProblemLevel::Error, m, include.literal, file, {}, problem});
        }
        if (!loaded[std::size_t(m)])
            problems.push_back({ProblemKind::NotIncluded, ProblemLevel::Warning, m, TextSpan{0, 0, 0},
                                index.ModuleName(m), {}, QString()});
    }

    for (int group = 0; group < index.GroupCount(); ++group) {
        const std::span<const DeclRef> refs = index.GroupLocations(group);
        if (refs.size() < 2)
            continue;
        // Each location of the name gets a problem of its own that points to the others, so the
        // author sees it at whichever declaration is open.
        for (const DeclRef& ref : refs) {
            Problem problem{ProblemKind::DuplicateLocation, ProblemLevel::Warning, ref.module,
                            index.LocationAt(ref).span, index.LocationName(ref).toString(), {}, QString()};
            for (const DeclRef& other : refs) {
                // Stopping here, rather than letting AddPlace count the rest, keeps the work for n
                // equal names near n steps instead of n².
                if (problem.others.size() == kMostPlaces)
                    break;
                if (!(other == ref))
                    AddPlace(problem, place(other));
            }
            // The 1 taken off is the location itself: of six equal names, each problem lists three
            // others and counts 2 more.
            problem.more = int(refs.size()) - 1 - int(problem.others.size());
            problems.push_back(std::move(problem));
        }
    }

    const Reachability reach = FindReachability(index);
    const QString startName = reach.start.module >= 0 ? index.LocationName(reach.start).toString() : QString();
    for (int m = 0; m < index.ModuleCount(); ++m) {
        const std::vector<LocationDef>& locations = index.Module(m).locations;
        for (std::size_t i = 0; i < locations.size(); ++i) {
            const LocationDef& location = locations[i];
            const auto name = [&] { return index.Module(m).Name(location).toString(); };
            // A module the game does not load is said once, at its first line.
            switch (loaded[std::size_t(m)] ? reach.locations[std::size_t(m)][i] : Reach::Reached) {
            case Reach::Unreachable:
                problems.push_back({ProblemKind::Unreachable, ProblemLevel::Warning, m, location.span, name(),
                                    {}, startName});
                break;
            case Reach::Possibly:
                problems.push_back({ProblemKind::PossiblyReachable, ProblemLevel::Information, m, location.span,
                                    name(), {}, QString()});
                break;
            case Reach::Reached:
                break;
            }
            // This is told apart from the reachability above, so one location may be both
            // unreachable and a dead end.
            if (!reach.jumpsOut[std::size_t(m)][i])
                problems.push_back({ProblemKind::DeadEnd, ProblemLevel::Information, m, location.span, name(),
                                    {}, QString()});
        }
    }

    // A set whose name is computed may give names it does not spell: one with a literal start
    // gives every name with that start; one without may give any name.
    // The same holds for a get: a set name whose start a computed get spells is read.
    QSet<QString> writtenStarts, readStarts;
    // It is never reported itself; it is a Problem only so that AddPlace can limit its list, which
    // is later copied into the problems of unset variables.
    Problem anyName; // the places of the sets without a literal start
    for (int m = 0; m < index.ModuleCount(); ++m) {
        const ModuleIndex& module = index.Module(m);
        for (const VariableUse& use : module.computedVariables) {
            const bool write = use.access == VariableAccess::Write;
            // A length above 0 means that the computed name has a literal start. A get without one
            // is not noted at all, so it silences no warning about unread variables.
            if (use.name.length > 0)
                (write ? writtenStarts : readStarts).insert(module.Name(use).toString());
            else if (write)
                AddPlace(anyName, ProblemPlace{index.ModuleName(m), use.literal.line, QString()});
        }
    }
    const auto startIn = [](const QSet<QString>& starts, const QString& name) {
        // Tries the beginnings of the name one by one: "gold_north" meets the start "gold_" at k =
        // 5. The cost depends on the length of the name and not on how many starts there are.
        for (qsizetype k = 1; k <= name.size() && !starts.isEmpty(); ++k)
            if (starts.contains(name.left(k)))
                return true;
        return false;
    };
    const std::vector<GameVariable> variables = CollectVariables(index);
    const WrittenNames written(variables);
    for (const GameVariable& variable : variables) {
        // Only one-sided variables go on from here. Those with a write but no read are checked
        // against the starts of computed gets, and those without a write against the starts of
        // computed sets.
        if (variable.reads > 0 && variable.writes > 0)
            continue;
        const bool unset = variable.writes == 0;
        Problem problem{unset ? ProblemKind::UnsetVariable : ProblemKind::UnreadVariable,
                        unset ? ProblemLevel::Warning : ProblemLevel::Information, 0, TextSpan{}, variable.name, {},
                        QString()};
        if (!unset && startIn(readStarts, variable.name))
            continue;
        if (unset) {
            if (startIn(writtenStarts, variable.name))
                continue;
            // A set with a wholly computed name may be the one that gives this variable, so the
            // level drops from warning to information and the places of such sets are shown. Only
            // when there is none is the nearest written name looked for, as a hint at a slip in
            // spelling.
            if (!anyName.others.empty()) {
                problem.level = ProblemLevel::Information;
                problem.others = anyName.others;
                problem.more = anyName.more;
            } else {
                problem.detail = written.Nearest(variable.name);
            }
        }
        // One problem is copied for each use, with only the module and span changed; the module 0
        // and empty span given above are never reported.
        for (const VariableSite& site : variable.uses) {
            problem.module = site.module;
            problem.span = index.Module(site.module).variables[std::size_t(site.use)].literal;
            problems.push_back(problem);
        }
    }

    // Orders by module number, line, column, level and kind, which is the order CheckProjectLines
    // prints in. Being stable, it leaves problems equal in all five in the order in which the
    // passes found them, so the same project gives the same list on each run.
    std::stable_sort(problems.begin(), problems.end(), [](const Problem& a, const Problem& b) {
        if (a.module != b.module)
            return a.module < b.module;
        if (a.span.line != b.span.line)
            return a.span.line < b.span.line;
        if (a.span.column != b.span.column)
            return a.span.column < b.span.column;
        if (a.level != b.level)
            return a.level < b.level;
        return a.kind < b.kind;
    });
    return problems;
}
