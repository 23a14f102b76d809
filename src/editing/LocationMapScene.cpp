/*
 * Draws a graph of locations as draggable boxes joined by arrows. The scene owns the graph, while
 * a box keeps just its number in it and looks its data up when painting, so the graph, the numbers
 * and the item list have to change together, as they do in SetMap. A moved box makes the arrows'
 * item take its lines anew from the boxes' positions. Selecting or hiding boxes needs no new
 * lines, because the arrows ask the scene while painting which node is selected and which are
 * shown. The end of a drag is announced by a signal, so that a listener can keep the new place.
 */
#include "editing/LocationMapScene.h"

#include "editing/core/MapLayout.h"

#include <QFontMetrics>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QSet>
#include <QStyleOptionGraphicsItem>

#include <cmath>

namespace {

constexpr double kHalfWidth = kMapNodeWidth / 2;
constexpr double kHalfHeight = kMapNodeHeight / 2;
// The "?" of a node's dynamic jumps stands at its right, its prefixes beneath it.
constexpr double kDynamicReach = 26;
constexpr double kPrefixDepth = 16;

// The box is centred on the item's origin, so an item's pos() is the node's centre: SetMap takes
// centres and nodeDragged reports one.
QRectF Box()
{
    return {-kHalfWidth, -kHalfHeight, kMapNodeWidth, kMapNodeHeight};
}

// Where the segment from a box's centre towards `to` leaves the box.
QPointF Border(QPointF centre, QPointF to)
{
    // t is the fraction of the way to `to` at which the nearer side is met. With half sizes 50 and
    // 10 and an offset of (100, 40) the sides give 0.5 and 0.25, so the segment leaves through the
    // bottom at (25, 10) from the centre.
    const double dx = to.x() - centre.x(), dy = to.y() - centre.y();
    // Coinciding centres give no direction. Both ends then fall on the centre, and Reshape and
    // paint check the length before they take a unit vector.
    if (dx == 0 && dy == 0)
        return centre;
    // 1e9 stands for "not met": a level segment does not cross the top or bottom, and a division
    // by zero is avoided.
    const double t = std::min(dx == 0 ? 1e9 : kHalfWidth / std::abs(dx), dy == 0 ? 1e9 : kHalfHeight / std::abs(dy));
    // The cap at 1 stops at `to` itself when that point lies inside the box.
    return {centre.x() + dx * std::min(t, 1.0), centre.y() + dy * std::min(t, 1.0)};
}

// The part of `line` inside `rect` (Liang and Barsky); false when none is. An arrow across the
// whole map is drawn only where it can be seen.
bool ClipTo(const QRectF& rect, QLineF& line)
{
    // A point of the line is its start plus t times (dx, dy), and each pair p, q states one side's
    // condition t * p <= q, in the order left, right, top, bottom. For x from -50 to 150 and a
    // rectangle from 0 to 100, the left side gives t0 = -50 / -200 = 0.25 and the right side t1 =
    // 150 / 200 = 0.75.
    const double dx = line.dx(), dy = line.dy();
    double t0 = 0, t1 = 1;
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {line.x1() - rect.left(), rect.right() - line.x1(), line.y1() - rect.top(), rect.bottom() - line.y1()};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this side: no t changes the outcome, so the line is either wholly outside it
        // or not limited by it.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p means the line comes in across this side, which raises the start; a
        // positive one means it goes out, which lowers the end.
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    line = QLineF(line.pointAt(t0), line.pointAt(t1));
    return true;
}

} // namespace

MapNodeItem::MapNodeItem(LocationMapScene& scene, int number) : scene_(scene), number_(number)
{
    // Without ItemSendsGeometryChanges Qt would not report moves to itemChange, and the arrows
    // would stay behind a dragged box.
    setFlags(ItemIsSelectable | ItemIsMovable | ItemSendsGeometryChanges);
    // Above the arrows, whose item has z 0.
    setZValue(1);
}

const MapNode& MapNodeItem::Node() const
{
    // The reference is good until the next SetMap, which replaces the graph.
    return scene_.graph_.nodes[std::size_t(number_)];
}

