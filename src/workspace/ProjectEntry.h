#pragma once

#include "workspace/Workspace.h"

class QTreeWidgetItem;
class TreeView;

// Brings a project record into the workspace, the one way every project enters it (new,
// opened, restored): the record is appended with the number NextProjectNumber gives, its
// branch (root with the title, "Главный", "Модули", "Контент") is added last in the tree, and
// it becomes the current project, its sections showing the files it has in the store already.
// Returns its number.
int EnterWorkspace(Workspace& ws, TreeView& tree, project record);

// Makes the file nodes of the project's sections what the store says its files are, in order:
// the tree is a view of the store, and follows it after each change (ModuleTexts::FilesChanged).
// The node of a file that stays keeps its children and expanded state; a project without a record
// (not entered yet, or closed) is left alone. Appending one file, as loading does, costs no walk
// over the others.
void ShowFiles(TreeView& tree, const Workspace& ws, int number);
