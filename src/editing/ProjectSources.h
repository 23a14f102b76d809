#pragma once

#include "editing/core/ReferenceIndex.h"

#include <QString>

#include <vector>

class EditorWindow;
class IFrame;

// A module of a project as it stands now: in its editor when one is open (with its edits),
// otherwise the workspace's stored text.
struct ProjectSource {
    ModuleSource source;
    EditorWindow* editor = nullptr; // the module's open editor, or none
};

// The project's main files and modules in order (the main files first), each with the lines
// it holds now; none for a number no project has.
std::vector<ProjectSource> ProjectSources(IFrame& frame, int projectNumber);
// The same for the current project.
std::vector<ProjectSource> CurrentProjectSources(IFrame& frame);

// The modules' sources alone, for indexing.
std::vector<ModuleSource> SourcesOf(const std::vector<ProjectSource>& modules);

// The editor's position (from 1, each line counting its CR LF) of a column of a line.
int EditorPosition(const QStringList& lines, int line, int column);
