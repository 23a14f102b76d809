#pragma once

#include "editing/core/ModuleIndex.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <vector>

// The index of a project's locations: the modules' indexes (ModuleIndex.h) in tree order and
// the lookups over all of them (names to declarations, jumps to their targets, jump counts,
// who leads where). One module is re-indexed alone while the user types: IndexModule on its
// new lines (anywhere, any thread), then Replace, which recombines the project (about 1 ms for
// 10,000 locations and 40,000 jumps).

// A module as the project gives it: its name (as the tree shows it), its lines, and whether
// it is a main file.
struct ModuleSource {
    QString name;
    QStringList lines;
    bool main = false;
    bool outside = false; // a file the game includes that the project does not list
};

// A use of a location: a literal jump or a mention.
struct LocationUse {
    enum Kind : std::uint8_t { Jump, Mention };
    Kind kind = Jump;
    int module = 0;
    int index = 0; // into the module's jumps or mentions
    TextSpan span; // the literal
    bool operator==(const LocationUse&) const = default;
};

// A declaration: a module and an index into its locations or functions.
struct DeclRef {
    int module = 0;
    int index = 0;
    bool operator==(const DeclRef&) const = default;
};

// The index of a project: the modules in tree order (main files first) and the lookups over
// them. A value: copy it to hand it to another thread.
class ReferenceIndex {
public:
    // A module of the project: its name, whether it is a main file, and its index.
    struct Entry {
        QString name;
        bool main = false;
        ModuleIndex index;
        bool outside = false; // included by the game, not listed in the project
    };

    // An index of no module.
    ReferenceIndex() = default;
    // The index of these modules (Build).
    explicit ReferenceIndex(const std::vector<ModuleSource>& modules) { Build(modules); }

    // Indexes every module anew.
    void Build(const std::vector<ModuleSource>& modules);
    // Re-indexes the module at `module` from its new lines and recombines.
    void Update(int module, const QStringList& lines);
    // Puts an index made elsewhere (by IndexModule, on another thread) in place and recombines.
    void Replace(int module, ModuleIndex index);
    // Replaces the module list (a module added, removed or renamed) with indexes already
    // made, in tree order, and recombines.
    void SetModules(std::vector<Entry> modules);

    // The modules, in tree order: how many, each entry, its name and its index.
    int ModuleCount() const { return int(modules_.size()); }
    const Entry& ModuleAt(int module) const { return modules_[std::size_t(module)]; }
    const QString& ModuleName(int module) const { return modules_[std::size_t(module)].name; }
    const ModuleIndex& Module(int module) const { return modules_[std::size_t(module)].index; }
    // The module of that name (exactly), or -1.
    int ModuleNumber(const QString& name) const;

    // A declared location, its name, and a declared function.
    const LocationDef& LocationAt(DeclRef ref) const { return Module(ref.module).locations[std::size_t(ref.index)]; }
    QStringView LocationName(DeclRef ref) const { return Module(ref.module).Name(LocationAt(ref)); }
    const FunctionDef& FunctionAt(DeclRef ref) const { return Module(ref.module).functions[std::size_t(ref.index)]; }

    // The locations declared with exactly this name, in tree order and line order.
    std::span<const DeclRef> Locations(QStringView name) const { return GroupLocations(GroupOf(name)); }
    // The locations whose names equal this one once both are trimmed of blanks (codes 0 to
    // 32) and letter case is ignored, the exact ones among them too; found by a scan of all.
    std::vector<DeclRef> SimilarLocations(QStringView name) const;
    // The functions whose call name is exactly this one.
    std::span<const DeclRef> Functions(const QString& callName) const;
    // The first location of the first main file: where a game starts. None (module -1) when
    // the first main file declares none or there is no main file.
    DeclRef StartLocation() const;

    // The literal jumps leading to this name.
    int JumpCount(QStringView name) const;
    // The literal jumps leading to this name from elsewhere than a location of that name (a
    // location's jump to itself leads nowhere new).
    int JumpCountFromElsewhere(QStringView name) const;
    // Every use of this name (literal jumps and mentions), by module in tree order, then line
    // and column.
    std::vector<LocationUse> References(QStringView name) const;
    // "items.pua:12  btn «Открыть»", "main.pua:3  proc", "main.pua:7  current_loc ==": the
    // use's place with lines counted from `lineBase` (0 as the editor's gutter, 1 as a
    // command line's file:line), the call and the caption.
    QString UseText(const LocationUse& use, int lineBase) const;
    // The location name that the text at (line, column) of a module refers to: the target of
    // the literal jump or mention under it (the column on the literal or just after it), or
    // the name a location line declares; none when it is neither.
    std::optional<QString> LocationNameAt(int module, int line, int column) const;

    // A name group is the set of locations sharing one exact name, numbered from 0 in the
    // order the names first occur; every literal jump resolves to one group or to none (-1).
    int GroupCount() const { return int(groupStart_.size()) - 1; }
    // The group of a name (its NameHash given when known), or -1.
    int GroupOf(QStringView name) const { return GroupOf(name, NameHash(name)); }
    int GroupOf(QStringView name, std::uint32_t hash) const;
    // A group's locations (none for -1), its name, and how many literal jumps lead to it.
    std::span<const DeclRef> GroupLocations(int group) const;
    QStringView GroupName(int group) const { return GroupText(group); }
    int GroupJumpCount(int group) const { return groupJumps_[std::size_t(group)]; }
    // The group of jump `jump` of module `module`, or -1 when no location has its target.
    int JumpGroup(int module, int jump) const { return jumpGroups_[std::size_t(module)][std::size_t(jump)]; }
    // The function group that call name `name` of module `module` resolves to, or -1.
    int CallGroup(int module, int name) const { return callGroups_[std::size_t(module)][std::size_t(name)]; }
    // The function group of the built-in kBuiltinCalls[bit], or -1 (as long as no project
    // function takes such a name).
    int BuiltinGroup(int bit) const { return builtinGroups_[std::size_t(bit)]; }
    // A function group's functions (none for -1).
    std::span<const DeclRef> FunctionGroup(int group) const;

private:
    void Combine();
    QStringView GroupText(int group) const
    {
        const TextRef name = groupNames_[std::size_t(group)];
        return QStringView(namePool_).sliced(name.at, name.length);
    }

    std::vector<Entry> modules_;
    // The locations by name: an open-addressing table of groups, each group a run of
    // groupRefs_, its name a run of namePool_ (all the names in one buffer, so that a lookup
    // reads no name's own allocation).
    struct Slot {
        std::uint32_t hash = 0;
        int group = -1; // -1: a free slot
    };
    std::vector<Slot> slots_;
    std::vector<TextRef> groupNames_;
    QString namePool_;
    std::vector<DeclRef> groupRefs_;
    std::vector<int> groupStart_{0};
    std::vector<int> groupJumps_;
    std::vector<int> groupSelfJumps_; // the jumps of a group's location to its own name
    // The functions by call name.
    QHash<QString, int> functionGroups_;
    std::vector<DeclRef> functionRefs_;
    std::vector<int> functionStart_{0};
    std::vector<std::vector<int>> jumpGroups_;  // [module][jump]
    std::vector<std::vector<int>> callGroups_;  // [module][call name]
    std::array<int, std::size(kBuiltinCalls)> builtinGroups_{};
};

// Whether two location names are the same once both are trimmed of codes 0 to 32 and letter
// case is ignored.
bool SimilarNames(QStringView a, QStringView b);

