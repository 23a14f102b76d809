#pragma once

#include "platform/core/FileWrite.h"
#include "workspace/core/CaseMatch.h"
#include "workspace/core/ProjectFile.h"
#include "workspace/core/StoredText.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// A project file read from disk with all its texts, before anything enters a workspace: what
// opening a project reads, and what a check from the command line reads.
struct ProjectOnDisk {
    ProjectFileContent content;     // the entries read, in the project file's order
    std::vector<StoredText> texts;  // one per main or module entry read, in order, as the disk holds it
    std::vector<DiskMatch> matches; // where each entry read lies on disk
    QStringList passedOver;         // entries refused for their names, each "\"name\" (reason)"
    std::vector<KeptEntry> unread;  // entries refused or whose files cannot be read, kept in the project file
    QStringList unreadReasons;      // each of them as "\"name\" (reason)"
    InterruptedSave interrupted;    // a save of the project cut off before, finished or only found
};

// What a read does about a save of the project that was cut off (FinishInterruptedSave).
enum class CutOffSave {
    Finish, // opening: the save is finished (or undone) before the files are read
    Report, // a check: nothing is written; the files are read as they are
};

// Reads the project file at `path` (in `folder`, which ends with a separator) through the XML
// reader and ReadProjectElement, then each main file and module through MatchOnDisk and
// ReadTextFile. A name leading out of the folder (NameProblem) is passed over, and a file that
// cannot be read, or whose name fits several files, costs the project that file only: both stay
// in `unread`, in their places among their kinds, for the project file to keep. None,
// with the reason in `error`, when the project file itself cannot be read or holds no element.
// A save of the project that a kill cut off is dealt with first, as `cutOff` says.
std::optional<ProjectOnDisk> ReadProjectFromDisk(const QString& path, const QString& folder, QString* error,
                                                 CutOffSave cutOff = CutOffSave::Report);

// What a read's InterruptedSave tells the user, in Russian; empty when there was none.
QString InterruptedSaveText(const InterruptedSave& save, CutOffSave cutOff);
