#pragma once

#include "platform/Prompter.h"

class IFrame;
class EditorWindow;

// Asks every child window open now to close, once each, in the frame's order; an editor with
// changed text asks its question first and Cancel keeps it open. True when all of them closed.
bool CloseAllChildren(IFrame& frame);

// The same for the child windows of one project (their Tag is its number).
bool CloseProjectWindows(IFrame& frame, int projectNumber);

// Before the frame closes: the editor's question about its changed text (EditorWindow::ConfirmText).
Answer ConfirmEditor(EditorWindow& editor);

// ConfirmEditor for every editor window in the frame's order. False when the user answered
// Cancel: the windows after it are not asked, and the frame must stay open.
bool ConfirmAllEditors(IFrame& frame);

// Working layout 1 or 2: every child window is made normal and placed as WorkingLayoutPlace says.
void ApplyWorkingLayout(IFrame& frame, int layout);

// Tiles the child windows that are not minimised over the child-window area (TilePlaces).
void TileChildren(IFrame& frame, bool horizontal);
