#pragma once

#include <QString>
#include <QStringList>

class NameLists;
class QTreeWidgetItem;
class EditorWindow;

// Scans a module's lines for its locations and functions. Their names join the completion
// lists and the keywords; with a structure-tree node, their entries replace the node's
// children (the tree sorted by text); with an editor window, they are appended to its
// function list, and the entry captioned `select` (letter case ignored) is selected when
// there is one. A line the tokenizer cannot read is skipped.
void BuildOutline(NameLists& names, const QStringList& lines, QTreeWidgetItem* node = nullptr,
                  EditorWindow* window = nullptr, const QString& select = QString());
