#pragma once

#include <QString>

class IFrame;

// Reads the project file at `path` into the workspace as a new current project, its main
// files and modules into texts and their names into the completion lists; with `openMain`
// the main file opens maximised. False, with the reason in `error` and the workspace as it
// was, when the file cannot be read or is no project file.
bool LoadProject(IFrame& frame, const QString& path, bool openMain, QString* error = nullptr);

// Saves the current project to `path`, or to a name asked for when `path` is empty. True when
// the project file was written; a failed write has told the user and keeps every mark set.
bool SaveProjectAs(IFrame& frame, const QString& path);
