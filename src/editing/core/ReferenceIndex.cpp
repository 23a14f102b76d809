/*
 * Joins the indexes of single modules into lookups over the whole project. Build, Replace and
 * SetModules change the module list and then call Combine, which derives every table anew: names
 * to groups, groups to declarations, jumps and calls to groups. The lookups afterwards only read
 * those tables or scan the modules. Group numbers and the spans handed out belong to one Combine
 * and must not be kept across the next.
 */
#include "editing/core/ReferenceIndex.h"

#include "editing/core/OutlineScan.h"

#include <algorithm>

bool SimilarNames(QStringView a, QStringView b)
{
    const QStringView x = TrimCodes(a), y = TrimCodes(b);
    return x.size() == y.size() && x.compare(y, Qt::CaseInsensitive) == 0;
}

namespace {

// Appends a name to the index's pool of names.
TextRef Append(QString& pool, QStringView text)
{
    const int at = int(pool.size());
    pool += text;
    return {at, int(text.size())};
}

// Fills `start` (groups + 1 entries) and `refs` so that group g's refs are
// refs[start[g], start[g + 1]), in the order told; `visit` tells (group, ref) pairs twice.
template <class Visit>
void Bucket(std::size_t groups, std::vector<int>& start, std::vector<DeclRef>& refs, Visit&& visit)
{
    // A counting sort in two passes. For refs told with groups 0, 1, 0 the counts make start {0,
    // 2, 1}, and the running sum turns it into {0, 2, 3}: group 0 owns refs 0 and 1, group 1 owns
    // ref 2. Both visits must tell the same pairs, or the second would write outside its runs.
    start.assign(groups + 1, 0);
    visit([&](int group, DeclRef) { ++start[std::size_t(group) + 1]; });
    for (std::size_t g = 0; g < groups; ++g)
        start[g + 1] += start[g];
    refs.resize(std::size_t(start.back()));
    // Write positions, one for each group. They advance as refs are placed, so they are a copy and
    // `start` keeps the run boundaries.
    std::vector<int> fill(start.begin(), start.end() - 1);
    visit([&](int group, DeclRef ref) { refs[std::size_t(fill[std::size_t(group)]++)] = ref; });
}

} // namespace

void ReferenceIndex::Build(const std::vector<ModuleSource>& modules)
{
    modules_.clear();
    modules_.reserve(modules.size());
    for (const ModuleSource& m : modules)
        modules_.push_back({m.name, m.main, IndexModule(m.lines), m.outside});
    Combine();
}

void ReferenceIndex::Update(int module, const QStringList& lines)
{
    Replace(module, IndexModule(lines));
}

// `module` must be a valid number, as it is not checked. The whole project is combined again
// because one changed name can renumber the groups that other modules' jumps resolve to.
void ReferenceIndex::Replace(int module, ModuleIndex index)
{
    modules_[std::size_t(module)].index = std::move(index);
    Combine();
}

void ReferenceIndex::SetModules(std::vector<Entry> modules)
{
    modules_ = std::move(modules);
    Combine();
}

int ReferenceIndex::ModuleNumber(const QString& name) const
{
    // When two modules share a name, the first in tree order is found.
    for (std::size_t m = 0; m < modules_.size(); ++m)
        if (modules_[m].name == name)
            return int(m);
    return -1;
}

// Linear probing from the slot the hash picks. `hash` must be the NameHash of `name`; another
// value would start the probe elsewhere and miss the group.
int ReferenceIndex::GroupOf(QStringView name, std::uint32_t hash) const
{
    // Before the first Combine there is no table, and the mask below would wrap around to all
    // ones.
    if (slots_.empty())
        return -1;
    // The table always keeps a free slot; the probe still stops after one round, whatever
    // the table holds.
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = hash & mask;
    for (std::size_t probes = 0; probes < slots_.size(); ++probes, slot = (slot + 1) & mask) {
        const Slot& at = slots_[slot];
        if (at.group < 0)
            return -1;
        // The hash is compared first to spare most text comparisons; equal hashes alone do not
        // prove equal names.
        if (at.hash == hash && SameUnits(GroupText(at.group), name))
            return at.group;
    }
    return -1;
}

