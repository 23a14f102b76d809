#pragma once

#include "editing/core/LuaLexer.h"

#include <QString>
#include <QStringList>
#include <QStringView>

// The code of Lua 5.0 text told from its strings, comments and location lines, line by line,
// for the editor's brackets, indentation and folding; the lexical rules are LuaLexer.h's, read
// by its LuaLineReader (a backslash at a line's end carries a quoted string on; a location line
// is ":name" met outside a long string).

// The line with every character of a string, a comment or a location line replaced by a
// blank (the same length, so columns stay), and the state the next line starts in.
LuaLineState BlankNonCode(QStringView line, LuaLineState state, QString& code);

// Every line of a text so blanked, from the start of the text.
QStringList CodeLines(const QStringList& lines);
