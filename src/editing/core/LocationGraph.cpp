/*
 * Turns a reference index into the nodes and edges of a map and answers questions about the
 * result. Building makes one node per declared name, follows function calls from each declaration
 * to gather its jumps, adds nodes for targets nobody declares, then sorts and merges the arrows.
 * NodeAtLine goes through groupNodes, so it needs the index the graph was built from;
 * Neighbourhood needs only the graph.
 */
#include "editing/core/LocationGraph.h"

#include "editing/core/ProjectProblems.h"

#include <QHash>

#include <algorithm>
#include <tuple>

// Compares exactly, letter case included, with the spelling the node took from its first
// declaration or jump. Nodes for missing names are found as well.
int LocationGraph::NodeNamed(const QString& name) const
{
    for (std::size_t n = 0; n < nodes.size(); ++n)
        if (nodes[n].name == name)
            return int(n);
    return -1;
}

namespace {

// The project's sections numbered one after another, module by module, with what each holds
// and which function sections it calls.
struct Sections {
    std::vector<int> offset; // [module]: the number of its section 0
    std::vector<std::vector<DeclRef>> jumps;    // [section]: literal jumps (module, index)
    std::vector<std::vector<DeclRef>> dynamics; // [section]: dynamic jumps
    std::vector<std::vector<int>> calls;        // [section]: function sections it calls

    // With 3 sections in module 0 and 2 in module 1 the offsets are 0 and 3, so section 1 of
    // module 1 is number 4.
    int Of(int module, int section) const { return offset[std::size_t(module)] + section; }
};

Sections MakeSections(const ReferenceIndex& index)
{
    Sections s;
    int count = 0;
    for (int m = 0; m < index.ModuleCount(); ++m) {
        s.offset.push_back(count);
        count += int(index.Module(m).sections.size());
    }
    s.jumps.resize(std::size_t(count));
    s.dynamics.resize(std::size_t(count));
    s.calls.resize(std::size_t(count));
    // A second pass, because a call may lead into a later module, whose offset must be known by
    // then.
    for (int m = 0; m < index.ModuleCount(); ++m) {
        const ModuleIndex& module = index.Module(m);
        for (std::size_t j = 0; j < module.jumps.size(); ++j)
            s.jumps[std::size_t(s.Of(m, module.jumps[j].section))].push_back({m, int(j)});
        for (std::size_t j = 0; j < module.dynamicJumps.size(); ++j)
            s.dynamics[std::size_t(s.Of(m, module.dynamicJumps[j].section))].push_back({m, int(j)});
        // A call leads to every function in its group, whatever the module, so one call can add
        // several sections. Repeats stay in the list; the walk in BuildLocationGraph skips them.
        const auto callsOf = [&](int section, int group) {
            for (const DeclRef& to : index.FunctionGroup(group))
                s.calls[std::size_t(s.Of(m, section))].push_back(s.Of(to.module, index.FunctionAt(to).section));
        };
        for (const CallUse& call : module.calls)
            callsOf(call.section, index.CallGroup(m, call.name));
        // Bit b of a section's builtins stands for entry b of kBuiltinCalls. A negative group adds
        // no calls.
        for (std::size_t b = 0; b < std::size(kBuiltinCalls); ++b)
            if (const int group = index.BuiltinGroup(int(b)); group >= 0)
                for (std::size_t sec = 0; sec < module.sections.size(); ++sec)
                    if (module.sections[sec].builtins & (1u << b))
                        callsOf(int(sec), group);
    }
    return s;
}

} // namespace

