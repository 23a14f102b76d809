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

    // The find routine with a dialog's text and options. A search going on from the last match
    // that finds no more goes round to the top of the text and says so ("Поиск продолжен с
    // начала"); one that finds nothing at all says "Не найдено: «…»" beside the beep.
    void FindPressed(FindDialog* dialog);
    // The replace routine with the replace dialog's texts and options; a replace-all says how
    // many it replaced.
    void ReplacePressed(FindDialog* dialog);

    // IFindReplace
    void SearchBarChange(QLineEdit& bar) override;
    void SearchBarEnter(QLineEdit& bar) override;

    // The target editor's window, brought to the front; none when the current project has no
    // module open. A module whose window was closed is opened again with its text.
    EditorWindow* TargetEditor();

private:
    // The other dialog takes this one's search text and its case and whole-word boxes: both
    // dialogs search for one thing.
    void Share(const FindDialog& from, FindDialog& to);
    // Says in the status line that nothing matches the text.
    void SayNotFound(const QString& text);

    IFrame& frame_;
    // While set, a search that finds nothing keeps quiet: another search follows it.
    bool muted_ = false;
    FindReplace routines_;
};
