#pragma once

// The frame's first activation and its close, the two ends of a working session.

#include <QString>

class IFrame;

// Where last.xml lives: on Windows beside the executable when that folder can be written, else,
// and on every other system, in the user's configuration folder of the program.
QString StateFilePath();

// The first activation: the state of `path` is restored (nothing for an empty path or a file
// not there yet), then, however the restore ended, `firstActivate` is cleared so that it never
// runs again and the splash goes. A restore that failed tells why in the status line.
void FirstActivation(IFrame& frame, const QString& path, bool& firstActivate);

// The close: the state is written to `path` first, the last write of it (a failed write is told
// and the close goes on), then every changed editor is asked about, all child windows close, and every modified
// project is offered for saving. False when the frame must stay open: Cancel at an editor's
// question (that editor keeps its text), Cancel at a project question, or a save that did not
// happen.
bool CloseSequence(IFrame& frame, const QString& path);
