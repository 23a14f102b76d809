#pragma once

#include <QList>
#include <QString>

class IFindReplace;
class IndexKeeper;
class PlayerTextKeeper;
class JumpHistory;
class ProjectOutlines;
class NameLists;
class Prompter;
class ProgramStarter;
class QMdiSubWindow;
class QWidget;
class TreeView;
class Workspace;

// What windows, dialogs and commands may ask of the frame. They take this, never the frame's
// own class, so that the include arrows point one way and each of them can be tested with a
// small frame of its own.
class IFrame {
public:
    virtual ~IFrame() = default;

    // The frame's own widget: the parent of dialogs and questions.
    virtual QWidget* FrameWidget() = 0;
    // The open projects and their texts.
    virtual Workspace& workspace() = 0;
    // The one seam for questions, choosers and the beep.
    virtual Prompter& prompter() = 0;
    // The one seam for starting other programs.
    virtual ProgramStarter& starter() = 0;
    // The completion lists and the highlighter's keywords, with their design-time copies.
    virtual NameLists& names() = 0;
    // Each module's outline behind the current project's names in those lists.
    virtual ProjectOutlines& outlines() = 0;
    // The project tree, one branch per open project.
    virtual TreeView& projectTree() = 0;
    // The find and replace dialogs and the search position that every editor shares.
    virtual IFindReplace& findReplace() = 0;
    // The reference index of every open project, kept current as the user types; none in a
    // frame that keeps no index.
    virtual IndexKeeper* indexKeeper() { return nullptr; }
    // The player text of every open project with its spelling, kept current with the index;
    // none in a frame that keeps none.
    virtual PlayerTextKeeper* playerText() { return nullptr; }
    // The places jumps left, for going back; none in a frame that keeps no history.
    virtual JumpHistory* jumpHistory() { return nullptr; }
    // The folder where the frame keeps its settings beside the state file; empty for a frame
    // that keeps nothing between sessions.
    virtual QString SettingsFolder() const { return {}; }

    // The child windows, most recently active first: every routine that walks them uses this.
    virtual QList<QMdiSubWindow*> ChildWindows() const = 0;
    // The active child window, or none.
    virtual QMdiSubWindow* ActiveChildWindow() const = 0;
    // Puts a new child window into the child-window area; the commands follow when it is gone.
    virtual void AddChildWindow(QMdiSubWindow* window) = 0;
    // Brings a child window to the front and makes it the active one.
    virtual void ActivateChildWindow(QMdiSubWindow* window) = 0;
    // Shows a page (a list, the output of a run) in the panel at the bottom of the frame, in
    // a tab of its own titled `title` (made the first time, its title updated after), and
    // brings that tab to the front. The frame owns the page from then on.
    virtual void ShowPanelPage(QWidget* page, const QString& title) = 0;

    // Enables and disables the project and editing commands from the workspace state.
    virtual void UpdateCommands() = 0;
    // Enables or disables "Правка" together with its commands.
    virtual void SetEditMenuEnabled(bool enabled) = 0;
    // Shows a status text; it stays until the status timer ticks 5 s after the last one shown.
    virtual void ShowStatus(const QString& text) = 0;
    // Hears that a project's files now hold what the project shows (it was opened or saved):
    // its unsaved marks and recovery files go and it comes first among the recent projects.
    // A frame that keeps none of them needs nothing here.
    virtual void ProjectStored(int projectNumber) { (void)projectNumber; }
    // The working state that the state file keeps has changed (a project opened, saved under a
    // new name or closed): the frame writes the state file again a few seconds later.
    virtual void NoteStateChange() {}
};
