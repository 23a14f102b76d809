#pragma once

#include <QString>
#include <QStringList>

class QTextStream;

// The command line's check of a project (ksalta-ide --check PROJECT.xml), free of widgets: no
// window opens and no display is needed.
//
// Reads the project file and its main files and modules from disk (ReadProjectFromDisk, as
// opening a project reads them), indexes them in the project tree's order (the main files
// first, then the modules, each in the project file's order) and writes every problem
// (FindProblems) to `out`, one line each, in that order, then by line:
//
//   FILE:LINE: ошибка|предупреждение|сведения: MESSAGE
//
// FILE is the module's path as reached from the working folder: the project file's folder as
// given on the command line (nothing for the working folder itself), then the module's name
// with its backslashes turned into this system's separators. LINE counts from 1, as a command
// line's file:line does (the editor's gutter counts from 0; the messages' own places, like
// "объявлена также в items.pua:40", count from 1 here too).
//
// What concerns the project file comes first, without a line ("PROJECT.xml: LEVEL: ..."): a
// main file or module that cannot be read (an error: the rest is still checked, as opening
// the project still opens the rest), an entry passed over for a name leading out of the folder
// (a warning), and names found on disk only by letter case (the open's own warning).
//
// An include() is checked against the disk: the file must be there, relative to the project's
// folder, found by letter case as opening a project finds its modules.
//
// The streams write what they are given; Qt's default (UTF-8) is what the command line wants.
// Returns 0 when no problem is an error, 1 when one is, and 2 when the project file cannot be
// read; then the reader's reason goes to `err` and nothing to `out`.
// With `spelling`, the rows of misspelt player text follow (SpellingCheck.h); they change
// nothing of the status, and why spelling is off, if it is, goes to `err`.
int CheckProject(const QString& projectFilePath, QTextStream& out, QTextStream& err, bool spelling = false);

// What CheckProject writes and returns, for callers that want it as data.
struct CheckResult {
    int status = 0;
    QStringList lines;
    QString error; // why the project cannot be read (status 2)
    QString spellingOff; // why the spelling rows are missing or partial
};
CheckResult CheckProjectLines(const QString& projectFilePath, bool spelling = false);
