#pragma once

#include "editing/core/FindText.h"
#include "editing/IFindReplace.h"

#include <QObject>

class IFrame;
class EditorWindow;
class FindDialog;
class ReplaceDialog;

// The frame's find and replace: its two dialogs, the position that every search shares, and
// the commands, the dialogs' events and the editors' search bars, each wired to the find and
// replace routines over the target editor (the editor of the module last opened or activated
// in the current project).
class FindReplaceCommands : public QObject, public IFindReplace {
    Q_OBJECT
public:
    // Dialogs that stand over the frame's window and beep through its prompter.
    explicit FindReplaceCommands(IFrame& frame);
    ~FindReplaceCommands() override;

    // The find dialog, with no direction buttons, and the replace dialog.
    FindDialog* const findDialog;
    ReplaceDialog* const replaceDialog;

    // The first position of the last match, the caret remembered by "Найти", or 0.
    int findPos() const { return routines_.findPos; }

    // "Найти": remembers the target's caret and opens the find dialog.
    void find();
    // "Найти далее": the next match of the find dialog's text, or the dialog when it has none.
    void findNext();
    // "Заменить": opens the replace dialog.
    void replace();

    // The find routine with a dialog's text and options.
    void FindPressed(FindDialog* dialog);
    // The replace routine with the replace dialog's texts and options.
    void ReplacePressed(FindDialog* dialog);

    // IFindReplace
    void SearchBarChange(QLineEdit& bar) override;
    void SearchBarEnter(QLineEdit& bar) override;

    // The target editor's window, brought to the front; none when the current project has no
    // module open. A module whose window was closed is opened again with its text.
    EditorWindow* TargetEditor();

private:
    IFrame& frame_;
    FindReplace routines_;
};
