#pragma once

#include <QString>

class IFrame;
class EditorWindow;

// The editor's commands over the reference index: go to a declaration, and who leads to a
// location. They read the index brought up to date with the text under the caret.

// On a literal target or a location line: opens the module that declares that location at its
// line; on a function's name: the function's. The status line says when there is nothing
// there to go to or no such declaration. Returns whether it went.
bool GoToDeclaration(IFrame& frame, EditorWindow& window);

// On a location line, a jump or a mention: lists every use of that location (UseText, lines
// as the gutter numbers them) in the uses window, each opening its place. Returns whether a
// location was under the caret.
bool ShowUses(IFrame& frame, EditorWindow& window);

// The uses window's caption: the location's name and how many uses lead to it.
QString UsesCaption(const QString& name, int count);
