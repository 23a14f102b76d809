#include "workspace/ProjectEntry.h"

#include "platform/TreeView.h"

#include <QHash>

int EnterWorkspace(Workspace& ws, TreeView& tree, project record)
{
    const int number = ws.NextProjectNumber();
    record.number = number;
    record.rootNode = tree.AddNode(record.title, picProject);
    record.mainNode = tree.AddChildNode(record.rootNode, kMainSection, picSection);
    record.modulesNode = tree.AddChildNode(record.rootNode, kModulesSection, picSection);
    record.contentNode = tree.AddChildNode(record.rootNode, kContentSection, picSection);
    ws.projects[ws.AddProjectRecord()] = std::move(record);
    ws.SetCurrentProject(number);
    ShowFiles(tree, ws, number);
    return number;
}

namespace {

QTreeWidgetItem* SectionOf(const project& p, FileFlag flag)
{
    switch (flag) {
    case FileFlag::Main:
        return p.mainNode;
    case FileFlag::Module:
        return p.modulesNode;
    case FileFlag::Media:
        break;
    }
    return p.contentNode;
}

// One section's nodes made the names. The store only appends and removes, so the nodes that
// stay are in the order of the names already: the others go, the new ones come in between.
void ShowSection(TreeView& tree, QTreeWidgetItem* section, const QStringList& names)
{
    QHash<QString, int> wanted;
    for (const QString& name : names)
        ++wanted[name];
    // From the back: of two nodes of one name, the first goes, as the store takes out the first.
    for (int i = section->childCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* node = section->child(i);
        if (int& left = wanted[node->text(0)]; left > 0)
            --left;
        else
            delete node;
    }
    for (int i = 0; i < names.size(); ++i) {
        if (i < section->childCount() && section->child(i)->text(0) == names[i])
            continue;
        QTreeWidgetItem* node = tree.AddChildNode(section, names[i], picFile);
        section->insertChild(i, section->takeChild(section->indexOfChild(node)));
    }
    while (section->childCount() > names.size())
        delete section->child(section->childCount() - 1);
}

} // namespace

void ShowFiles(TreeView& tree, const Workspace& ws, int number)
{
    const int index = ws.ProjectIndex(number);
    if (index < 0)
        return;
    const project& p = ws.projects[std::size_t(index)];
    const std::vector<ProjectItem>& files = ws.texts.Files(number);
    const int shown = p.mainNode->childCount() + p.modulesNode->childCount() + p.contentNode->childCount();
    // One change at a time reaches the tree: one node short is one file appended.
    if (!files.empty() && shown + 1 == int(files.size())) {
        tree.AddChildNode(SectionOf(p, files.back().flag), files.back().name, picFile);
        return;
    }
    for (const FileFlag flag : {FileFlag::Main, FileFlag::Module, FileFlag::Media})
        ShowSection(tree, SectionOf(p, flag), ws.texts.Names(number, flag));
}