QRectF MapNodeItem::boundingRect() const
{
    // Room for the start's outer border, the "?" and the prefixes, whatever the node shows now.
    return Box().adjusted(-4, -4, kDynamicReach + 4, kPrefixDepth + 4);
}

void MapNodeItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    const MapNode& node = Node();
    const double zoom = QStyleOptionGraphicsItem::levelOfDetailFromTransform(painter->worldTransform());
    const bool missing = node.kind == MapNode::Missing;
    const bool selected = option->state & QStyle::State_Selected;
    const QRectF box = Box();
    if (zoom < LocationMapScene::kNamesFromZoom) {
        // Too small to read: a plain box in its colour, its border telling a missing one.
        painter->fillRect(box, missing ? QColor(200, 0, 0) : selected ? QColor(0, 70, 200) : QColor(40, 40, 40));
        // About 1.5 pixels on screen whatever the zoom: at 0.25 it is 6 units. Below a zoom of
        // about 0.19 the cap of 8 units takes over, so that the border does not swallow the fill.
        const double border = std::min(1.5 / std::max(zoom, 0.01), 8.0);
        painter->fillRect(box.adjusted(border, border, -border, -border),
                          missing ? QColor(255, 215, 215) : LocationMapScene::ModuleColour(node.module));
        return;
    }

    QPen pen(missing ? QColor(200, 0, 0) : QColor(40, 40, 40), selected ? 2.5 : 1);
    if (selected)
        pen.setColor(QColor(0, 70, 200));
    // One style has to win when both flags are set: unreachable goes before possibly.
    if (node.unreachable)
        pen.setStyle(Qt::DashLine);
    else if (node.possibly)
        pen.setStyle(Qt::DotLine);
    painter->setPen(pen);
    painter->setBrush(missing ? QColor(255, 215, 215) : LocationMapScene::ModuleColour(node.module));
    painter->drawRect(box);
    if (node.start) {
        // With the brush left on, the outer frame would paint over the box just drawn.
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(box.adjusted(-3, -3, 3, 3));
    }
    if (node.deadEnd && !missing)
        painter->fillRect(QRectF(box.left(), box.bottom() - 4, box.width(), 4), QColor(60, 60, 60));
    if (node.declarations > 1) {
        const QPointF corner = box.topRight();
        const QPolygonF warning{corner + QPointF(-16, 0), corner, corner + QPointF(0, 16)};
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(240, 140, 0));
        painter->drawPolygon(warning);
    }
    if (node.dynamicJumps > 0) {
        QPen dotted(QColor(90, 90, 90), 1, Qt::DotLine);
        painter->setPen(dotted);
        // The circle's centre lies 18 units right of the box and its radius is 7, so it ends at
        // 25, within the 26 of kDynamicReach that boundingRect allows for. The line stops at the
        // circle's edge.
        const QPointF from(box.right(), 0), mark(box.right() + kDynamicReach - 8, 0);
        painter->drawLine(from, mark - QPointF(7, 0));
        painter->setPen(QColor(90, 90, 90));
        painter->setBrush(QColor(255, 255, 210));
        painter->drawEllipse(mark, 7, 7);
        if (zoom >= LocationMapScene::kNamesFromZoom) {
            painter->drawText(QRectF(mark.x() - 7, -7, 14, 14), Qt::AlignCenter, QStringLiteral("?"));
            if (!node.prefixes.isEmpty()) {
                QFont small = painter->font();
                // A font is sized either in pixels or in points, and pixelSize() is -1 in the
                // second case, so the reduction to four fifths has to use whichever is set. The
                // pixel size is kept at 1 or more because Qt does not accept 0.
                if (small.pixelSize() > 0)
                    small.setPixelSize(std::max(1, small.pixelSize() * 4 / 5));
                else
                    small.setPointSizeF(small.pointSizeF() * 0.8);
                painter->setFont(small);
                const QString prefixes = node.prefixes.join(QStringLiteral(", ")) + QStringLiteral("…");
                // Right-aligned and reaching 60 units back under the box, which leaves 86 units
                // for the prefixes before they are elided.
                const QRectF under(box.right() - 60, box.bottom() + 1, 60 + kDynamicReach, kPrefixDepth - 2);
                painter->drawText(under, Qt::AlignRight | Qt::AlignVCenter,
                                  QFontMetrics(small).elidedText(prefixes, Qt::ElideRight, int(under.width())));
            }
        }
    }
    if (zoom >= LocationMapScene::kNamesFromZoom) {
        painter->setPen(missing ? QColor(170, 0, 0) : QColor(0, 0, 0));
        const QRectF text = box.adjusted(6, 2, -6, -2);
        // A missing name in quotes, so that a blank at its end shows.
        const QString label = missing ? QStringLiteral("«%1»").arg(node.name) : node.name;
        painter->drawText(text, Qt::AlignCenter, painter->fontMetrics().elidedText(label, Qt::ElideRight, int(text.width())));
    }
}

