/*
 * Keeps the records of the open projects and tracks which one is current. Projects are identified
 * by number, not by position, because removing a record shifts the indexes after it; ProjectIndex
 * turns a number into an index by a linear scan. The bold root node follows currentProject through
 * SetCurrentProject.
 */
#include "workspace/Workspace.h"

#include "platform/TreeView.h"

#include <algorithm>

bool Workspace::ProjectExists(int number) const
{
    return ProjectIndex(number) >= 0;
}

int Workspace::NextProjectNumber() const
{
    // Gaps are not refilled: with 1 and 3 open the next number is 4.
    int greatest = 0;
    for (const project& p : projects)
        greatest = std::max(greatest, p.number);
    return greatest + 1;
}

int Workspace::ProjectIndex(int number) const
{
    for (std::size_t i = 0; i < projects.size(); ++i)
        if (projects[i].number == number)
            return int(i);
    return -1;
}

int Workspace::ProjectIndexByTitle(const QString& title) const
{
    for (std::size_t i = 0; i < projects.size(); ++i)
        if (projects[i].title == title)
            return int(i);
    return -1;
}

int Workspace::AddProjectRecord()
{
    // Appending may move the whole vector, so pointers and references to records taken earlier are
    // no longer valid.
    projects.emplace_back();
    return int(projects.size()) - 1;
}

void Workspace::RemoveProjectRecord(int number)
{
    // currentProject is not adjusted here: after the current project is removed, Current() gives
    // null until SetCurrentProject is called.
    std::erase_if(projects, [number](const project& p) { return p.number == number; });
    texts.RemoveProject(number);
}

void Workspace::SetCurrentProject(int number)
{
    // The old project may already be removed, in which case there is no node to reset.
    if (const int old = ProjectIndex(currentProject); old >= 0)
        TreeView::SetNodeBold(projects[old].rootNode, false);
    currentProject = number;
    if (const int now = ProjectIndex(number); now >= 0) {
        TreeView::SetNodeBold(projects[now].rootNode, true);
        return;
    }
    // Recurses once at most, since the first record's number is always found: with 2 and 5 open,
    // asking for 3 makes 2 current.
    if (!projects.empty())
        SetCurrentProject(projects.front().number);
}

project* Workspace::Current()
{
    const int i = ProjectIndex(currentProject);
    return i >= 0 ? &projects[i] : nullptr;
}

QTreeWidgetItem* Workspace::FindSectionNode(const QString& name) const
{
    const int i = ProjectIndex(currentProject);
    if (i < 0)
        return nullptr;
    const project& p = projects[i];
    QTreeWidgetItem* found = nullptr;
    // No early exit, so the last match wins: in a project titled "Модули" that name gives the
    // section, not the root.
    for (QTreeWidgetItem* node : {p.rootNode, p.mainNode, p.modulesNode, p.contentNode})
        if (node && node->text(0) == name)
            found = node;
    return found;
}
