#pragma once

#include "platform/Prompter.h"

class IFrame;
class TForm2;

// Asks every child window open now to close, once each, in the frame's order; an editor with
// changed text asks its question first and Cancel keeps it open. True when all of them closed.
bool CloseAllChildren(IFrame& frame);

// The same for the child windows of one project (their Tag is its number).
bool CloseProjectWindows(IFrame& frame, int projectNumber);

// Before the frame closes: an editor whose text changed asks "Текст "%s" изменен. Сохранить?".
// Yes takes its text into its module text and marks its project modified; No leaves the edits
// to be dropped with the window; both clear the window's mark. Cancel changes nothing, so the
// window keeps its text and its mark. An unchanged editor asks nothing and answers Yes.
Answer ConfirmEditor(IFrame& frame, TForm2& editor);

// ConfirmEditor for every editor window in the frame's order. False when the user answered
// Cancel: the windows after it are not asked, and the frame must stay open.
bool ConfirmAllEditors(IFrame& frame);

// Working layout 1 or 2: every child window is made normal and placed as WorkingLayoutPlace says.
void ApplyWorkingLayout(IFrame& frame, int layout);

// Tiles the child windows that are not minimised over the child-window area (TilePlaces).
void TileChildren(IFrame& frame, bool horizontal);