QVariant MapNodeItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // This also comes for the moves that SetMap makes; NodeMoved ignores those.
    if (change == ItemPositionHasChanged)
        scene_.NodeMoved();
    return QGraphicsItem::itemChange(change, value);
}

void MapNodeItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    // A plain click ends here too. Reporting it would make the listener record a place for a node
    // that was merely selected.
    const bool dragged = event->button() == Qt::LeftButton && event->scenePos() != event->buttonDownScenePos(Qt::LeftButton);
    QGraphicsItem::mouseReleaseEvent(event);
    if (dragged)
        Q_EMIT scene_.nodeDragged(Node().name, pos());
}

MapEdgesItem::MapEdgesItem(LocationMapScene& scene) : scene_(scene)
{
    setFlag(ItemUsesExtendedStyleOption); // exposedRect: only the arrows in view are drawn
    // Thousands of arrows cost the raster engine some 15 ms a frame: kept as a picture of the
    // view, they are drawn again only when the zoom, a node or the selection changes, and a pan
    // moves the picture.
    setCacheMode(DeviceCoordinateCache);
    setZValue(0);
}

void MapEdgesItem::Reshape()
{
    const LocationGraph& graph = scene_.Graph();
    const std::vector<MapNodeItem*>& items = scene_.NodeItems();
    // One slot per edge, in the graph's order: paint uses the same index for lines_ and
    // graph.edges.
    lines_.assign(graph.edges.size(), QLineF());
    // The ordered pairs answer quickly whether an arrow also runs the other way. An edge from a
    // node to itself finds its own pair, but its line has no length and so is not shifted.
    QSet<std::pair<int, int>> pairs;
    for (const MapEdge& edge : graph.edges)
        pairs.insert({edge.from, edge.to});
    QRectF bounds;
    for (std::size_t e = 0; e < graph.edges.size(); ++e) {
        const MapEdge& edge = graph.edges[e];
        const QPointF a = items[std::size_t(edge.from)]->pos(), b = items[std::size_t(edge.to)]->pos();
        lines_[e] = QLineF(Border(a, b), Border(b, a));
        // Arrows both ways between two boxes stand apart, each on its right.
        if (pairs.contains({edge.to, edge.from}) && lines_[e].length() > 0) {
            // The normal turns with the arrow's direction, so one factor parts the two. For an
            // arrow to the right it is (0, -1), which moves it 4 units down; its opposite moves 4
            // up, leaving 8 between them.
            const QLineF normal = lines_[e].normalVector().unitVector();
            lines_[e].translate((normal.p2() - normal.p1()) * -4);
        }
        bounds |= QRectF(a, b).normalized();
    }
    // Qt requires this call before the bounding rectangle changes, while boundingRect() still
    // gives the old one; otherwise the scene's index goes stale.
    prepareGeometryChange();
    // The margin leaves room for the shift and for the arrow heads.
    bounds_ = bounds.adjusted(-20, -20, 20, 20);
    update();
}

void MapEdgesItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    const LocationGraph& graph = scene_.Graph();
    // SetMap replaces the graph some steps before it calls Reshape, and until then the lines may
    // not match the edges.
    if (lines_.size() != graph.edges.size())
        return;
    const double zoom = QStyleOptionGraphicsItem::levelOfDetailFromTransform(painter->worldTransform());
    const int selected = scene_.SelectedNode();
    // Widened so that a head, 9 units long, is still drawn when its tip lies just outside the
    // exposed part.
    const QRectF exposed = option->exposedRect.adjusted(-10, -10, 10, 10);
    const bool heads = zoom >= 0.25;
    const bool labels = zoom >= LocationMapScene::kNamesFromZoom;
    // The arrows are gathered by pen and each group drawn at once: a change of pen for every
    // one of thousands of arrows costs more than drawing them.
    std::vector<QLineF> groups[2][2][2]; // [strong][missing][proc]
    QPainterPath tips[2][2];             // [strong][missing]
    std::vector<std::pair<QPointF, int>> counts[2][2];
    for (std::size_t e = 0; e < lines_.size(); ++e) {
        const MapEdge& edge = graph.edges[e];
        // An edge back to its own node has no line between boxes, and an arrow goes when either of
        // its ends is hidden.
        if (edge.from == edge.to || !scene_.IsShown(edge.from) || !scene_.IsShown(edge.to))
            continue;
        QLineF visible = lines_[e];
        if (!ClipTo(exposed, visible))
            continue;
        // The head and the count are placed by the whole line. Placed by the clipped one, they
        // would slide along with the edge of the view.
        const QLineF& line = lines_[e];
        // With nothing selected the number is -1, which matches no node, so no arrow is strong.
        const bool strong = edge.from == selected || edge.to == selected;
        const bool missing = graph.nodes[std::size_t(edge.to)].kind == MapNode::Missing;
        groups[strong][missing][edge.kind == MapEdge::Proc].push_back(visible);
        if (heads && line.length() > 1 && exposed.contains(line.p2())) {
            // d points one unit back from the tip and n across it, so the head is a triangle 9
            // long and 8 wide. For an arrow to the right d is (-1, 0), and the back corners lie 9
            // left of the tip, 4 above and 4 below.
            const QLineF unit = QLineF(line.p2(), line.p1()).unitVector();
            const QPointF d = unit.p2() - unit.p1();
            const QPointF n(-d.y(), d.x());
            const QPointF tip = line.p2();
            tips[strong][missing].addPolygon(QPolygonF{tip, tip + d * 9 + n * 4, tip + d * 9 - n * 4, tip});
        }
        if (labels && edge.count > 1)
            counts[strong][missing].emplace_back(line.center() + QPointF(4, -3), edge.count);
    }
    // The faint arrows first, thin, opaque and not smoothed (the raster engine's fast path);
    // the strong ones (of the selected node) over them.
    for (const int strong : {0, 1}) {
        painter->setRenderHint(QPainter::Antialiasing, strong);
        for (const int missing : {0, 1}) {
            // While a node is selected the other arrows fade further than they do without a
            // selection, so that its own stand out.
            const QColor colour = strong         ? (missing ? QColor(210, 0, 0) : QColor(20, 20, 20))
                                  : selected >= 0 ? (missing ? QColor(245, 200, 200) : QColor(215, 215, 215))
                                                  : (missing ? QColor(230, 110, 110) : QColor(150, 150, 150));
            for (const int proc : {0, 1}) {
                const std::vector<QLineF>& lines = groups[strong][missing][proc];
                if (lines.empty())
                    continue;
                // Width 0 is Qt's cosmetic pen, one pixel at any zoom; width 2 is in scene units
                // and grows with the zoom.
                painter->setPen(QPen(colour, strong ? 2 : 0, proc ? Qt::DashLine : Qt::SolidLine));
                painter->drawLines(lines.data(), int(lines.size()));
            }
            if (!tips[strong][missing].isEmpty())
                painter->fillPath(tips[strong][missing], colour);
            painter->setPen(colour);
            for (const auto& [at, count] : counts[strong][missing])
                painter->drawText(at, QString::number(count));
        }
    }
}

LocationMapScene::LocationMapScene(QObject* parent) : QGraphicsScene(parent)
{
    edges_ = new MapEdgesItem(*this);
    addItem(edges_);
    // The arrows are cached as a picture, so without this update the old selection's strong arrows
    // would stay on screen.
    connect(this, &QGraphicsScene::selectionChanged, this, [this] { edges_->update(); });
}