LocationGraph BuildLocationGraph(const ReferenceIndex& index)
{
    LocationGraph graph;
    // A group that no location declares keeps -1, which later marks a jump to it as missing.
    graph.groupNodes.assign(std::size_t(std::max(index.GroupCount(), 0)), -1);
    const Reachability reach = FindReachability(index);
    // Without a start nothing can be called unreachable: both flags then begin false, and the
    // and-ing below can't raise them.
    const bool judged = reach.start.module >= 0;

    // One node per name, marked from all its declarations.
    std::vector<std::vector<DeclRef>> declarations;
    for (int m = 0; m < index.ModuleCount(); ++m) {
        const ModuleIndex& module = index.Module(m);
        for (std::size_t i = 0; i < module.locations.size(); ++i) {
            const LocationDef& location = module.locations[i];
            const int group = index.GroupOf(module.Name(location), location.hash);
            // A reference, so numbering the new node below also records it for later declarations
            // of the same name.
            int& node = graph.groupNodes[std::size_t(group)];
            const Reach r = reach.locations[std::size_t(m)][i];
            const bool out = reach.jumpsOut[std::size_t(m)][i];
            if (node < 0) {
                node = int(graph.nodes.size());
                MapNode n;
                n.name = module.Name(location).toString();
                n.module = m;
                n.line = location.span.line;
                n.column = location.span.column;
                n.declarations = 0;
                n.unreachable = judged;
                n.possibly = judged;
                n.deadEnd = true;
                graph.nodes.push_back(n);
                declarations.emplace_back();
            }
            // Taken only after the push_back above, which may move the nodes.
            MapNode& n = graph.nodes[std::size_t(node)];
            ++n.declarations;
            declarations[std::size_t(node)].push_back({m, int(i)});
            if (DeclRef{m, int(i)} == reach.start) {
                n.start = true;
                graph.start = node;
            }
            // Each flag holds only if all declarations agree. One declaration Reached and another
            // Unreachable leave the node neither unreachable nor possibly reached.
            n.unreachable = n.unreachable && r == Reach::Unreachable;
            n.possibly = n.possibly && r != Reach::Reached;
            n.deadEnd = n.deadEnd && !out;
        }
    }
    // So far `possibly` only says that no declaration is plainly reached, which is also true of
    // unreachable nodes; those are taken out here.
    for (MapNode& n : graph.nodes)
        n.possibly = n.possibly && !n.unreachable;

    // The jumps of each location: its own section's and those of the functions it calls.
    const Sections sections = MakeSections(index);
    QHash<QString, int> missing;
    std::vector<std::tuple<int, int, MapEdge::Kind>> arrows;
    // One set of marks serves every walk. Each walk clears just the sections it visited, so the
    // whole array needn't be reset per declaration.
    std::vector<char> seen(sections.jumps.size(), 0);
    std::vector<int> visited, work;
    // Fixed before the loop, which appends missing nodes: those have no entry in `declarations`.
    const int locationNodes = int(graph.nodes.size());
    for (int node = 0; node < locationNodes; ++node) {
        // Each declaration is walked on its own, so a function called from two declarations of a
        // name adds its jumps to the node twice.
        for (const DeclRef& ref : declarations[std::size_t(node)]) {
            work.assign(1, sections.Of(ref.module, index.LocationAt(ref).section));
            seen[std::size_t(work.front())] = 1;
            visited.assign(1, work.front());
            // Follows calls to any depth. Marking a section before it is pushed keeps recursive
            // functions from looping and takes a function called twice only once.
            while (!work.empty()) {
                const int section = work.back();
                work.pop_back();
                for (const int callee : sections.calls[std::size_t(section)])
                    if (!seen[std::size_t(callee)]) {
                        seen[std::size_t(callee)] = 1;
                        visited.push_back(callee);
                        work.push_back(callee);
                    }
            }
            // Skipping the first element keeps the location's own section in front, even when it
            // calls functions of earlier modules. The order decides the numbering of missing nodes
            // and the order of prefixes.
            std::sort(visited.begin() + 1, visited.end()); // text order, whatever the call order
            MapNode* self = nullptr;
            for (const int section : visited) {
                seen[std::size_t(section)] = 0;
                for (const DeclRef& jumpRef : sections.jumps[std::size_t(section)]) {
                    const LiteralJump& jump = index.Module(jumpRef.module).jumps[std::size_t(jumpRef.index)];
                    const int group = index.JumpGroup(jumpRef.module, jumpRef.index);
                    // A jump without a group and a jump to a group without a location both go to a
                    // missing node.
                    int to = group >= 0 ? graph.groupNodes[std::size_t(group)] : -1;
                    if (to < 0) {
                        // Missing nodes are shared by exact target text, so the first jump to a
                        // name sets the node's place and later ones only add arrows.
                        const QString target = index.Module(jumpRef.module).Target(jump).toString();
                        auto found = missing.find(target);
                        if (found == missing.end()) {
                            MapNode n;
                            n.kind = MapNode::Missing;
                            n.name = target;
                            n.module = jumpRef.module;
                            n.line = jump.literal.line;
                            n.column = jump.literal.column;
                            n.declarations = 0;
                            found = missing.insert(target, int(graph.nodes.size()));
                            graph.nodes.push_back(n);
                        }
                        to = *found;
                    }
                    arrows.emplace_back(node, to, jump.call == JumpCall::Proc ? MapEdge::Proc : MapEdge::Button);
                }
                // Fetched after the jumps of this section, as a missing node added there may have
                // moved the array. A pointer kept from the previous section could dangle.
                self = &graph.nodes[std::size_t(node)];
                for (const DeclRef& dynRef : sections.dynamics[std::size_t(section)]) {
                    const ModuleIndex& holder = index.Module(dynRef.module);
                    const DynamicJump& jump = holder.dynamicJumps[std::size_t(dynRef.index)];
                    ++self->dynamicJumps;
                    if (jump.hasPrefix) {
                        const QString prefix = holder.Text(jump.prefix).toString();
                        if (!self->prefixes.contains(prefix))
                            self->prefixes << prefix;
                    }
                }
            }
        }
    }

    // Sorting puts equal arrows side by side, so comparing with the last edge is enough to merge
    // them. Two buttons and one proc from node 0 to node 2 become two edges, with counts 2 and 1.
    std::sort(arrows.begin(), arrows.end());
    for (const auto& [from, to, kind] : arrows) {
        if (!graph.edges.empty() && graph.edges.back().from == from && graph.edges.back().to == to
            && graph.edges.back().kind == kind)
            ++graph.edges.back().count;
        else
            graph.edges.push_back({from, to, kind, 1});
    }
    return graph;
}

