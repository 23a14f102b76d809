#pragma once

#include <QString>
#include <QStringList>

#include <vector>

struct OutlineEntry;

class NameLists;
class QComboBox;
class QTreeWidgetItem;

// Scans a module's lines and puts its locations and functions where they are shown: the
// completion lists and the keywords always; a structure-tree node's children, replaced, with
// the tree sorted by text; an editor's function list, appended to, selecting the entry
// captioned `select` (letter case ignored) when there is one and keeping the selection
// otherwise. Without name lists (a window of a project that is not current) only the node and
// the list are filled. A line the tokenizer cannot read is skipped.
void ApplyOutline(NameLists* names, const QStringList& lines, QTreeWidgetItem* node, QComboBox* functionList,
                  const QString& select);

// Appends the entries to an editor's function list as ApplyOutline does.
void AppendToFunctionList(QComboBox& list, const std::vector<OutlineEntry>& entries, const QString& select);

// The picture of a function-list item: picFunction or picRoom.
int FunctionListPicture(const QComboBox& list, int index);
