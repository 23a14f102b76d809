#pragma once

#include <QString>

class IFrame;
class ModuleOutline;
class QComboBox;
class QMdiSubWindow;
class CodeEditor;

// The parts of an editor window that the refresh and the jump work on.
struct OutlineWindow {
    QMdiSubWindow& window;
    QComboBox& functionList;
    CodeEditor& editor;
    ModuleOutline& outline; // the editor's module's, as of the last refresh
    QString caption;        // the module's name
    int tag = 0;            // the owning project's number
};

// The outline of an editor's text: made from the whole text when it has none yet or the text
// was replaced, else brought up to date from the lines edited since. True when its entries
// changed other than by line numbers.
bool UpdateOutline(ModuleOutline& outline, CodeEditor& editor);

// The refresh on Enter: the window's outline follows the lines edited since the last one, its
// function list is refilled only when an entry changed (its selection kept), and for a window
// of the current project the completion lists and keywords hold the names that the project's
// main files and modules declare now, in tree order.
void RefreshOutline(IFrame& frame, const OutlineWindow& window);

// The jump to the function-list entry selected in the window: after a refresh, the entry's line
// ends up near the top of the editor, which gets the focus.
void JumpToEntry(IFrame& frame, const OutlineWindow& window);
