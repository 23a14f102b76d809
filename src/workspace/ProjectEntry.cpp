/*
 * Builds the project's branch in the tree first, then moves the finished record with its node
 * pointers into the workspace, so that a stored record has its nodes.
 */
#include "workspace/ProjectEntry.h"

#include "platform/TreeView.h"

int EnterWorkspace(Workspace& ws, TreeView& tree, project record)
{
    const int number = ws.NextProjectNumber();
    record.number = number;
    record.rootNode = tree.AddNode(record.title, picProject);
    record.mainNode = tree.AddChildNode(record.rootNode, kMainSection, picSection);
    record.modulesNode = tree.AddChildNode(record.rootNode, kModulesSection, picSection);
    record.contentNode = tree.AddChildNode(record.rootNode, kContentSection, picSection);
    ws.projects[ws.AddProjectRecord()] = std::move(record);
    // The current project is set by number, not by list index, once its record is stored.
    ws.SetCurrentProject(number);
    return number;
}

QTreeWidgetItem* AddFileNode(TreeView& tree, QTreeWidgetItem* section, const QString& name)
{
    return tree.AddChildNode(section, name, picFile);
}
