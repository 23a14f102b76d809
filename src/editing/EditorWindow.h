#pragma once

#include "editing/core/ModuleIndex.h"
#include "editing/core/ModuleOutline.h"
#include "editing/core/ProjectProblems.h"
#include "platform/core/EditedLines.h"
#include "platform/ChildWindow.h"
#include "platform/Prompter.h"
#include "workspace/core/ModuleTexts.h"

#include <QPointer>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class IFrame;
class CodeEditor;
class LuaEditing;
class ReferenceIndex;
struct OutlineWindow;
struct Misspelling;
struct Problem;

// An editor window: the working copy of one main file or module of one open project. The
// caption is the module's name as the tree shows it, the Tag its project's number. Once filled
// it is the live source of its module's text in the workspace's store; the text goes back to the
// store when the user confirms on closing and when the project is saved.
class EditorWindow : public ChildWindow, public TextSource {
    Q_OBJECT
public:
    explicit EditorWindow(IFrame& frame);
    // Detaches from the store.
    ~EditorWindow() override;

    // TextSource: the editor's lines.
    QStringList SourceLines() const override;
    // Becomes the live source of the module (its caption) of its project (its Tag); a text that
    // differs from what its file holds shows the unsaved mark from the start.
    void AttachTo(ModuleTexts& store, bool differsFromFile);
    // Gives the module's text back to the store: the store's own text is the module's again.
    void Detach();

    // The text was edited and the edits are neither confirmed nor saved; undoing every edit
    // since the text was loaded or saved clears it again.
    bool modified = false;

    // Records the window as the current project's active module.
    void activated();
    // An edit: marks the window modified.
    void textEdited();
    // A key released in the editor; Enter refreshes the outline.
    void editorKeyUp(int key);
    // The search bar's text changed: it is searched for in the editor.
    void searchTextChanged();
    // A key pressed in the search bar; Enter finds the next match.
    void searchKeyDown(int key);
    // An entry chosen in the function list: jumps to its line.
    void functionChosen();

    // Before the window goes: a changed text asks "Текст "%s" изменен. Сохранить?". Yes takes
    // the text into its module text and marks its project modified; No leaves the edits to be
    // dropped with the window; both clear the window's mark. Cancel changes nothing. An
    // unchanged window asks nothing and answers Yes. Either way but Cancel, the current
    // project's active module is forgotten.
    Answer ConfirmText();

    // The marks of the problems found in module `module` of the index: a wavy line under a
    // missing target or include (red for an error, orange for a warning such as a second
    // declaration), a dotted one under a dynamic target; each with its message as the hint.
    // Only the lines between the marks that stand as before are marked again: those before the
    // lines edited since the last landing, and those after them, moved with their lines.
    void ShowProblems(const ReferenceIndex& index, int module, const std::vector<Problem>& problems);
    // The marks of the misspelt words of the module's player text: a wavy line of their own.
    void ShowSpelling(const std::vector<Misspelling>& misspellings);
    // The hint of the mark at (line, column), 0-based; empty where there is none.
    QString HintAt(int line, int column) const;
    // The indicators of the marks.
    static constexpr int kErrorMark = 20;
    static constexpr int kWarningMark = 21;
    static constexpr int kDynamicMark = 22;
    static constexpr int kSpellingMark = 23;

    // The module name shown in the caption, without the unsaved mark.
    QString Caption() const { return CaptionOf(this); }
    // Titles the window with the module's name; the title shows the unsaved mark while the
    // text differs from the one last loaded or saved.
    void SetCaption(const QString& name) { setWindowTitle(MarkableTitle(name)); }
    // The text is now what its file holds (a save wrote it): the mark goes, and an undo back
    // past this point brings it again.
    void MarkStored();
    // Whether the store's text may differ from what this window held at its last save point:
    // its text was edited since (and perhaps undone back), or the store changed it. When false
    // the two are the same without comparing them.
    bool MayDifferFromStore() const;
    // The module's file was changed by another program and the window takes its text: the
    // caret stays on its line (as far as the new text reaches), the text counts as what the
    // file holds, and the function list is built anew.
    void ReloadText(const QStringList& lines);
    // The text no longer matches any file (its file went away): the unsaved mark shows until a
    // save, and an undo back to the start keeps it.
    void MarkUnsaved();

    QLabel* searchLabel = nullptr;
    QWidget* searchPanel = nullptr;
    QLineEdit* searchBar = nullptr;          // the search bar
    QComboBox* functionList = nullptr; // the function list
    CodeEditor* editor = nullptr;
    LuaEditing* lua = nullptr; // brackets, indentation, comments and folds of the editor
    // The module's locations and functions as of the last refresh, in line order.
    ModuleOutline outline;

protected:
    // Asks about a changed text; Cancel keeps the window open with its edits still marked.
    void closeEvent(QCloseEvent* event) override;

private:
    // Decides whether the window may close, storing the text on Yes.
    bool mayClose();
    // The parts the outline refresh and the jump work on.
    OutlineWindow OutlineParts();

    // The mouse rests at (line, column): the hint of the mark there, if any.
    void showHint(int line, int column, QPoint at);

    IFrame& frame_;
    // The store this window is the source of a text in, and which text; none when detached.
    QPointer<ModuleTexts> store_;
    int attachedProject_ = 0;
    QString attachedName_;
    // The text was not what its file holds when the window was filled: an undo back to the
    // start does not take the unsaved mark away.
    bool differsFromFile_ = false;
    // Every change of the document, typed or set, counted; and the count and the store's
    // revision of the text at the window's last save point (filled or saved).
    quint64 documentChanges_ = 0;
    quint64 storedChanges_ = 0;
    quint64 storedRevision_ = 0;
    void NoteStoredRevision();
    // The problem marks as the last landing left them, in the order given, and the lines
    // edited since, which a landing marks again whatever its problems say.
    struct ShownMark {
        int mark = -1;
        Problem problem;
        bool operator==(const ShownMark&) const = default;
    };
    std::vector<ShownMark> shown_;
    EditedLines editedSinceMarks_{0, -1, 0, true};
    // Puts the marks of `marks`, those on the lines in view first and the rest a slice at each
    // pass of the event loop, so that a landing of many marks never holds the keys up.
    void AddMarks(std::vector<ShownMark> marks);
    // Each landing's number: the slices of an older one stop when a newer one comes.
    int markLanding_ = 0;
    bool marksPending_ = false; // slices of a landing are still to be put
};
