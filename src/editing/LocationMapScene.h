#pragma once

#include "editing/core/LocationGraph.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QHash>
#include <QLineF>
#include <QPointF>
#include <QStringList>

#include <vector>

class LocationMapScene;

// A node of the location map: a box in its module's colour with the location's name, and its
// marks (the start's double border, a dashed border for an unreachable one, a dotted one for
// one reached only through dynamic jumps, a dark foot for a dead end, an orange "!" for a name
// declared twice, red for a missing name, a "?" beside it for its dynamic jumps). The author
// may drag it.
class MapNodeItem : public QGraphicsItem {
public:
    MapNodeItem(LocationMapScene& scene, int number);

    // The node it shows (the scene's graph holds it) and its number there.
    const MapNode& Node() const;
    int Number() const { return number_; }
    void SetNumber(int number) { number_ = number; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    LocationMapScene& scene_;
    int number_;
};

// The arrows of the map, painted by one item: one item per arrow would cost the view more than
// the arrows themselves. Those of the selected node are drawn strongly, the rest faintly.
class MapEdgesItem : public QGraphicsItem {
public:
    explicit MapEdgesItem(LocationMapScene& scene);
    // Takes the arrows' ends anew from the nodes' places.
    void Reshape();

    QRectF boundingRect() const override { return bounds_; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    LocationMapScene& scene_;
    std::vector<QLineF> lines_; // [edge]: from the border of one box to the border of the other
    QRectF bounds_;
};

// The scene of a location map: its graph, a node item per node, the arrows, which node is
// selected and which nodes are shown (all, or a neighbourhood).
class LocationMapScene : public QGraphicsScene {
    Q_OBJECT
public:
    // Below this zoom names are too small to read, and are not drawn.
    static constexpr double kNamesFromZoom = 0.45;

    explicit LocationMapScene(QObject* parent = nullptr);
    // Removes the items with its signals held: a selection that goes with them is news to no one.
    ~LocationMapScene() override;

    // Shows this graph, node n at centres[n], with the modules' names for the legend. A node
    // already shown under the same name keeps its item (and stays where it is when its centre
    // did not change).
    void SetMap(LocationGraph graph, const std::vector<QPointF>& centres, QStringList modules);

    const LocationGraph& Graph() const { return graph_; }
    const QStringList& Modules() const { return modules_; }
    // The item of each node ([node]), and the one of that name (or none).
    const std::vector<MapNodeItem*>& NodeItems() const { return items_; }
    MapNodeItem* ItemNamed(const QString& name) const;
    // The selected node, or -1; selects a node (-1: none).
    int SelectedNode() const;
    void SelectNode(int node);
    // Shows only the nodes marked ([node]); an empty list shows all.
    void ShowOnly(std::vector<bool> shown);
    bool IsShown(int node) const { return shown_.empty() || shown_[std::size_t(node)]; }
    // The fill of a module's nodes.
    static QColor ModuleColour(int module);

    // The arrows' item.
    MapEdgesItem& Edges() { return *edges_; }

Q_SIGNALS:
    // The author dropped a node at a new centre.
    void nodeDragged(const QString& name, QPointF centre);

private:
    friend class MapNodeItem;
    void NodeMoved();

    LocationGraph graph_;
    QStringList modules_;
    std::vector<MapNodeItem*> items_;
    std::vector<bool> shown_;
    MapEdgesItem* edges_ = nullptr;
    bool settingMap_ = false;
};
