#pragma once

#include "editing/core/LocationGraph.h"

#include <QByteArray>
#include <QHash>
#include <QPointF>
#include <QString>

// The location map written out: as Graphviz DOT for those who lay it out themselves, and the
// positions the author dragged nodes to, which the IDE keeps in a file of its own per project
// (never in a module or the project file).

// The graph as a DOT digraph named `title` (UTF-8): a box per location labelled with its name
// (the start with a double border, an unreachable one dashed, one reached only through
// dynamic jumps dotted, a dead end grey, one declared twice with "(!)"), a red one per
// missing name; btn and btnl arrows solid, proc arrows dashed, a count as the label when
// several jumps share one; each location's dynamic jumps a dotted arrow to a "?" of its own,
// with their literal prefixes.
QByteArray MapDot(const LocationGraph& graph, const QString& title);

// The positions file: a first line "ksalta-map 1", then one line a dragged node, "x<TAB>y<TAB>name",
// UTF-8, LF.
QByteArray MapPositionsBytes(const QHash<QString, QPointF>& positions);
// The positions a file holds; lines that cannot be read are skipped, and a file of another
// form gives none.
QHash<QString, QPointF> ReadMapPositions(const QByteArray& bytes);
