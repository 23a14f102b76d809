#pragma once

#include "workspace/core/ProjectFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

// What the IDE keeps of unsaved work so that a crash does not lose it: one file per changed
// main file or module (its whole text) and one per changed project (its values and files).
// Each names its project by the project file (or, never saved, by its folder, title and number), so
// the texts of two projects never meet whatever their modules are called.

// One recovery file's content.
struct RecoveryRecord {
    enum class Kind { Module, Project };
    Kind kind = Kind::Module;
    QString projectFile;  // the project file; empty for a project never saved
    QString folder;       // the project folder, ending with a separator
    QString title;
    int number = 0;       // the project's number among the open ones: never-saved projects in one
                          // folder may share their title (every new one of a day has the same)
    QString author;       // a project's record only
    QString created;      // a project's record only
    std::vector<ProjectFileEntry> files; // a project's record only, in the tree's order
    QString module;       // a module's record only: its name as the tree shows it
    QByteArray text;      // a module's record only: its text in UTF-8, lines ending CR LF
    bool operator==(const RecoveryRecord&) const = default;
};

// The key that names a record's project: its project file, or for a project never saved its
// folder, title and number.
QString RecoveryProjectKey(const RecoveryRecord& record);

// The file name a record is kept under: the same for a later record of the same module (or
// project), different for any other module and for the same module name in another project.
// Only letters, digits, "-" and "." so that any file system holds it.
QString RecoveryFileName(const RecoveryRecord& record);

// Whether a file name is one that RecoveryFileName gives (temporaries and other files are not).
bool IsRecoveryFileName(const QString& name);

// A record's bytes: a header of one value a line (percent-encoded, so any name fits) and then
// the text, whose length the header states, so that a cut file is recognised.
QByteArray RecoveryBytes(const RecoveryRecord& record);

// The record of a recovery file's bytes, or none with the reason when they are no recovery
// file of this program, come from a newer one, or were cut.
std::optional<RecoveryRecord> ReadRecovery(QByteArrayView bytes, QString* error);