// Rebuilds everything derived from modules_. The order matters: the name table comes first, then
// the runs of locations and functions, and the jumps and calls last, since they are resolved
// through both.
void ReferenceIndex::Combine()
{
    // The locations' groups, in the order their names first occur.
    std::size_t locationCount = 0, nameLength = 0;
    for (const Entry& m : modules_) {
        locationCount += m.index.locations.size();
        for (const LocationDef& location : m.index.locations)
            nameLength += std::size_t(location.name.length);
    }
    // A third of the slots at least stays free, so that every probe meets a free one.
    std::size_t size = 16;
    // The size stays a power of two so that `hash & mask` can stand for a remainder. 10 locations
    // need 16 slots and get 16; 11 need 17 and get 32.
    while (size < locationCount + locationCount / 2 + 1)
        size *= 2;
    slots_.assign(size, Slot{});
    groupNames_.clear();
    namePool_.resize(0);
    // The sum counts repeated names each time, while the pool stores each name once, so the pool
    // does not grow past this.
    namePool_.reserve(qsizetype(nameLength));
    std::vector<int> groupOf; // [location, in tree order]
    groupOf.reserve(locationCount);
    const std::size_t mask = size - 1;
    for (const Entry& m : modules_) {
        for (const LocationDef& location : m.index.locations) {
            std::size_t slot = location.hash & mask;
            // Walks past slots taken by other names and stops at this name's group or at a free
            // slot. The walk ends because the table is larger than the number of locations.
            while (slots_[slot].group >= 0
                   && !(slots_[slot].hash == location.hash
                        && SameUnits(GroupText(slots_[slot].group), m.index.Name(location))))
                slot = (slot + 1) & mask;
            if (slots_[slot].group < 0) {
                // The group's number is the size of groupNames_ before the push, so this line has
                // to come before the next.
                slots_[slot] = {location.hash, int(groupNames_.size())};
                groupNames_.push_back(Append(namePool_, m.index.Name(location)));
            }
            groupOf.push_back(slots_[slot].group);
        }
    }
    Bucket(groupNames_.size(), groupStart_, groupRefs_, [this, &groupOf](auto&& add) {
        // Bucket runs this visitor twice, so the counter has to restart inside it.
        std::size_t k = 0;
        for (std::size_t m = 0; m < modules_.size(); ++m)
            for (std::size_t i = 0; i < modules_[m].index.locations.size(); ++i)
                add(groupOf[k++], DeclRef{int(m), int(i)});
    });

    // The functions' groups.
    functionGroups_.clear();
    std::vector<int> functionOf;
    for (const Entry& m : modules_)
        for (const FunctionDef& function : m.index.functions) {
            int& slot = functionGroups_[m.index.Text(function.callName).toString()]; // the group + 1; 0 for a new name
            // The entry is already inserted and counted by size(), so the first new name gets 1,
            // the second 2. Storing the group plus one lets the hash's default of 0 mean
            // "unknown", which becomes -1 wherever 1 is subtracted.
            if (slot == 0)
                slot = int(functionGroups_.size());
            functionOf.push_back(slot - 1);
        }
    Bucket(std::size_t(functionGroups_.size()), functionStart_, functionRefs_, [this, &functionOf](auto&& add) {
        std::size_t k = 0;
        for (std::size_t m = 0; m < modules_.size(); ++m)
            for (std::size_t i = 0; i < modules_[m].index.functions.size(); ++i)
                add(functionOf[k++], DeclRef{int(m), int(i)});
    });

    // The key wraps the built-in's characters without copying them; it lives only for the lookup.
    // A name no function takes gives 0 - 1 = -1.
    for (std::size_t b = 0; b < std::size(kBuiltinCalls); ++b)
        builtinGroups_[b] = functionGroups_.isEmpty() ? -1
                                                      : functionGroups_.value(QString::fromRawData(
                                                            reinterpret_cast<const QChar*>(kBuiltinCalls[b].data()),
                                                            qsizetype(kBuiltinCalls[b].size())))
                                                            - 1;

    // What every jump and call leads to.
    groupJumps_.assign(groupNames_.size(), 0);
    groupSelfJumps_.assign(groupNames_.size(), 0);
    // groupOf is one flat list over all modules, while a section numbers its declaration within
    // its own module. If the first module has 3 locations, declaration 1 of the second is
    // groupOf[4].
    std::size_t firstLocation = 0; // of the module, in groupOf
    jumpGroups_.resize(modules_.size());
    callGroups_.resize(modules_.size());
    for (std::size_t m = 0; m < modules_.size(); ++m) {
        const ModuleIndex& index = modules_[m].index;
        std::vector<int>& groups = jumpGroups_[m];
        groups.resize(index.jumps.size());
        for (std::size_t j = 0; j < index.jumps.size(); ++j) {
            const LiteralJump& jump = index.jumps[j];
            // The table is read at random: the slot of a jump a few ahead is asked for early.
            if (j + 8 < index.jumps.size())
                __builtin_prefetch(&slots_[index.jumps[j + 8].targetHash & mask]);
            const int g = GroupOf(index.Target(jump), jump.targetHash);
            groups[j] = g;
            // A jump to an undeclared name keeps -1 in its list and is counted nowhere.
            if (g >= 0) {
                ++groupJumps_[std::size_t(g)];
                const Section& from = index.sections[std::size_t(jump.section)];
                // Only jumps inside a location section can be self jumps. Groups are compared
                // rather than declarations, so a jump from one location to another of the same
                // name counts as a self jump too.
                if (from.kind == Section::Location && groupOf[firstLocation + std::size_t(from.declaration)] == g)
                    ++groupSelfJumps_[std::size_t(g)];
            }
        }
        // Moves on only after the module's jumps are resolved, as they need the offset of their
        // own module.
        firstLocation += index.locations.size();
        std::vector<int>& calls = callGroups_[m];
        calls.resize(index.callNames.size());
        for (std::size_t c = 0; c < index.callNames.size(); ++c)
            calls[c] = functionGroups_.isEmpty() ? -1 : functionGroups_.value(index.Text(index.callNames[c]).toString()) - 1;
    }
}

