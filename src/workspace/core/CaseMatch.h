#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// Names that differ from their files only in letter case. Windows ignores letter case, so a
// project written there may name "Items.pua" for the file "items.pua", or "Lib\Util.pua" for
// "lib/util.pua". Where the file system distinguishes case, each part of such a name (every
// folder along it, then the file) that has no exact match takes the one entry of its folder
// that matches it without regard to case; the project keeps the name as it was written.
// Where two or more entries match so, nothing is guessed. On Windows nothing changes.
//
// Letters that fold are the Latin A-Z and the Cyrillic letters of Windows-1251 (А-Я, Ё, and
// Ђ Ѓ Є Ѕ І Ї Ј Љ Њ Ћ Ќ Ў Џ Ґ), the code page every project name is written in; nothing else
// folds (no µ to μ, no Kelvin sign to k, no other script), so a name never takes a file whose
// name Windows-1251 cannot hold.

// Where a project's file is on disk.
struct DiskMatch {
    // The name as the project writes it.
    QString name;
    // The file's path: its folder's entries where they were found by case, the name's own parts
    // after the first that has no entry (where a save makes it). The plain FileSystemPath when
    // nothing was folded, and on ambiguity.
    QString path;
    // The name with each part spelled as on disk, its separators as written ("lib\util.pua").
    QString diskName;
    // Whether some part was found only without regard to case.
    bool folded = false;
    // Whether every part was found: `path` names an existing entry.
    bool found = false;
    // Two or more entries matched a part without regard to case and none exactly: the names
    // they would give (written like diskName, in code order). Empty otherwise.
    QStringList candidates;
    // Whether the ambiguous part is a folder along the name rather than the file.
    bool ambiguousFolder = false;

    bool ambiguous() const { return !candidates.isEmpty(); }
};

// The file a project names inside `folder` (ending with a separator); backslashes in the name
// separate folders, as in FileSystemPath. A part with an exact entry takes it (whatever its
// kind; there is no search through other spellings); a part without one takes the single
// folder (for a part along the way) or non-folder (for the last part) whose name matches
// without regard to case. Parts "", "." and ".." are kept as written.
DiskMatch MatchOnDisk(const QString& folder, const QString& name);

// The same for a path of this system (a project file's path in the state file): absolute or
// relative to the working folder, "/" alone separating folders.
DiskMatch MatchPathOnDisk(const QString& path);

// Whether two names are the same but for the case of the letters that fold.
bool SameNameIgnoringCase(const QString& a, const QString& b);

// The reason an ambiguous name cannot be read or written, for the "не открыт: %1" and "не
// удалось записать файл %1: %2" messages: имя "Items.pua" подходит к нескольким файлам:
// "ITEMS.pua", "items.pua".
QString AmbiguityReason(const DiskMatch& match);

// The one warning after an open that found names by case: В проекте "…" имена отличаются от
// файлов на диске только регистром букв; взяты файлы с диска: "Items.pua" (на диске
// "items.pua"), … Empty when none of `matches` was folded and found.
QString CaseWarning(const QString& projectFile, const std::vector<DiskMatch>& matches);
