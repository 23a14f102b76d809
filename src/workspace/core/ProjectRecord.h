#pragma once

#include "workspace/core/ProjectFile.h"

#include <QByteArray>
#include <QString>
#include <vector>

// What the workspace knows of one open project besides its files and texts.
struct ProjectRecord {
    bool modified = false;  // changes its project file does not hold yet
    int number = 0;         // unique among the open projects; tags texts and windows
    QString dir;            // the project folder, always ending with a separator
    QString node;           // module last opened or activated in an editor; empty for none
    QString filename;       // the project file; empty until first saved
    QString title;
    QString author;
    QString created;
    // Entries of the project file that were not loaded (modules that could not be read): every
    // save writes them back.
    std::vector<KeptEntry> keptEntries;
    // The XML declaration the project file was read with, written back as it was.
    QByteArray declaration;
};
