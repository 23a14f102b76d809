// The frame's find and replace commands.
#include "editing/FindReplaceCommands.h"
#include "app/MainFrame.h"
#include "editing/EditorWindow.h"
#include "editing/JumpBack.h"
#include "editing/LuaEditing.h"
#include "editing/PlaceListWindow.h"
#include "editing/ProjectSearchWindow.h"
#include "editing/LocationLinks.h"
#include "platform/CodeEditor.h"
#include "workspace/core/ProjectFile.h"
#include "platform/core/MessageText.h"

#include <algorithm>
#include <optional>

// Runs the frame's editing commands as thin handlers that pass the work on. Find and replace go to
// findReplace_, the project-wide searches and the back and forward jumps to free functions given
// the frame. The others ask ActiveEditor() at each call and do nothing when it is null, as with no
// child window or a front window that is no editor. Only goToLine does its own work here.
void MainFrame::find()
{
    findReplace_->find();
}

void MainFrame::findNext()
{
    findReplace_->findNext();
}

void MainFrame::replace()
{
    findReplace_->replace();
}

// The editing commands act on the active editor; each is enabled only while it can act there.
void MainFrame::undo()
{
    if (EditorWindow* window = ActiveEditor())
        window->editor->undo();
}

void MainFrame::redo()
{
    if (EditorWindow* window = ActiveEditor())
        window->editor->redo();
}

void MainFrame::cut()
{
    if (EditorWindow* window = ActiveEditor())
        window->editor->cut();
}

void MainFrame::copy()
{
    if (EditorWindow* window = ActiveEditor())
        window->editor->copy();
}

void MainFrame::paste()
{
    if (EditorWindow* window = ActiveEditor())
        window->editor->paste();
}

void MainFrame::selectAll()
{
    if (EditorWindow* window = ActiveEditor())
        window->editor->selectAll();
}

void MainFrame::goToDeclaration()
{
    if (EditorWindow* window = ActiveEditor())
        GoToDeclaration(*this, *window);
}

void MainFrame::findUses()
{
    if (EditorWindow* window = ActiveEditor())
        ShowUses(*this, *window);
}

void MainFrame::goToLine()
{
    EditorWindow* window = ActiveEditor();
    if (!window)
        return;
    CodeEditor& edit = *window->editor;
    // Numbered as the gutter shows them, from 0.
    const int last = std::max(edit.LinesCount(), 1) - 1;
    const std::optional<QString> answer =
        prompter().QueryText(this, QStringLiteral("Перейти к строке"),
                             QStringLiteral("Номер строки (от 0 до %1):").arg(last), QString::number(edit.CaretY() - 1));
    if (!answer)
        return;
    bool number = false;
    // toInt gives 0 for empty, non-numeric or overflowing input, and 0 is a valid line here, so
    // the flag must be tested too.
    const int line = answer->trimmed().toInt(&number);
    if (!number || line < 0 || line > last) {
        prompter().Warn(this, QStringLiteral("Строки %1 нет: номера строк здесь от 0 до %2.").arg(Quoted(answer->trimmed())).arg(last));
        return;
    }
    // Must come before the caret moves, while the editor still stands at the place being left.
    NoteJumpFrom(*this);
    // The caret counts lines from 1, the gutter from 0: in a text of 10 lines `last` is 9, and the
    // answer 9 sets CaretY to 10.
    edit.SetCaretY(line + 1);
    edit.SetCaretX(1);
    window->setFocus();
    UpdateEditCommands();
}

void MainFrame::findInProject()
{
    ShowProjectSearch(*this, false);
}

void MainFrame::replaceInProject()
{
    ShowProjectSearch(*this, true);
}

void MainFrame::goBack()
{
    GoBack(*this);
}

void MainFrame::goForward()
{
    GoForward(*this);
}

void MainFrame::goToBracket()
{
    // The status text appears only when an editor is active but finds no pair.
    if (EditorWindow* window = ActiveEditor())
        if (!window->lua->GoToMatchingBracket())
            ShowStatus(QStringLiteral("Здесь нет скобки с парой"));
}

void MainFrame::toggleComment()
{
    // Read-only is not tested here: CanAct keeps the command disabled for such an editor.
    if (EditorWindow* window = ActiveEditor())
        window->lua->ToggleComments();
}
