#pragma once

#include "editing/core/ReferenceIndex.h"

#include <QString>
#include <QStringList>

#include <vector>

// The spelling rows of the command line's check (ksalta-ide --check --spelling PROJECT.xml).

struct SpellingRows {
    QStringList rows;
    QString off; // why spelling is off or partly off (a dictionary missing); empty when not
};

// One row per misspelt word of the player text, module by module in the index's order, then by
// line and column: "FILE:LINE: орфография: «слово»", FILE as `shownFolder` and the module's
// name give it, LINE from 1. The project's locations and variables and the words of its
// dictionary (ProjectDictionary.h, in `projectFolder`) are right. Loads the dictionaries here.
SpellingRows SpellingCheckRows(const ReferenceIndex& index, const std::vector<ModuleSource>& modules,
                               const QString& projectFolder, const QString& shownFolder);
