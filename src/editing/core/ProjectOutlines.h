#pragma once

#include "editing/core/OutlineScan.h"

#include <QString>

#include <map>
#include <utility>
#include <vector>

class ModuleOutline;
class ModuleTexts;
class NameLists;

// The current project's names in the completion lists and the keywords, kept from each module's
// outline: a module's entries are scanned again only when its text changed, and the lists are
// built again only when some module's names did, so that a refresh after an edit that declares
// nothing costs a look at each module's revision.
class ProjectOutlines {
public:
    // Brings the lists to the names of the project's main files and modules in order: the
    // module `ownName` from `own` (an open editor's outline, current now), each other one from
    // its text now (the stored bytes, or the attached source's lines). The lists start again
    // from their design-time contents when a module's names changed, the modules did, or
    // anything else changed the lists since the last call.
    void Apply(NameLists& names, const ModuleTexts& texts, int project, const QString& ownName,
               const ModuleOutline* own);

private:
    struct Kept {
        bool known = false;
        quint64 revision = 0;              // of the text scanned
        quint64 stamp = 0;                 // of the editor's outline taken, or 0
        std::vector<OutlineEntry> entries; // their lines not kept current
    };
    std::map<std::pair<int, QString>, Kept> kept_;
    // What the lists were last built from, and the lists' change count just after.
    struct Built {
        int project = -1;
        QStringList modules;
        quint64 namesChanges = 0;
    } built_;
};

// Adds the names of the entries to the lists: a completion row each and the keywords, merged.
void AddOutlineNames(NameLists& names, const std::vector<OutlineEntry>& entries);
