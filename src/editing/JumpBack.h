#pragma once

#include "editing/core/JumpHistory.h"

#include <optional>

class IFrame;

// The places jumps leave, for going back and forward across modules (GoBack and GoForward in
// PlaceListWindow.h open them). The frame keeps the history (IFrame::jumpHistory); a frame
// without one remembers nothing.

// The caret's place in the editor active last (the one a list or the structure window was
// opened over), or none when no editor is open.
std::optional<JumpPlace> LastEditorPlace(IFrame& frame);

// A jump is about to leave the editor active last: its caret's place is remembered.
void NoteJumpFrom(IFrame& frame);
