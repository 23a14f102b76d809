/*
 * Turns the location graph into band and slot numbers, and those into scene points. Bands come
 * from a breadth-first walk from the start. Slots come from repeated sorting against neighbouring
 * bands when no node keeps an earlier slot, otherwise from a search around the slots already held.
 * Between two layouts, PlacesByName makes one result the input of the next, and CarryRenamed must
 * run on it before LayOutMap for a renamed node to stay put, since old places are looked up by
 * name. No state is kept here between calls.
 */
#include "editing/core/MapLayout.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

// The fewest jumps from the start to each node; kUnreachedBand where none leads.
std::vector<int> Bands(const LocationGraph& graph, const std::vector<std::vector<int>>& out)
{
    // kUnreachedBand doubles as the "not visited yet" mark, so a node enters the queue once and
    // cycles end.
    std::vector<int> band(graph.nodes.size(), kUnreachedBand);
    if (graph.start < 0)
        return band;
    std::vector<int> queue{graph.start};
    band[std::size_t(graph.start)] = 0;
    // Breadth first, so the first band a node gets is its smallest. The queue is read by index
    // because push_back may move its storage.
    for (std::size_t q = 0; q < queue.size(); ++q)
        for (const int to : out[std::size_t(queue[q])])
            if (band[std::size_t(to)] == kUnreachedBand) {
                band[std::size_t(to)] = band[std::size_t(queue[q])] + 1;
                queue.push_back(to);
            }
    return band;
}

// Orders the nodes of each band ([band + 1]: the list of its nodes) by the mean position of
// their neighbours in the band before, then in the band after, a few times over.
void ReduceCrossings(std::vector<std::vector<int>>& bands, const std::vector<std::vector<int>>& near,
                     const std::vector<int>& band)
{
    std::vector<double> position(band.size(), 0);
    const auto number = [&](const std::vector<int>& nodes) {
        for (std::size_t i = 0; i < nodes.size(); ++i)
            position[std::size_t(nodes[i])] = double(i);
    };
    for (const std::vector<int>& nodes : bands)
        number(nodes);
    const auto sweep = [&](std::size_t b, int towards) {
        std::vector<int>& nodes = bands[b];
        std::vector<std::pair<double, int>> keys;
        keys.reserve(nodes.size());
        for (const int n : nodes) {
            double sum = 0;
            int count = 0;
            // A pair joined by arrows both ways is listed twice in `near` and so pulls twice as
            // hard on the mean.
            for (const int m : near[std::size_t(n)])
                if (band[std::size_t(m)] == band[std::size_t(n)] + towards && band[std::size_t(m)] != kUnreachedBand) {
                    sum += position[std::size_t(m)];
                    ++count;
                }
            // A node without neighbours on that side is keyed by its own position, so it stays
            // roughly where it was.
            keys.emplace_back(count ? sum / count : position[std::size_t(n)], n);
        }
        // Stable, so equal means keep their order and the result stays deterministic.
        std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i < keys.size(); ++i)
            nodes[i] = keys[i].second;
        // The next sweep reads these positions, so they must match the new order.
        number(nodes);
    };
    // bands[0] is the band of its own: it takes no part.
    for (int round = 0; round < 4; ++round) {
        for (std::size_t b = 2; b < bands.size(); ++b)
            sweep(b, -1);
        // The test comes before the decrement: with five lists this sweeps 3, 2, 1. The deepest
        // band has none after it to follow.
        for (std::size_t b = bands.size() - 1; b-- > 1;)
            sweep(b, +1);
    }
}

} // namespace

