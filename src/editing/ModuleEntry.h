#pragma once

#include "workspace/core/ProjectFile.h"
#include "workspace/core/StoredText.h"

#include <QString>

class IFrame;
struct project;

// Adds a main file's or module's text to a project, the one way every caller does it (new
// project, "Создать", "Добавить", the project loader, the tests): the text in the workspace's
// store, its node last under the section of its kind in the project's branch, and its locations'
// and functions' names in the completion lists and keywords. `ownsFile`: the text was read from,
// or copied into, the file of that name in the project folder, so that a save may replace it.
void AddModuleText(IFrame& frame, const project& owner, FileFlag flag, const QString& name, StoredText text,
                   bool ownsFile);
