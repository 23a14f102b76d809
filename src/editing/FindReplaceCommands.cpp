#include "editing/FindReplaceCommands.h"

#include "editing/EditorFindTarget.h"
#include "editing/EditorWindows.h"
#include "editing/LSFindReplaceDialogW.h"
#include "editing/Unit2.h"
#include "platform/Guard.h"
#include "platform/Prompter.h"
#include "workspace/Frame.h"
#include "workspace/Workspace.h"

#include <QLineEdit>
#include <optional>

FindReplaceCommands::FindReplaceCommands(IFrame& frame)
    : LSFindDialogW1(new TLSFindDialogW(frame.FrameWidget(), this))
    , LSReplaceDialogW1(new TLSReplaceDialogW(frame.FrameWidget(), this))
    , frame_(frame)
    , routines_([&frame] { frame.prompter().Beep(); })
{
    LSFindDialogW1->Options = frDown | frHideUpDown;
    connect(LSFindDialogW1, &TLSFindDialogW::OnFind, this, Guard(this, &FindReplaceCommands::LSFindDialogW1Find));
    // The replace dialog's find-next button has no handler: it finds nothing.
    connect(LSReplaceDialogW1, &TLSFindDialogW::OnReplace, this,
            Guard(this, &FindReplaceCommands::LSReplaceDialogW1Replace));
}

FindReplaceCommands::~FindReplaceCommands() = default;

TForm2* FindReplaceCommands::TargetEditor()
{
    Workspace& ws = frame_.workspace();
    const project* current = ws.Current();
    // Without a module there is nothing to search; an empty window is not made for it.
    if (!current || current->node.isEmpty())
        return nullptr;
    const QString name = current->node; // activating a window writes it anew
    const int number = ws.currentProject;
    if (TForm2* editor = FindEditor(frame_, name, number, false))
        return editor;
    // An empty window would stand in for the module's text, and saving it would lose the text.
    return OpenModule(frame_, name);
}

void FindReplaceCommands::N20Click()
{
    if (TForm2* editor = TargetEditor())
        routines_.Remember(EditorFindTarget(*editor->SynEdit1));
    LSFindDialogW1->ShowDialog();
}

void FindReplaceCommands::N23Click()
{
    if (LSFindDialogW1->FindTextW().isEmpty()) {
        LSFindDialogW1->ShowDialog();
        return;
    }
    LSFindDialogW1->Options |= frFindNext;
    LSFindDialogW1Find(LSFindDialogW1);
}

void FindReplaceCommands::N21Click()
{
    LSReplaceDialogW1->ShowDialog();
}

void FindReplaceCommands::LSFindDialogW1Find(TLSFindDialogW* dialog)
{
    std::optional<EditorFindTarget> target;
    if (TForm2* editor = TargetEditor())
        target.emplace(*editor->SynEdit1);
    routines_.Find(target ? &*target : nullptr, dialog->FindTextW(), dialog->Options);
}

void FindReplaceCommands::LSReplaceDialogW1Replace(TLSFindDialogW* dialog)
{
    std::optional<EditorFindTarget> target;
    if (TForm2* editor = TargetEditor())
        target.emplace(*editor->SynEdit1);
    routines_.Replace(target ? &*target : nullptr, dialog->FindTextW(), dialog->ReplaceTextW(), dialog->Options);
}

void FindReplaceCommands::SearchBarChange(QLineEdit& bar)
{
    LSFindDialogW1->SetFindTextW(bar.text());
    LSFindDialogW1Find(LSFindDialogW1);
    bar.setFocus();
    if (bar.hasSelectedText())
        bar.setCursorPosition(bar.selectionEnd());
}

void FindReplaceCommands::SearchBarEnter(QLineEdit& bar)
{
    LSFindDialogW1->Options |= frFindNext;
    SearchBarChange(bar);
}