std::vector<MapPlace> LayOutMap(const LocationGraph& graph, const MapPlaces& previous)
{
    const std::size_t count = graph.nodes.size();
    // `out` follows the arrows and decides the bands; `near` ignores their direction and serves
    // only to choose slots.
    std::vector<std::vector<int>> out(count), near(count);
    for (const MapEdge& edge : graph.edges) {
        if (edge.from == edge.to)
            continue;
        out[std::size_t(edge.from)].push_back(edge.to);
        near[std::size_t(edge.from)].push_back(edge.to);
        near[std::size_t(edge.to)].push_back(edge.from);
    }
    const std::vector<int> band = Bands(graph, out);
    int deepest = -1;
    for (const int b : band)
        deepest = std::max(deepest, b);
    // With a deepest band of 3 there are five lists; without a start only list 0 exists.
    std::vector<std::vector<int>> bands(std::size_t(deepest) + 2); // [band + 1]
    for (std::size_t n = 0; n < count; ++n)
        bands[std::size_t(band[n] + 1)].push_back(int(n));

    std::vector<MapPlace> places(count);
    std::vector<bool> placed(count, false);
    std::vector<std::set<int>> taken(bands.size());
    // Those that keep their slot.
    for (std::size_t n = 0; n < count; ++n) {
        const auto found = previous.constFind(graph.nodes[n].name);
        if (found == previous.constEnd() || found->band != band[n])
            continue;
        // If two nodes claim one slot, the first in node order keeps it and the other is placed
        // below like a new one.
        if (taken[std::size_t(band[n] + 1)].insert(found->slot).second) {
            places[n] = *found;
            placed[n] = true;
        }
    }

    bool fresh = true;
    for (const bool p : placed)
        fresh = fresh && !p;
    if (fresh) {
        ReduceCrossings(bands, near, band);
        for (std::size_t b = 0; b < bands.size(); ++b) {
            // Centres the band on slot 0: five nodes get -2 to 2, four get -2 to 1.
            const int half = int(bands[b].size()) / 2;
            for (std::size_t i = 0; i < bands[b].size(); ++i)
                places[std::size_t(bands[b][i])] = {int(b) - 1, int(i) - half};
        }
        return places;
    }

    // The others, band by band from the start down, each in the free slot nearest to the mean
    // slot of its placed neighbours in the band before (or in any band), else nearest the middle.
    std::vector<std::size_t> sequence;
    for (std::size_t b = 1; b < bands.size(); ++b)
        sequence.push_back(b);
    // The unreached band goes last, when every reached node has a slot that its nodes can line up
    // with.
    sequence.push_back(0);
    for (const std::size_t b : sequence) {
        std::set<int>& used = taken[b];
        for (const int n : bands[b]) {
            if (placed[std::size_t(n)])
                continue;
            double sum = 0;
            int weight = 0;
            for (const int pass : {-1, 0}) {
                for (const int m : near[std::size_t(n)])
                    if (placed[std::size_t(m)] && (pass == 0 || band[std::size_t(m)] == band[std::size_t(n)] - 1)) {
                        sum += places[std::size_t(m)].slot;
                        ++weight;
                    }
                if (weight)
                    break;
            }
            const int want = weight ? int(std::lround(sum / weight)) : 0;
            int slot = want;
            // Tries want, then one right, one left, two right and so on. With 2 and 3 taken and 2
            // wanted, it gives 1. It ends because `used` is finite.
            for (int d = 0;; ++d) {
                if (!used.contains(want + d)) {
                    slot = want + d;
                    break;
                }
                if (!used.contains(want - d)) {
                    slot = want - d;
                    break;
                }
            }
            used.insert(slot);
            places[std::size_t(n)] = {band[std::size_t(n)], slot};
            // Nodes handled later may now take this one into their mean.
            placed[std::size_t(n)] = true;
        }
    }
    return places;
}

MapPlaces CarryRenamed(const MapPlaces& previous, const LocationGraph& before, const LocationGraph& after)
{
    // Module and line identify a declaration across the edit, so a rename that also moves to
    // another line is not recognised.
    QHash<std::pair<int, int>, QString> declaredAt;
    for (const MapNode& node : before.nodes)
        if (node.kind == MapNode::Location)
            declaredAt.insert({node.module, node.line}, node.name);
    MapPlaces carried = previous;
    for (const MapNode& node : after.nodes) {
        if (node.kind != MapNode::Location || previous.contains(node.name))
            continue;
        const QString old = declaredAt.value({node.module, node.line});
        // If the old name still exists in `after`, its own node keeps the place.
        if (!old.isEmpty() && after.NodeNamed(old) < 0 && previous.contains(old))
            carried.insert(node.name, previous.value(old));
    }
    return carried;
}

// Nodes sharing a name share one entry, and the last one wins.
MapPlaces PlacesByName(const LocationGraph& graph, const std::vector<MapPlace>& places)
{
    MapPlaces byName;
    byName.reserve(qsizetype(places.size()));
    for (std::size_t n = 0; n < places.size() && n < graph.nodes.size(); ++n)
        byName.insert(graph.nodes[n].name, places[n]);
    return byName;
}

// Slot 2 of band 1 is centred at (360, 220); the unreached band lies at y 0.
QPointF PlaceCentre(MapPlace place)
{
    return {place.slot * kMapSlotWidth, (place.band + 1) * kMapBandHeight};
}

int CountCrossings(const LocationGraph& graph, const std::vector<MapPlace>& places)
{
    // The arrows between neighbouring bands as (upper slot, lower slot), by upper band.
    std::map<int, std::vector<std::pair<int, int>>> spans;
    for (const MapEdge& edge : graph.edges) {
        MapPlace a = places[std::size_t(edge.from)], b = places[std::size_t(edge.to)];
        // Band -1 would otherwise pass for the neighbour of band 0.
        if (a.band == kUnreachedBand || b.band == kUnreachedBand)
            continue;
        if (a.band > b.band)
            std::swap(a, b);
        if (b.band == a.band + 1)
            spans[a.band].emplace_back(a.slot, b.slot);
    }
    int crossings = 0;
    for (const auto& [upper, list] : spans)
        for (std::size_t i = 0; i < list.size(); ++i)
            for (std::size_t j = i + 1; j < list.size(); ++j)
                if ((list[i].first - list[j].first) * (list[i].second - list[j].second) < 0)
                    ++crossings;
    return crossings;
}