std::span<const DeclRef> ReferenceIndex::GroupLocations(int group) const
{
    if (group < 0)
        return {};
    // groupStart_ has one entry more than there are groups, so reading the entry after the last
    // group is valid.
    const int from = groupStart_[std::size_t(group)];
    return std::span<const DeclRef>(groupRefs_.data() + from, std::size_t(groupStart_[std::size_t(group) + 1] - from));
}

std::span<const DeclRef> ReferenceIndex::FunctionGroup(int group) const
{
    if (group < 0)
        return {};
    const int from = functionStart_[std::size_t(group)];
    return std::span<const DeclRef>(functionRefs_.data() + from,
                                    std::size_t(functionStart_[std::size_t(group) + 1] - from));
}

std::vector<DeclRef> ReferenceIndex::SimilarLocations(QStringView name) const
{
    // The groups are keyed by exact names and cannot answer this, hence the walk over every
    // location.
    std::vector<DeclRef> similar;
    for (std::size_t m = 0; m < modules_.size(); ++m) {
        const std::vector<LocationDef>& locations = modules_[m].index.locations;
        for (std::size_t i = 0; i < locations.size(); ++i)
            if (SimilarNames(modules_[m].index.Name(locations[i]), name))
                similar.push_back({int(m), int(i)});
    }
    return similar;
}

std::span<const DeclRef> ReferenceIndex::Functions(const QString& callName) const
{
    // An unknown call name gives 0, so group -1 and an empty span.
    return FunctionGroup(functionGroups_.value(callName) - 1);
}

DeclRef ReferenceIndex::StartLocation() const
{
    for (std::size_t m = 0; m < modules_.size(); ++m) {
        if (!modules_[m].main)
            continue;
        // The search ends at the first main file even when it is empty; later main files are not
        // tried.
        if (modules_[m].index.locations.empty())
            break;
        return {int(m), 0};
    }
    return {-1, -1};
}

