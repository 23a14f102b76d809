#pragma once

#include "editing/core/LocationGraph.h"

#include <QHash>
#include <QPointF>
#include <QString>

#include <vector>

// Where the location map puts its nodes: in bands by the fewest jumps from the start (the start
// in band 0), the nodes that no jump from the start reaches in a band of their own above it,
// each node in a slot of its band. A fresh layout orders every band to reduce the crossings
// of the arrows between neighbouring bands; a layout made again after an edit keeps the slot
// of every node whose band did not change, so that the map does not jump while the author
// types, and finds the nearest free slot for the others. Deterministic: the same graph and the
// same previous places give the same layout.

// A node's band (kUnreached for the band of its own) and its slot (0 is the middle; slots of a
// band are distinct, so no two nodes overlap).
struct MapPlace {
    int band = 0;
    int slot = 0;
    bool operator==(const MapPlace&) const = default;
};
inline constexpr int kUnreachedBand = -1;

// The places of a layout by node name: what the next layout keeps.
using MapPlaces = QHash<QString, MapPlace>;

// How big a node and its slot are in the scene, and how far the bands stand apart.
inline constexpr double kMapNodeWidth = 150;
inline constexpr double kMapNodeHeight = 34;
inline constexpr double kMapSlotWidth = 180;
inline constexpr double kMapBandHeight = 110;

// The place of each node of `graph` ([node]), keeping those of `previous` whose band stays.
std::vector<MapPlace> LayOutMap(const LocationGraph& graph, const MapPlaces& previous = {});
// The previous places with those of renamed locations under their new names: a location of
// `after` whose name `previous` lacks, declared where a location of `before` was that `after`
// no longer has, takes its place (a rename keeps the node where it was).
MapPlaces CarryRenamed(const MapPlaces& previous, const LocationGraph& before, const LocationGraph& after);
// The places by name, to give the next layout.
MapPlaces PlacesByName(const LocationGraph& graph, const std::vector<MapPlace>& places);
// The centre of a node in that place, in scene units: bands go down, the band of its own on top.
QPointF PlaceCentre(MapPlace place);
// How many pairs of arrows between neighbouring bands cross.
int CountCrossings(const LocationGraph& graph, const std::vector<MapPlace>& places);
