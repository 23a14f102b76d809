#pragma once

#include <QList>
#include <QString>

class CodeEditor;
class IFrame;
class LuaEditing;

// The folded places of each module, kept between sessions in the settings folder (folds.ini),
// a list of folded first lines per module file; never in the state file. A frame without a
// settings folder keeps none.

// Folds, once an editor's fold ranges are read, the places kept for a project's module.
void RestoreFolds(IFrame& frame, int project, const QString& module, LuaEditing& editor);
// Keeps the places folded in the module's editor now (none kept: its entry goes).
void KeepFolds(IFrame& frame, int project, const QString& module, const CodeEditor& editor);
