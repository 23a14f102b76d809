#pragma once

#include <QString>
#include <QStringList>

class NameLists;
class QComboBox;
class QTreeWidgetItem;

// Scans a module's lines and puts its locations and functions where they are shown: the
// completion lists and the keywords always; a structure-tree node's children, replaced, with
// the tree sorted by text; an editor's function list, appended to, selecting the entry
// captioned `select` (letter case ignored) when there is one and keeping the selection
// otherwise. A line the tokenizer cannot read is skipped.
void ApplyOutline(NameLists& names, const QStringList& lines, QTreeWidgetItem* node, QComboBox* functionList,
                  const QString& select);

// The item data role that holds a function-list item's picture: 0 function, 1 location.
inline constexpr int kFunctionListPictureRole = 0x0100; // Qt::UserRole, FunctionListModel::PictureRole

// The picture of a function-list item: 0 function, 1 location.
int FunctionListPicture(const QComboBox& list, int index);
