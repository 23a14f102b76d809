#pragma once

#include "workspace/core/ModuleTexts.h"
#include "workspace/core/ProjectFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// A project being saved: which one, where its project file goes, and what of its record the
// project file holds.
struct SaveTarget {
    int project = 0;
    QString projectFile;  // the full path the project file goes to
    QString savedAs;      // the full path of its project file until now; empty when never saved
    QString dir;          // the project folder, ending with a separator
    QString title;
    QString author;
    QString created;
    std::vector<KeptEntry> kept;
    QByteArray declaration; // the XML declaration the project file was read with
};

// A file a save writes: where, its bytes, and the text it holds (none for the project file).
struct PlannedFile {
    QString path;
    QByteArray bytes;
    QString text;
};

// Why a save cannot happen, found before anything is written: the file and the reason.
struct SaveRefusal {
    QString path;
    QString reason;
};

// What a save of a project will do, worked out before it writes anything.
struct SavePlan {
    // The files whose bytes change, the project file last. A text is among them only when it
    // was changed in the IDE since its file was read or written, when it owns no file yet, when
    // its file is missing, or when the save goes to another folder; a file that holds its bytes
    // already is left out.
    std::vector<PlannedFile> files;
    // Where characters Windows-1251 lacks stand ("имя \"…\"", "\"main.pua\", строка 3"): they
    // would be written as "?".
    QStringList outside;
    // Files to be replaced that the project never read or wrote and that hold other bytes.
    QStringList inTheWay;
    // Files of the project to be replaced that changed on disk since it read or wrote them.
    QStringList changedOnDisk;
    // The folders to make, each before those inside it.
    QStringList folders;
    // The first reason the save cannot happen; then nothing else above need be asked about.
    std::optional<SaveRefusal> refusal;
};

// Whether the file a save would replace changed on disk since the project read or wrote it.
using ReplacedFileChanged = std::function<bool(const PlannedFile& file)>;

// Works out the save of a project's files and texts as the store holds them now. It writes
// nothing and asks nothing; it looks at the disk only for the files it may write (a text that is
// unchanged and owns its file costs one look whether that file is there), and reads back only
// those files. `changedOnDisk`, when given, is asked about each file of the project the save would
// replace.
SavePlan PlanSave(const ModuleTexts& texts, const SaveTarget& target, const ReplacedFileChanged& changedOnDisk = {});
