#include "editing/LocationMapScene.h"

#include "editing/core/MapLayout.h"

#include <QFontMetrics>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <cmath>

namespace {

constexpr double kHalfWidth = kMapNodeWidth / 2;
constexpr double kHalfHeight = kMapNodeHeight / 2;
// The "?" of a node's dynamic jumps stands at its right, its prefixes beneath it.
constexpr double kDynamicReach = 26;
constexpr double kPrefixDepth = 16;

QRectF Box()
{
    return {-kHalfWidth, -kHalfHeight, kMapNodeWidth, kMapNodeHeight};
}

// Where the segment from a box's centre towards `to` leaves the box.
QPointF Border(QPointF centre, QPointF to)
{
    const double dx = to.x() - centre.x(), dy = to.y() - centre.y();
    if (dx == 0 && dy == 0)
        return centre;
    const double t = std::min(dx == 0 ? 1e9 : kHalfWidth / std::abs(dx), dy == 0 ? 1e9 : kHalfHeight / std::abs(dy));
    return {centre.x() + dx * std::min(t, 1.0), centre.y() + dy * std::min(t, 1.0)};
}

} // namespace

MapNodeItem::MapNodeItem(LocationMapScene& scene, int number) : scene_(scene), number_(number)
{
    setFlags(ItemIsSelectable | ItemIsMovable | ItemSendsGeometryChanges);
    setZValue(1);
}

const MapNode& MapNodeItem::Node() const
{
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

    QPen pen(missing ? QColor(200, 0, 0) : QColor(40, 40, 40), selected ? 2.5 : 1);
    if (selected)
        pen.setColor(QColor(0, 70, 200));
    if (node.unreachable)
        pen.setStyle(Qt::DashLine);
    else if (node.possibly)
        pen.setStyle(Qt::DotLine);
    painter->setPen(pen);
    painter->setBrush(missing ? QColor(255, 215, 215) : LocationMapScene::ModuleColour(node.module));
    painter->drawRect(box);
    if (node.start) {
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
        const QPointF from(box.right(), 0), mark(box.right() + kDynamicReach - 8, 0);
        painter->drawLine(from, mark - QPointF(7, 0));
        painter->setPen(QColor(90, 90, 90));
        painter->setBrush(QColor(255, 255, 210));
        painter->drawEllipse(mark, 7, 7);
        if (zoom >= LocationMapScene::kNamesFromZoom) {
            painter->drawText(QRectF(mark.x() - 7, -7, 14, 14), Qt::AlignCenter, QStringLiteral("?"));
            if (!node.prefixes.isEmpty()) {
                QFont small = painter->font();
                if (small.pixelSize() > 0)
                    small.setPixelSize(std::max(1, small.pixelSize() * 4 / 5));
                else
                    small.setPointSizeF(small.pointSizeF() * 0.8);
                painter->setFont(small);
                const QString prefixes = node.prefixes.join(QStringLiteral(", ")) + QStringLiteral("…");
                const QRectF under(box.right() - 60, box.bottom() + 1, 60 + kDynamicReach, kPrefixDepth - 2);
                painter->drawText(under, Qt::AlignRight | Qt::AlignVCenter,
                                  QFontMetrics(small).elidedText(prefixes, Qt::ElideRight, int(under.width())));
            }
        }
    }
    if (zoom >= LocationMapScene::kNamesFromZoom) {
        painter->setPen(missing ? QColor(170, 0, 0) : QColor(0, 0, 0));
        const QRectF text = box.adjusted(6, 2, -6, -2);
        painter->drawText(text, Qt::AlignCenter,
                          painter->fontMetrics().elidedText(node.name, Qt::ElideRight, int(text.width())));
    }
}

QVariant MapNodeItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemPositionHasChanged)
        scene_.NodeMoved();
    return QGraphicsItem::itemChange(change, value);
}

void MapNodeItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    const bool dragged = event->button() == Qt::LeftButton && event->scenePos() != event->buttonDownScenePos(Qt::LeftButton);
    QGraphicsItem::mouseReleaseEvent(event);
    if (dragged)
        Q_EMIT scene_.nodeDragged(Node().name, pos());
}

MapEdgesItem::MapEdgesItem(LocationMapScene& scene) : scene_(scene)
{
    setFlag(ItemUsesExtendedStyleOption); // exposedRect: only the arrows in view are drawn
    setZValue(0);
}

void MapEdgesItem::Reshape()
{
    const LocationGraph& graph = scene_.Graph();
    const std::vector<MapNodeItem*>& items = scene_.NodeItems();
    lines_.assign(graph.edges.size(), QLineF());
    QRectF bounds;
    for (std::size_t e = 0; e < graph.edges.size(); ++e) {
        const MapEdge& edge = graph.edges[e];
        const QPointF a = items[std::size_t(edge.from)]->pos(), b = items[std::size_t(edge.to)]->pos();
        lines_[e] = QLineF(Border(a, b), Border(b, a));
        bounds |= QRectF(a, b).normalized();
    }
    prepareGeometryChange();
    bounds_ = bounds.adjusted(-20, -20, 20, 20);
    update();
}

void MapEdgesItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    const LocationGraph& graph = scene_.Graph();
    if (lines_.size() != graph.edges.size())
        return;
    const double zoom = QStyleOptionGraphicsItem::levelOfDetailFromTransform(painter->worldTransform());
    const int selected = scene_.SelectedNode();
    const QRectF exposed = option->exposedRect.adjusted(-10, -10, 10, 10);
    const bool heads = zoom >= 0.25;
    const bool labels = zoom >= LocationMapScene::kNamesFromZoom;
    // The faint arrows first, the strong ones (of the selected node) over them.
    for (const bool strong : {false, true}) {
        for (std::size_t e = 0; e < lines_.size(); ++e) {
            const MapEdge& edge = graph.edges[e];
            if (edge.from == edge.to || !scene_.IsShown(edge.from) || !scene_.IsShown(edge.to))
                continue;
            const bool mine = edge.from == selected || edge.to == selected;
            if (mine != strong)
                continue;
            const QLineF& line = lines_[e];
            if (!exposed.intersects(QRectF(line.p1(), line.p2()).normalized().adjusted(-1, -1, 1, 1)))
                continue;
            const bool missing = graph.nodes[std::size_t(edge.to)].kind == MapNode::Missing;
            QColor colour = missing ? QColor(210, 0, 0) : QColor(30, 30, 30);
            if (!strong && selected >= 0)
                colour.setAlpha(45);
            else if (!strong)
                colour.setAlpha(110);
            QPen pen(colour, strong ? 2 : 1, edge.kind == MapEdge::Proc ? Qt::DashLine : Qt::SolidLine);
            painter->setPen(pen);
            painter->drawLine(line);
            if (heads && line.length() > 1) {
                const QLineF back = QLineF(line.p2(), line.p1());
                const QLineF unit = back.unitVector();
                const QPointF d = unit.p2() - unit.p1();
                const QPointF n(-d.y(), d.x());
                const QPointF tip = line.p2();
                painter->setPen(Qt::NoPen);
                painter->setBrush(colour);
                painter->drawPolygon(QPolygonF{tip, tip + d * 9 + n * 4, tip + d * 9 - n * 4});
            }
            if (labels && edge.count > 1) {
                painter->setPen(colour);
                painter->drawText(line.center() + QPointF(4, -3), QString::number(edge.count));
            }
        }
    }
}

LocationMapScene::LocationMapScene(QObject* parent) : QGraphicsScene(parent)
{
    edges_ = new MapEdgesItem(*this);
    addItem(edges_);
    // A scene whose items move needs no index: a tree over thousands of them costs more to
    // keep than it saves.
    setItemIndexMethod(NoIndex);
    connect(this, &QGraphicsScene::selectionChanged, this, [this] { edges_->update(); });
}

LocationMapScene::~LocationMapScene()
{
    blockSignals(true);
    items_.clear();
    clear();
}

QColor LocationMapScene::ModuleColour(int module)
{
    static const QColor kColours[] = {{255, 244, 196}, {205, 232, 255}, {212, 245, 207}, {245, 215, 245},
                                      {255, 224, 196}, {220, 220, 255}, {200, 240, 235}, {240, 235, 215}};
    return kColours[std::size_t(module) % std::size(kColours)];
}

void LocationMapScene::SetMap(LocationGraph graph, const std::vector<QPointF>& centres, QStringList modules)
{
    settingMap_ = true;
    QHash<QString, MapNodeItem*> old;
    for (MapNodeItem* item : items_)
        old.insert(item->Node().name, item);
    graph_ = std::move(graph);
    modules_ = std::move(modules);
    std::vector<MapNodeItem*> items(graph_.nodes.size(), nullptr);
    for (std::size_t n = 0; n < graph_.nodes.size(); ++n) {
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
    for (MapNodeItem* gone : std::as_const(old))
        delete gone;
    items_ = std::move(items);
    if (shown_.size() != items_.size())
        shown_.clear();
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
    for (QGraphicsItem* item : selectedItems())
        if (auto* node = dynamic_cast<MapNodeItem*>(item))
            return node->Number();
    return -1;
}

void LocationMapScene::SelectNode(int node)
{
    clearSelection();
    if (node >= 0 && node < int(items_.size()))
        items_[std::size_t(node)]->setSelected(true);
}

void LocationMapScene::ShowOnly(std::vector<bool> shown)
{
    shown_ = std::move(shown);
    if (!shown_.empty() && shown_.size() != items_.size())
        shown_.clear();
    for (std::size_t n = 0; n < items_.size(); ++n)
        items_[n]->setVisible(IsShown(int(n)));
    edges_->update();
}

void LocationMapScene::NodeMoved()
{
    if (!settingMap_)
        edges_->Reshape();
}
