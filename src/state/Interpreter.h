#pragma once

#include <QString>
#include <QStringList>


// The program and arguments that the interpreter pattern gives for a main file, or the reason
// it gives none (then `error` is set and nothing may be started).
struct InterpreterCommand {
    QString program;
    QStringList arguments;
    QString error;
};

// Splits the pattern into words at blanks outside double quotes (a quoted run keeps its blanks,
// and "" inside it stands for one quote), then replaces in each word the first %s by the main
// file's path and a second %s by nothing; %% gives a percent sign. A word left empty that had
// no quotes is dropped, so a path with blanks, quotes or ";" is always one argument. A third
// %s, any other % form and an unclosed quote are refused, as is a pattern with no program.
InterpreterCommand InterpreterCommandFor(const QString& pattern, const QString& mainFile);
