// Location map benchmark: generated games of 2,000 locations with 8,000 literal jumps and of
// 10,000 locations with 40,000 (the index benchmark's size), laid out as the map window does it
// on its worker (the graph built from the index, then the layout), drawn in a view, and laid
// out again after an edit.
//
//   map.layout.2000          graph and layout of 2,000 locations, 8,000 jumps (goal: under 300 ms)
//   map.layout.10000         the same for 10,000 locations, 40,000 jumps (goal: under 2 s)
//   map.frame.names_2000     one frame of a 1000x700 view at zoom 1 (names drawn) after a pan
//   map.frame.zoomed_out_2000  one frame with the whole map in view after a zoom (goal for
//                            every frame: under 16 ms)
//   map.edit.2000            an edited module's new index to the scene updated: the graph, the
//                            layout keeping the places, the scene's items (goal: under 50 ms)
//   map.edit.moved_nodes     how many nodes moved whose band the edit did not change (goal: 0)
//
// For scale, measured on this machine for the issue: Graphviz dot needs 8 s to lay out 200
// locations with 600 jumps and did not finish 2,000 in 5 minutes. Each time is the median of
// several rounds.

#include "Timing.h"
#include "editing/LocationMapScene.h"
#include "editing/core/LocationGraph.h"
#include "editing/core/MapLayout.h"
#include "editing/core/ReferenceIndex.h"

#include <QApplication>
#include <QGraphicsView>
#include <QScrollBar>

#include <cstdio>

namespace {

struct Random {
    std::uint32_t state = 2027;
    int Below(int n)
    {
        state = state * 1664525u + 1013904223u;
        return int((state >> 8) % std::uint32_t(n));
    }
};

QString Name(int k)
{
    return QStringLiteral("комната_%1").arg(k);
}

// A game of `locations` locations, 100 a module, four literal jumps each: on to the next, a
// little further on, back a little, and a proc anywhere; a dynamic jump in every eighth. Stories
// run forward with side rooms, so the bands are many and not one hairball.
std::vector<ModuleSource> Game(int locations, const QString& edit = {})
{
    Random random;
    std::vector<ModuleSource> modules;
    for (int k = 0; k < locations; ++k) {
        if (k % 100 == 0)
            modules.push_back({k == 0 ? QStringLiteral("main.pua") : QStringLiteral("модуль_%1.pua").arg(k / 100), {}, k == 0});
        QStringList& lines = modules.back().lines;
        lines << QStringLiteral(":%1").arg(Name(k));
        lines << QStringLiteral("p 'Здесь темно и сыро, пахнет мхом.'");
        lines << QStringLiteral("btn('%1', 'Дальше')").arg(Name((k + 1) % locations));
        lines << QStringLiteral("btn('%1', 'В сторону')").arg(Name((k + 2 + random.Below(20)) % locations));
        lines << QStringLiteral("btnl('%1', 'Назад')").arg(Name(std::max(0, k - 1 - random.Below(10))));
        lines << QStringLiteral("proc('%1')").arg(Name(random.Below(locations)));
        if (k % 8 == 0)
            lines << QStringLiteral("btn('комната_' .. n, 'Наугад')");
        if (k == 50 && !edit.isEmpty())
            lines << edit;
    }
    return modules;
}

void Print(const char* name, double value, const char* unit)
{
    std::printf("bench map.%s %.2f %s\n", name, value, unit);
    std::fflush(stdout);
}

double LayoutMs(const ReferenceIndex& index)
{
    return bench::MedianMs(5, [&] {
        const LocationGraph graph = BuildLocationGraph(index);
        const std::vector<MapPlace> places = LayOutMap(graph);
        if (places.size() != graph.nodes.size())
            std::abort();
    });
}

std::vector<QPointF> Centres(const std::vector<MapPlace>& places)
{
    std::vector<QPointF> centres;
    for (const MapPlace& place : places)
        centres.push_back(PlaceCentre(place));
    return centres;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);

    const ReferenceIndex small(Game(2000));
    Print("layout.2000", LayoutMs(small), "ms");
    Print("layout.10000", LayoutMs(ReferenceIndex(Game(10000))), "ms");

    // The frames of a view as the window has it.
    LocationGraph graph = BuildLocationGraph(small);
    const std::vector<MapPlace> places = LayOutMap(graph);
    LocationMapScene scene;
    QStringList modules;
    for (int m = 0; m < small.ModuleCount(); ++m)
        modules << small.ModuleName(m);
    scene.SetMap(graph, Centres(places), modules);
    scene.setSceneRect(scene.itemsBoundingRect());
    QGraphicsView view(&scene);
    view.setRenderHint(QPainter::Antialiasing);
    view.setOptimizationFlag(QGraphicsView::DontSavePainterState);
    view.setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    view.resize(1000, 700);
    view.show();
    view.centerOn(scene.NodeItems()[std::size_t(graph.start)]);
    scene.SelectNode(graph.start);
    app.processEvents();
    const auto frame = [&](auto&& change) {
        return bench::MedianMs(21, [&] {
            change();
            view.viewport()->repaint();
        });
    };
    int step = 0;
    Print("frame.names_2000", frame([&] { view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->value() + (++step % 2 ? 40 : -40)); }), "ms");
    view.fitInView(scene.sceneRect(), Qt::KeepAspectRatio);
    Print("frame.zoomed_out_2000", frame([&] {
              const double factor = ++step % 2 ? 1.1 : 1 / 1.1;
              view.scale(factor, factor);
          }), "ms");

    // An edit: one more jump in location 50, to a location further on. Only the nodes whose
    // band changed may move.
    const ReferenceIndex edited(Game(2000, QStringLiteral("btn('%1', 'Короче')").arg(Name(1500))));
    const MapPlaces previous = PlacesByName(graph, places);
    LocationGraph newGraph;
    std::vector<MapPlace> newPlaces;
    std::vector<double> times;
    for (int round = 0; round < 5; ++round) {
        scene.SetMap(graph, Centres(places), modules); // back to the map before the edit
        times.push_back(bench::TimeMs([&] {
            newGraph = BuildLocationGraph(edited);
            newPlaces = LayOutMap(newGraph, previous);
            scene.SetMap(newGraph, Centres(newPlaces), modules);
        }));
    }
    Print("edit.2000", bench::Median(times), "ms");
    int moved = 0;
    for (std::size_t n = 0; n < newPlaces.size(); ++n) {
        const auto old = previous.constFind(newGraph.nodes[n].name);
        if (old != previous.constEnd() && old->band == newPlaces[n].band && !(*old == newPlaces[n]))
            ++moved;
    }
    Print("edit.moved_nodes", moved, "nodes");
    return 0;
}
