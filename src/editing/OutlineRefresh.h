#pragma once

#include <QString>

class IFrame;
class QComboBox;
class QMdiSubWindow;
class CodeEditor;

// The parts of an editor window that the refresh and the jump work on.
struct OutlineWindow {
    QMdiSubWindow& window;
    QComboBox& functionList;
    CodeEditor& editor;
    QString caption; // the module's name
    int tag = 0;     // the owning project's number
};

// The refresh on Enter: hands the window's text to the workspace, puts the design-time
// completion rows and keywords back, and rescans every main file and module of the current
// project in tree order, so that the lists hold only the names the project declares now. The
// window's function list is refilled from its own module with its selection kept.
void RefreshOutline(IFrame& frame, const OutlineWindow& window);

// The jump to the function-list entry selected in the window: the entry's line, looked up in
// the workspace's copy of the module, ends up near the top of the editor, which gets the focus.
void JumpToEntry(IFrame& frame, const OutlineWindow& window);