int ReferenceIndex::JumpCount(QStringView name) const
{
    const int g = GroupOf(name);
    return g < 0 ? 0 : groupJumps_[std::size_t(g)];
}

int ReferenceIndex::JumpCountFromElsewhere(QStringView name) const
{
    const int g = GroupOf(name);
    // Self jumps are counted among all jumps as well, so the difference is never negative.
    return g < 0 ? 0 : groupJumps_[std::size_t(g)] - groupSelfJumps_[std::size_t(g)];
}

std::vector<LocationUse> ReferenceIndex::References(QStringView name) const
{
    const std::uint32_t hash = NameHash(name);
    std::vector<LocationUse> uses;
    for (std::size_t m = 0; m < modules_.size(); ++m) {
        const ModuleIndex& index = modules_[m].index;
        // Marks where this module's uses begin, so that the merge below leaves earlier modules'
        // uses alone.
        const std::size_t first = uses.size();
        for (std::size_t j = 0; j < index.jumps.size(); ++j)
            if (index.jumps[j].targetHash == hash && SameUnits(index.Target(index.jumps[j]), name))
                uses.push_back({LocationUse::Jump, int(m), int(j), index.jumps[j].literal});
        const std::size_t jumps = uses.size();
        for (std::size_t k = 0; k < index.mentions.size(); ++k)
            if (index.mentions[k].targetHash == hash && SameUnits(index.Target(index.mentions[k]), name))
                uses.push_back({LocationUse::Mention, int(m), int(k), index.mentions[k].literal});
        // The module's jumps and mentions were appended as two runs, and merging needs each run
        // already in line and column order. With one run empty there is nothing to merge.
        if (jumps != first && uses.size() != jumps)
            std::inplace_merge(uses.begin() + std::ptrdiff_t(first), uses.begin() + std::ptrdiff_t(jumps), uses.end(),
                               [](const LocationUse& a, const LocationUse& b) {
                                   return a.span.line != b.span.line ? a.span.line < b.span.line
                                                                     : a.span.column < b.span.column;
                               });
    }
    return uses;
}

// `use` must come from this state of the index: its number is looked up in the module's jumps or
// mentions without a check.
QString ReferenceIndex::UseText(const LocationUse& use, int lineBase) const
{
    const QString place = QStringLiteral("%1:%2  ").arg(ModuleName(use.module)).arg(use.span.line + lineBase);
    const ModuleIndex& index = Module(use.module);
    if (use.kind == LocationUse::Mention) {
        const Mention& mention = index.mentions[std::size_t(use.index)];
        return place + LocationVariableText(mention.variable)
             + (mention.equal ? QStringLiteral(" ==") : QStringLiteral(" ~="));
    }
    const LiteralJump& jump = index.jumps[std::size_t(use.index)];
    QString text = place + JumpCallText(jump.call);
    if (jump.hasCaption)
        text += QStringLiteral(" «") + index.Text(jump.caption).toString() + QStringLiteral("»");
    return text;
}

// Literals are tried before declarations, so a jump or mention under the cursor wins over a
// location declared on the same line. Only the module number is checked; a line or column outside
// the text simply matches nothing.
std::optional<QString> ReferenceIndex::LocationNameAt(int module, int line, int column) const
{
    if (module < 0 || module >= ModuleCount())
        return std::nullopt;
    const ModuleIndex& index = Module(module);
    const auto inside = [line, column](const TextSpan& span) {
        // The end is inclusive: a literal at column 4 of length 6 answers for columns 4 to 10.
        return span.line == line && column >= span.column && column <= span.column + span.length;
    };
    for (const LiteralJump& jump : index.jumps)
        if (inside(jump.literal))
            return index.Target(jump).toString();
    for (const Mention& mention : index.mentions)
        if (inside(mention.literal))
            return index.Target(mention).toString();
    // The column plays no part here: any place on a declaring line gives the location's name.
    for (const LocationDef& location : index.locations)
        if (location.span.line == line)
            return index.Name(location).toString();
    return std::nullopt;
}
