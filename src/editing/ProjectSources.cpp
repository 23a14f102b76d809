#include "editing/ProjectSources.h"

#include "editing/EditorWindow.h"
#include "platform/CodeEditor.h"
#include "workspace/Frame.h"
#include "workspace/Workspace.h"

#include <QMdiSubWindow>
#include <QTreeWidgetItem>

std::vector<ProjectSource> CurrentProjectSources(IFrame& frame)
{
    Workspace& ws = frame.workspace();
    const project* current = ws.Current();
    std::vector<ProjectSource> modules;
    if (!current)
        return modules;
    const QList<QMdiSubWindow*> windows = frame.ChildWindows();
    for (QTreeWidgetItem* section : {current->mainNode, current->modulesNode}) {
        if (!section)
            continue;
        for (int i = 0; i < section->childCount(); ++i) {
            const QString name = section->child(i)->text(0);
            const int text = ws.TextIndex(name, ws.currentProject);
            if (text < 0)
                continue;
            ProjectSource module{{name, {}, section == current->mainNode}, text, nullptr};
            for (QMdiSubWindow* window : windows) {
                auto* editor = qobject_cast<EditorWindow*>(window);
                if (editor && editor->Tag == ws.currentProject && editor->Caption() == name
                    && editor->editor->Filled()) {
                    module.editor = editor;
                    break;
                }
            }
            module.source.lines = module.editor ? module.editor->editor->GetLines() : ws.texts[std::size_t(text)].lines;
            modules.push_back(std::move(module));
        }
    }
    return modules;
}

std::vector<ModuleSource> SourcesOf(const std::vector<ProjectSource>& modules)
{
    std::vector<ModuleSource> sources;
    sources.reserve(modules.size());
    for (const ProjectSource& module : modules)
        sources.push_back(module.source);
    return sources;
}

int EditorPosition(const QStringList& lines, int line, int column)
{
    int position = 1;
    for (int i = 0; i < line; ++i)
        position += int(lines.at(i).size()) + 2;
    return position + column;
}
