#pragma once

#include <QString>
#include <QStringList>

class IFrame;

// The open dialog's filter and the save dialog's filter.
inline const QString kOpenFilter = QStringLiteral("Проект Ксалта|*.xml|Модуль|*.pua|Все файлы|*");
inline const QString kSaveFilter = QStringLiteral("Проект Ксалта|*.xml");

// The pairs of kOpenFilter, by the index the open dialog takes: each command opens it with the
// files it wants shown first.
enum class OpenFilter { Project = 0, Module = 1, AllFiles = 2 };

// Reads the project file at `path` into the workspace as a new current project, its main
// files and modules into texts and their names into the completion lists; with `openMain`
// the main file opens maximised. False, with the reason in `error` and the workspace as it
// was, when the project file cannot be read or it is no project file. Entries the open refuses
// (a name or a symbolic link leading out of the project's folder) and main files or modules
// that cannot be read (missing, no regular file, larger than 64 MiB) are not loaded but kept in
// the project's record, so that every save writes them back where they stood; the rest of the
// project opens. The user is told of them, and of names found under another letter case: at
// once, or, with `warnings`, through the texts added there for the caller to show. A save of
// the project that a kill cut off is finished (or undone) first; that is said in the status line,
// or, with `status`, put there for the caller's own status text.
bool LoadProject(IFrame& frame, const QString& path, bool openMain, QString* error = nullptr,
                 QStringList* warnings = nullptr, QString* status = nullptr);

// Saves the current project to `path`, or to a name asked for when `path` is empty, all or
// nothing: every file that changes is written and synced beside its target first, and only then
// do they replace the old files, the project file last. True when every file was written; a
// failed save has told the user which file failed and why (and, should a replacement fail, which
// files are new already), and every modified mark is still set.
bool SaveProjectAs(IFrame& frame, const QString& path);

// Asks "Сохранить проект "%s"?" about a modified project and saves it on Yes. True when the
// project may go: not modified, No, or saved; false on Cancel or a save that did not happen.
bool OfferToSaveProject(IFrame& frame, int number);

// "Открыть": asks for a project file and opens it with its main file, or tells why it cannot.
void OpenProjectCommand(IFrame& frame);
// Opens the project file at `path` with its main file as "Открыть" does, or tells why it cannot.
void OpenProjectFile(IFrame& frame, const QString& path);

// "Сохранить" (under the project's file, asking for one only when it has none) and, with
// `askName`, "Сохранить как"; "Сохранено" shows when the project file was written.
bool SaveProjectCommand(IFrame& frame, bool askName);

// "Закрыть": closes the current project's windows, offers a modified project for saving and
// takes the project out of the workspace. False when an answer kept it open.
bool CloseProjectCommand(IFrame& frame);
