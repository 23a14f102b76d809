#pragma once

class IFrame;

// "Переименовать локацию" on the active editor of the current project: the location named at
// the caret (its declaration line, or a literal jump or mention) gets the name the user gives
// (the old one offered), after a preview of every line that changes and, apart, the lines to
// check by hand. Applied in every module of the project at once: an open editor takes its
// changes in one undo step and shows itself modified; another module's text changes in the
// workspace, marked unsaved; the project is marked modified. Nothing is written to disk. A
// refused name is said, and nothing changes.
void RenameLocation(IFrame& frame);
