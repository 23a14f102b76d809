#pragma once

#include "editing/core/ReferenceIndex.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// The game's locations and the jumps between them, as the location map draws them: one node
// per location name (a name declared twice is one node with a mark), a node of its own for
// every missing name a jump leads to, and one edge per pair of nodes and kind of jump. A jump
// made in a function counts from every location that calls it (however deep the calls go),
// as the reachability walk counts it.

// A node of the map.
struct MapNode {
    enum Kind : std::uint8_t { Location, Missing };
    Kind kind = Location;
    QString name;
    int module = 0;  // of its first declaration (for a missing name: of the first jump to it)
    int line = 0;    // the declaration's (or the jump's) line, 0-based
    int column = 0;
    int declarations = 1;   // more than 1: declared twice or more
    bool start = false;     // the first location of the main file
    bool unreachable = false;
    bool possibly = false;  // reached only through dynamic jumps
    bool deadEnd = false;
    int dynamicJumps = 0;   // dynamic jumps made there ("?" beside it)
    QStringList prefixes;   // the literal prefixes of those, distinct, in text order
    bool operator==(const MapNode&) const = default;
};

// An arrow between two nodes: every jump of one kind from `from` to `to`.
struct MapEdge {
    enum Kind : std::uint8_t { Button, Proc }; // btn and btnl; proc
    int from = 0;
    int to = 0;
    Kind kind = Button;
    int count = 1;
    bool operator==(const MapEdge&) const = default;
};

// The map's graph: locations first in the index's tree and line order, then the missing names
// in the order they are first jumped to; edges ordered by source, target and kind.
struct LocationGraph {
    std::vector<MapNode> nodes;
    std::vector<MapEdge> edges;
    int start = -1; // the start node, or -1 when the game has none
    std::vector<int> groupNodes; // [name group of the index it was built from]: its node

    // The node of that name, or -1.
    int NodeNamed(const QString& name) const;
};

// The graph of the project's index.
LocationGraph BuildLocationGraph(const ReferenceIndex& index);

// The node of the location whose lines hold line `line` of module `module` (its declaration
// line or any line up to the next declaration), or -1 (the preamble, a function, no module).
int NodeAtLine(const LocationGraph& graph, const ReferenceIndex& index, int module, int line);

// The nodes within `steps` jumps of `centre`, either way along the edges; `centre` included.
std::vector<bool> Neighbourhood(const LocationGraph& graph, int centre, int steps);
