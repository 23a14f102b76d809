#include "editing/FindReplaceCommands.h"

#include "editing/EditorFindTarget.h"
#include "editing/ModuleEditors.h"
#include "editing/FindReplaceDialogs.h"
#include "editing/EditorWindow.h"
#include "platform/core/Guard.h"
#include "platform/Prompter.h"
#include "workspace/Frame.h"
#include "workspace/Workspace.h"

#include <QLineEdit>
#include <optional>

FindReplaceCommands::FindReplaceCommands(IFrame& frame)
    : findDialog(new FindDialog(frame.FrameWidget(), this))
    , replaceDialog(new ReplaceDialog(frame.FrameWidget(), this))
    , frame_(frame)
    , routines_([&frame] { frame.prompter().Beep(); })
{
    findDialog->Options = frDown | frMatchCase | frHideUpDown;
    connect(findDialog, &FindDialog::OnFind, this, Guard(this, &FindReplaceCommands::FindPressed));
    // The replace dialog's find-next button has no handler: it finds nothing.
    connect(replaceDialog, &FindDialog::OnReplace, this,
            Guard(this, &FindReplaceCommands::ReplacePressed));
}

FindReplaceCommands::~FindReplaceCommands() = default;

EditorWindow* FindReplaceCommands::TargetEditor()
{
    Workspace& ws = frame_.workspace();
    const project* current = ws.Current();
    // Without a module there is nothing to search; an empty window is not made for it.
    if (!current || current->node.isEmpty())
        return nullptr;
    const QString name = current->node; // activating a window writes it anew
    const int number = ws.currentProject;
    if (EditorWindow* editor = FindEditor(frame_, name, number, false))
        return editor;
    // An empty window would stand in for the module's text, and saving it would lose the text.
    return OpenModule(frame_, number, name);
}

void FindReplaceCommands::find()
{
    if (EditorWindow* editor = TargetEditor())
        routines_.Remember(EditorFindTarget(*editor->editor));
    findDialog->ShowDialog();
}

void FindReplaceCommands::findNext()
{
    if (findDialog->FindTextW().isEmpty()) {
        findDialog->ShowDialog();
        return;
    }
    findDialog->Options |= frFindNext;
    FindPressed(findDialog);
}

void FindReplaceCommands::replace()
{
    replaceDialog->ShowDialog();
}

void FindReplaceCommands::FindPressed(FindDialog* dialog)
{
    std::optional<EditorFindTarget> target;
    if (EditorWindow* editor = TargetEditor())
        target.emplace(*editor->editor);
    routines_.Find(target ? &*target : nullptr, dialog->FindTextW(), dialog->Options);
}

void FindReplaceCommands::ReplacePressed(FindDialog* dialog)
{
    std::optional<EditorFindTarget> target;
    if (EditorWindow* editor = TargetEditor())
        target.emplace(*editor->editor);
    routines_.Replace(target ? &*target : nullptr, dialog->FindTextW(), dialog->ReplaceTextW(), dialog->Options);
}

void FindReplaceCommands::SearchBarChange(QLineEdit& bar)
{
    findDialog->SetFindTextW(bar.text());
    FindPressed(findDialog);
    bar.setFocus();
    if (bar.hasSelectedText())
        bar.setCursorPosition(bar.selectionEnd());
}

void FindReplaceCommands::SearchBarEnter(QLineEdit& bar)
{
    findDialog->Options |= frFindNext;
    SearchBarChange(bar);
}
