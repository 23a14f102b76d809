#pragma once

#include <QRect>
#include <QString>

class IFrame;
class EditorWindow;

// The editor window of a module: the first child window whose caption is the name and, for a
// project number of 0 or more, whose Tag is that number, brought to the front. None matching,
// a new window is made when `create` is set, with a completion popup on its editor, at `place`
// when one is given (placed before it is first shown, so that it is laid out once). Returns
// none when nothing matched and nothing was made.
EditorWindow* FindEditor(IFrame& frame, const QString& name, int projectNumber, bool create, const QRect& place = {});

// Opens a module of the project with that number in its window (made when needed), fills a
// never-filled editor with the module's text and attaches it to the store as the text's source
// (showing the unsaved mark when the text differs from its file), and makes it the project's
// active module; the function list is built anew from the editor's text, keeping its selected
// entry. A name the project lacks opens nothing. A window made for it comes at `place` when
// one is given. Returns the module's window, or none when nothing opened.
EditorWindow* OpenModule(IFrame& frame, int projectNumber, const QString& name, const QRect& place = {});