LocationMapScene::~LocationMapScene()
{
    blockSignals(true);
    // The items refer back to this scene. Clearing here deletes them while its members still
    // exist; left to the base destructor, they would outlive the graph. The list goes first so
    // that it does not hold deleted items.
    items_.clear();
    clear();
}

QColor LocationMapScene::ModuleColour(int module)
{
    static const QColor kColours[] = {{255, 244, 196}, {205, 232, 255}, {212, 245, 207}, {245, 215, 245},
                                      {255, 224, 196}, {220, 220, 255}, {200, 240, 235}, {240, 235, 215}};
    // Colours repeat after eight modules: module 9 gets that of module 1. A negative number wraps
    // round in the cast and still lands inside the table.
    return kColours[std::size_t(module) % std::size(kColours)];
}

void LocationMapScene::SetMap(LocationGraph graph, const std::vector<QPointF>& centres, QStringList modules)
{
    // Each setPos below would otherwise call Reshape for all the arrows, at a moment when the new
    // graph and the old item list do not match.
    settingMap_ = true;
    QHash<QString, MapNodeItem*> old;
    // This has to come before graph_ is replaced, because Node() reads the name from it.
    for (MapNodeItem* item : items_)
        old.insert(item->Node().name, item);
    graph_ = std::move(graph);
    modules_ = std::move(modules);
    std::vector<MapNodeItem*> items(graph_.nodes.size(), nullptr);
    for (std::size_t n = 0; n < graph_.nodes.size(); ++n) {
        // take() removes what it finds, so the items left in `old` at the end are those whose
        // names are gone. For a new name it gives null.
        MapNodeItem* item = old.take(graph_.nodes[n].name);
        if (!item) {
            item = new MapNodeItem(*this, int(n));
            addItem(item);
        }
        item->SetNumber(int(n));
        if (item->pos() != centres[n])
            item->setPos(centres[n]);
        item->update();
        items[n] = item;
    }
    // The new items first: deleting a selected item tells of a new selection, and whoever
    // hears it must find the items that stay.
    items_ = std::move(items);
    // The list is indexed by node number, so one of another size is of no use, and IsShown answers
    // true for every node from here. The items' own visibility follows at the next ShowOnly.
    if (shown_.size() != items_.size())
        shown_.clear();
    for (MapNodeItem* gone : std::as_const(old))
        delete gone;
    settingMap_ = false;
    edges_->Reshape();
}

MapNodeItem* LocationMapScene::ItemNamed(const QString& name) const
{
    const int node = graph_.NodeNamed(name);
    return node < 0 ? nullptr : items_[std::size_t(node)];
}

int LocationMapScene::SelectedNode() const
{
    // With several nodes selected this is the first that Qt lists, and Qt promises no order.
    for (QGraphicsItem* item : selectedItems())
        if (auto* node = dynamic_cast<MapNodeItem*>(item))
            return node->Number();
    return -1;
}

void LocationMapScene::SelectNode(int node)
{
    // Clearing first matters when nodes are hidden, since Qt does not select an invisible item.
    // LocationMapWindow hears that nothing is selected and shows them all before the new one is
    // marked. Listeners may thus hear two changes, the first with no selection.
    clearSelection();
    if (node >= 0 && node < int(items_.size()))
        items_[std::size_t(node)]->setSelected(true);
}

void LocationMapScene::ShowOnly(std::vector<bool> shown)
{
    shown_ = std::move(shown);
    // A list that does not fit the nodes counts as an empty one: everything is shown.
    if (!shown_.empty() && shown_.size() != items_.size())
        shown_.clear();
    for (std::size_t n = 0; n < items_.size(); ++n)
        items_[n]->setVisible(IsShown(int(n)));
    // The arrows are one item and cannot be hidden singly; their paint leaves out those with a
    // hidden end.
    edges_->update();
}

void LocationMapScene::NodeMoved()
{
    // Runs for each step of a drag and takes all the lines anew, not just those of the moved node.
    if (!settingMap_)
        edges_->Reshape();
}
