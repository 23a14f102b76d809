#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// A small reading of Lua 5.0 text that tells code from strings and comments, line by line, for
// the editor's brackets, indentation and folding. Strings are quoted ('…', "…", a backslash
// escaping the next character and a backslash at the line's end carrying the string on) or
// long ([[…]], nested [[ inside opening more levels); "--" starts a comment to the line's end
// and "--[[" a long one closed like a long string. A location line (":name" at the start of a
// line outside a long string) is no code either.

// Where a line starts: inside a long string or comment (how many levels open), or inside a
// quoted string carried over by a backslash.
struct LuaLineState {
    int longDepth = 0;      // open long brackets
    bool longComment = false; // the long bracket is a comment's
    char16_t quote = 0;     // the quote of a string carried over from the line before
    friend bool operator==(const LuaLineState&, const LuaLineState&) = default;
};

// The line with every character of a string, a comment or a location line replaced by a
// blank (the same length, so columns stay), and the state the next line starts in.
LuaLineState BlankNonCode(QStringView line, LuaLineState state, QString& code);

// Every line of a text so blanked, from the start of the text.
QStringList CodeLines(const QStringList& lines);

// Whether a line declares a location (":name" at its start).
bool IsLocationLine(QStringView line);
