/*
 * Pairs each module's current lines with its open editor, or null. The lists keep the text store's
 * order and SourcesOf preserves it, so one number addresses the same module in both.
 */
#include "editing/ProjectSources.h"

#include "editing/EditorWindow.h"
#include "editing/Frame.h"
#include "workspace/Workspace.h"

std::vector<ProjectSource> ProjectSources(IFrame& frame, int projectNumber)
{
    const ModuleTexts& texts = frame.workspace().texts;
    std::vector<ProjectSource> modules;
    for (const TextName& text : texts.Texts(projectNumber)) {
        // The store's sources are the module's editors, which the rename changes in place.
        auto* editor = dynamic_cast<EditorWindow*>(texts.Source(projectNumber, text.name));
        modules.push_back({{text.name, texts.Lines(projectNumber, text.name), text.main}, editor});
    }
    return modules;
}

std::vector<ProjectSource> CurrentProjectSources(IFrame& frame)
{
    return ProjectSources(frame, frame.workspace().currentProject);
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
