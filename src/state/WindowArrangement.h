#pragma once

class IFrame;

// Asks every child window open now to close, once each, in the frame's order; an editor with
// changed text asks its question first and Cancel keeps it open. True when all of them closed.
bool CloseAllChildren(IFrame& frame);

// The same for the child windows of one project (their Tag is its number).
bool CloseProjectWindows(IFrame& frame, int projectNumber);
