/*
 * Writes a location graph as DOT text for Graphviz, and map positions as tab-separated text that
 * can be read back. In the DOT text a node's identifier is "n" and its index in the graph, which
 * edges use too, so location names appear only in labels. MapPositionsBytes and ReadMapPositions
 * share a header and a line layout of x, y and name, and must change together.
 */
#include "editing/core/MapExport.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

QString DotString(const QString& text)
{
    QString quoted = text;
    // Backslashes are doubled first; in the other order, the one put before a quote would be
    // doubled as well and the quote would end the string.
    quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

const QByteArray kPositionsHeader = QByteArrayLiteral("ksalta-map 1");

} // namespace

QByteArray MapDot(const LocationGraph& graph, const QString& title)
{
    QStringList lines;
    lines << QStringLiteral("digraph %1 {").arg(DotString(title));
    lines << QStringLiteral("  node [shape=box];");
    for (std::size_t n = 0; n < graph.nodes.size(); ++n) {
        const MapNode& node = graph.nodes[n];
        QStringList attributes;
        attributes << QStringLiteral("label=%1").arg(
            DotString(node.declarations > 1 ? node.name + QStringLiteral(" (!)") : node.name));
        if (node.kind == MapNode::Missing)
            attributes << QStringLiteral("color=red") << QStringLiteral("fontcolor=red");
        if (node.start)
            attributes << QStringLiteral("peripheries=2");
        // A node gets one style at most, and unreachable wins over possibly.
        if (node.unreachable)
            attributes << QStringLiteral("style=dashed");
        else if (node.possibly)
            attributes << QStringLiteral("style=dotted");
        // Held to Location nodes, so grey is not added beside the red of a Missing one.
        if (node.kind == MapNode::Location && node.deadEnd)
            attributes << QStringLiteral("color=grey");
        // The attributes are filled in last, so a "%1" inside a name is not taken for a
        // placeholder.
        lines << QStringLiteral("  n%1 [%2];").arg(n).arg(attributes.join(QStringLiteral(", ")));
    }
    for (const MapEdge& edge : graph.edges) {
        QStringList attributes;
        if (edge.kind == MapEdge::Proc)
            attributes << QStringLiteral("style=dashed");
        if (edge.count > 1)
            attributes << QStringLiteral("label=\"%1\"").arg(edge.count);
        if (graph.nodes[std::size_t(edge.to)].kind == MapNode::Missing)
            attributes << QStringLiteral("color=red");
        lines << QStringLiteral("  n%1 -> n%2%3;")
                     .arg(edge.from)
                     .arg(edge.to)
                     .arg(attributes.isEmpty() ? QString() : QStringLiteral(" [%1]").arg(attributes.join(QStringLiteral(", "))));
    }
    for (std::size_t n = 0; n < graph.nodes.size(); ++n) {
        const MapNode& node = graph.nodes[n];
        if (node.dynamicJumps == 0)
            continue;
        const QString label = node.prefixes.isEmpty() ? QStringLiteral("?")
                                                      : QStringLiteral("? ") + node.prefixes.join(QStringLiteral(", "));
        lines << QStringLiteral("  d%1 [label=%2, shape=plaintext];").arg(n).arg(DotString(label));
        lines << QStringLiteral("  n%1 -> d%1 [style=dotted];").arg(n);
    }
    lines << QStringLiteral("}");
    return (lines.join(u'\n') + u'\n').toUtf8();
}

QByteArray MapPositionsBytes(const QHash<QString, QPointF>& positions)
{
    QStringList names = positions.keys();
    std::sort(names.begin(), names.end()); // the same file for the same positions
    QByteArray bytes = kPositionsHeader + '\n';
    for (const QString& name : names) {
        const QPointF at = positions.value(name);
        // Ten significant digits are kept: 1234.56789012 is written as 1234.56789. The name goes
        // last, so a tab in it is not read as a separator.
        bytes += QByteArray::number(at.x(), 'g', 10) + '\t' + QByteArray::number(at.y(), 'g', 10) + '\t'
               + name.toUtf8() + '\n';
    }
    return bytes;
}

QHash<QString, QPointF> ReadMapPositions(const QByteArray& bytes)
{
    QHash<QString, QPointF> positions;
    QList<QByteArray> lines = bytes.split('\n');
    if (lines.isEmpty() || lines.front().trimmed() != kPositionsHeader)
        return positions;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        const qsizetype first = line.indexOf('\t');
        const qsizetype second = first < 0 ? -1 : line.indexOf('\t', first + 1);
        // Skips lines with fewer than two tabs or an empty name, among them the empty piece after
        // the final line break.
        if (second < 0 || second + 1 >= line.size())
            continue;
        bool okX = false, okY = false;
        const double x = line.left(first).toDouble(&okX);
        const double y = line.mid(first + 1, second - first - 1).toDouble(&okY);
        if (okX && okY && std::isfinite(x) && std::isfinite(y))
            positions.insert(QString::fromUtf8(line.mid(second + 1)), QPointF(x, y));
    }
    return positions;
}