int NodeAtLine(const LocationGraph& graph, const ReferenceIndex& index, int module, int line)
{
    if (module < 0 || module >= index.ModuleCount())
        return -1;
    const std::vector<Section>& sections = index.Module(module).sections;
    const auto after = std::upper_bound(sections.begin(), sections.end(), line,
                                        [](int l, const Section& s) { return l < s.firstLine; });
    if (after == sections.begin())
        return -1;
    const Section& section = *(after - 1);
    // endLine is exclusive, so a line equal to it is already outside.
    if (section.kind != Section::Location || line >= section.endLine)
        return -1;
    const LocationDef& location = index.Module(module).locations[std::size_t(section.declaration)];
    const int group = index.GroupOf(index.Module(module).Name(location), location.hash);
    return group >= 0 && group < int(graph.groupNodes.size()) ? graph.groupNodes[std::size_t(group)] : -1;
}

std::vector<bool> Neighbourhood(const LocationGraph& graph, int centre, int steps)
{
    // A centre outside the graph gives a full-sized answer with nothing set.
    std::vector<bool> inside(graph.nodes.size(), false);
    if (centre < 0 || centre >= int(graph.nodes.size()))
        return inside;
    // Every edge is entered at both its ends, which lets the walk go against the arrows too.
    std::vector<std::vector<int>> near(graph.nodes.size());
    for (const MapEdge& edge : graph.edges) {
        near[std::size_t(edge.from)].push_back(edge.to);
        near[std::size_t(edge.to)].push_back(edge.from);
    }
    std::vector<int> ring{centre};
    inside[std::size_t(centre)] = true;
    // The ring holds the nodes first reached in the step before. With edges 0 to 1 and 2 to 1,
    // centre 0 takes in node 1 after one step and node 2 after two; zero steps leave the centre
    // alone.
    for (int step = 0; step < steps && !ring.empty(); ++step) {
        std::vector<int> next;
        for (const int n : ring)
            for (const int m : near[std::size_t(n)])
                if (!inside[std::size_t(m)]) {
                    inside[std::size_t(m)] = true;
                    next.push_back(m);
                }
        ring = std::move(next);
    }
    return inside;
}
