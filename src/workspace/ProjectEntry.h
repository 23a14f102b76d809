#pragma once

#include "workspace/Workspace.h"

class QTreeWidgetItem;
class TreeView;

// Brings a project record into the workspace, the one way every project enters it (new,
// opened, restored): the record is appended with the number NextProjectNumber gives, its
// branch (root with the title, "Главный", "Модули", "Контент") is added last in the tree, and
// it becomes the current project. Returns its number.
int EnterWorkspace(Workspace& ws, TreeView& tree, project record);

// Adds a file node (main file, module or content) last under a section node of a project.
QTreeWidgetItem* AddFileNode(TreeView& tree, QTreeWidgetItem* section, const QString& name);
