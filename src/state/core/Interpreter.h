#pragma once

#include <QString>
#include <QStringList>

#include <optional>


// The program and arguments that the interpreter pattern gives for a main file, or the reason
// it gives none (then `error` is set and nothing may be started).
struct InterpreterCommand {
    QString program;
    QStringList arguments;
    QString error;
};

// A pattern that as a whole, without blanks at its ends, is the absolute path of an existing
// file is that program, blanks and all, with the main file's path as its only argument.
// Any other pattern is split into words at blanks outside double quotes (a quoted run keeps
// its blanks, and "" inside it stands for one quote), then in each word the first %s is
// replaced by the main file's path and a second %s by nothing; %% gives a percent sign. A word
// left empty that had no quotes is dropped, so a path with blanks, quotes or ";" is always one
// argument. A pattern without %s gets the main file's path as its last argument. A third %s,
// any other % form and an unclosed quote are refused, as is a pattern with no program.
InterpreterCommand InterpreterCommandFor(const QString& pattern, const QString& mainFile);

// What "Путь к интерпретатору" asks, with an example of a pattern for this system.
QString InterpreterPrompt();

// The command as the "Вывод" page shows it: the program and each argument, those holding blanks
// or quotes between double quotes (a quote inside doubled).
QString CommandLineText(const QString& program, const QStringList& arguments);

// A place in a script that a line of the interpreter's output names, as Lua writes its errors
// ("main.pua:12: ...", "lua: lib/util.pua:3: ...", "[string \"...\"]" names no file): the file
// as written and its line, counted from 1.
struct OutputPlace {
    QString file;
    int line = 0;
    bool operator==(const OutputPlace&) const = default;
};

// The first `file:line:` of the line whose file has an extension, or none; the file is what
// stands after the last blank before it (the tail of a path with blanks).
std::optional<OutputPlace> PlaceInOutputLine(const QString& line);
