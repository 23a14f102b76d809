/*
 * Turns the caret of the first child window holding a source editor into a jump history entry.
 */
#include "editing/JumpBack.h"

#include "platform/ChildWindow.h"
#include "platform/CodeEditor.h"
#include "editing/Frame.h"

#include <QMdiSubWindow>

std::optional<JumpPlace> LastEditorPlace(IFrame& frame)
{
    // An editor window is the child window that holds a source editor.
    for (QMdiSubWindow* child : frame.ChildWindows())
        if (const auto* editor = child->findChild<CodeEditor*>())
            return JumpPlace{TagOf(child), CaptionOf(child), editor->CaretY() - 1, editor->CaretX() - 1};
    return std::nullopt;
}

void NoteJumpFrom(IFrame& frame)
{
    if (JumpHistory* history = frame.jumpHistory())
        if (const std::optional<JumpPlace> here = LastEditorPlace(frame))
            history->Leave(*here);
}
