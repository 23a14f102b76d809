/*
 * Runs find and replace over the editor of the current project's active module, for the two
 * dialogs and the editors' search bars. Every search ends in FindPressed, which picks the target
 * editor, calls the shared routines and reports the outcome in the status line. The position in
 * those routines is common to all entry points, so a search begun in a search bar can be continued
 * from the find dialog. After each search or replace, the dialog used passes its text and shared
 * options to the other.
 */
#include "editing/FindReplaceCommands.h"

#include "editing/EditorFindTarget.h"
#include "editing/ModuleEditors.h"
#include "editing/FindReplaceDialogs.h"
#include "editing/EditorWindow.h"
#include "platform/core/Guard.h"
#include "platform/Prompter.h"
#include "editing/Frame.h"
#include "workspace/Workspace.h"

#include <QLineEdit>
#include <optional>

FindReplaceCommands::FindReplaceCommands(IFrame& frame)
    : findDialog(new FindDialog(frame.FrameWidget(), this))
    , replaceDialog(new ReplaceDialog(frame.FrameWidget(), this))
    , frame_(frame)
    , routines_([this] {
        // Read when the routines beep, not when they are built, so FindPressed can silence a
        // single call by setting the flag around it.
        if (!muted_)
            frame_.prompter().Beep();
    })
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

void FindReplaceCommands::Share(const FindDialog& from, FindDialog& to)
{
    constexpr TFindOptions shared = frMatchCase | frWholeWord;
    to.SetFindTextW(from.FindTextW());
    // Only the two shared bits are replaced. With frDown and frMatchCase in the target and
    // frWholeWord alone in the source, the target ends with frDown and frWholeWord.
    to.Options = (to.Options & ~shared) | (from.Options & shared);
}

void FindReplaceCommands::SayNotFound(const QString& text)
{
    frame_.ShowStatus(QStringLiteral("Не найдено: «%1»").arg(text));
}

void FindReplaceCommands::find()
{
    if (EditorWindow* editor = TargetEditor())
        routines_.Remember(EditorFindTarget(*editor->editor));
    // A dialog that already has a window keeps what was typed in it.
    if (!findDialog->Window())
        Share(*replaceDialog, *findDialog);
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
    if (!replaceDialog->Window())
        Share(*findDialog, *replaceDialog);
    replaceDialog->ShowDialog();
}

void FindReplaceCommands::FindPressed(FindDialog* dialog)
{
    // Holds the target for the whole call, since the routines get a plain pointer to it, null when
    // no module is active.
    std::optional<EditorFindTarget> target;
    if (EditorWindow* editor = TargetEditor())
        target.emplace(*editor->editor);
    FindTarget* searched = target ? &*target : nullptr;
    const QString text = dialog->FindTextW();
    // With findPos at 120 and frFindNext set, the first search runs muted and a miss leads to a
    // second, audible one. At 0 there is nothing to wrap round, so one search decides.
    const bool goingOn = dialog->Options.testFlag(frFindNext) && routines_.findPos != 0;
    muted_ = goingOn;
    bool found = routines_.Find(searched, text, dialog->Options);
    muted_ = false;
    if (!found && goingOn) {
        // The end of the text: round to the top, where the search goes on.
        found = routines_.Find(searched, text, dialog->Options);
        if (found)
            frame_.ShowStatus(QStringLiteral("Поиск продолжен с начала"));
    }
    if (!found)
        SayNotFound(text);
    Share(*dialog, dialog == findDialog ? *replaceDialog : *findDialog);
}

void FindReplaceCommands::ReplacePressed(FindDialog* dialog)
{
    std::optional<EditorFindTarget> target;
    if (EditorWindow* editor = TargetEditor())
        target.emplace(*editor->editor);
    routines_.Replace(target ? &*target : nullptr, dialog->FindTextW(), dialog->ReplaceTextW(), dialog->Options);
    // A single replacement that succeeds reports nothing; only a replace-all gives its count.
    if (routines_.replaced == 0)
        SayNotFound(dialog->FindTextW());
    else if (dialog->Options.testFlag(frReplaceAll))
        frame_.ShowStatus(QStringLiteral("Заменено: %1").arg(routines_.replaced));
    Share(*dialog, dialog == findDialog ? *replaceDialog : *findDialog);
}

void FindReplaceCommands::SearchBarChange(QLineEdit& bar)
{
    findDialog->SetFindTextW(bar.text());
    replaceDialog->SetFindTextW(bar.text());
    FindPressed(findDialog);
    // The search may have activated the editor's window, so the bar takes the focus back. Dropping
    // the selection keeps the next typed character from overwriting the search text.
    bar.setFocus();
    if (bar.hasSelectedText())
        bar.setCursorPosition(bar.selectionEnd());
}

void FindReplaceCommands::SearchBarEnter(QLineEdit& bar)
{
    // Lets FindPressed go on from the last match and wrap at the end.
    findDialog->Options |= frFindNext;
    SearchBarChange(bar);
}
