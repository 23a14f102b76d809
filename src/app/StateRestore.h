#pragma once

// The frame's side of the state file: what it records of the workspace and the child windows,
// and how it brings them back.

#include "state/core/StateFile.h"

#include <QString>

class IFrame;

// The open projects with their branches' expanded nodes, the child windows in the frame's
// order with their places, states and carets, and the frame's line.
SavedState CollectState(IFrame& frame);

// Writes the state file at `path` (its folder made when missing) through the whole-file write
// (WriteFileWhole), so that a failed write leaves the former file whole; Exception naming the
// file and the reason. The frame also writes it a few seconds after the working state changes
// (MainFrame::NoteStateChange), on a thread of its own, through the same write.
void SaveState(IFrame& frame, const QString& path);

// Brings back the state of the file at `path`: each project whose file still exists under its
// saved number (a fresh one when another project has taken it) with its expanded nodes, the
// windows of the open projects at their places, the frame's geometry, the tree width, the
// interpreter setting and the active window, whose project becomes current. A required value
// that is missing or no number ends the restore there, keeping what was restored; that and every
// project that could not be read are named in the status line. A project comes back without the
// main files and modules that cannot be read (kept in it, and given no editor); once everything
// is back, one message names them with their reasons. A file that cannot be read or is no state
// document raises Exception. Windows whose place cannot be seen come back inside the
// child-window area, and a frame off every screen comes back onto the first one.
void LoadState(IFrame& frame, const QString& path);
