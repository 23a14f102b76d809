#pragma once

#include "app/Commands.h"
#include "editing/core/JumpHistory.h"
#include "editing/core/NameLists.h"
#include "editing/core/ProjectOutlines.h"
#include "platform/ProgramStarter.h"
#include "platform/Prompter.h"
#include "editing/Frame.h"
#include "workspace/Workspace.h"

#include <QMainWindow>
#include <array>
#include <memory>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QSplitter;
class QTabWidget;
class QTimer;
class QDockWidget;
class QToolBar;
class QTreeWidgetItem;
class BottomPanel;
class OutputPage;
class EditorWindow;
class FindReplaceCommands;
class IndexKeeper;
class PlayerTextKeeper;
class PropertiesDialog;
class RecentProjectsList;
class StateKeeper;
class RecoveryKeeper;
class DiskWatch;

// Where the frame keeps what outlives a session; an empty path keeps nothing there, so that a
// test touches none of the user's files.
struct FramePaths {
    QString state;          // the state file (last.xml)
    QString recentProjects; // the recent projects' settings file
    QString recovery;       // the recovery folder
    QString settings;       // the bottom panel's and the editors' settings (an INI file)
};

// The frame window: menu, toolbar, project tree, status line and the child-window area. It
// owns the workspace and every object that outlives one command, and wires the commands to
// the routines that do their work; the handlers are one-liners, grouped by subject in the
// *Commands.cpp files beside this one.
class MainFrame : public QMainWindow, public IFrame {
    Q_OBJECT
public:
    // A frame that asks the user through `prompter`, keeps its state in `statePath` and starts
    // programs through `starter` (the real one when none is given).
    explicit MainFrame(std::unique_ptr<Prompter> prompter, QString statePath = QString(),
                    std::unique_ptr<ProgramStarter> starter = nullptr, QWidget* parent = nullptr);
    // The same with every place of its own: the state file, the recent projects, the recovery.
    MainFrame(std::unique_ptr<Prompter> prompter, FramePaths paths, std::unique_ptr<ProgramStarter> starter = nullptr,
              QWidget* parent = nullptr);
    ~MainFrame() override;

    // IFrame
    QWidget* FrameWidget() override { return this; }
    Workspace& workspace() override { return workspace_; }
    Prompter& prompter() override { return *prompter_; }
    ProgramStarter& starter() override { return *starter_; }
    NameLists& names() override { return names_; }
    ProjectOutlines& outlines() override { return outlines_; }
    TreeView& projectTree() override { return *projectTree_; }
    IFindReplace& findReplace() override;
    IndexKeeper* indexKeeper() override { return indexKeeper_.get(); }
    PlayerTextKeeper* playerText() override { return playerText_.get(); }
    JumpHistory* jumpHistory() override { return &jumps_; }
    QString SettingsFolder() const override;
    QList<QMdiSubWindow*> ChildWindows() const override;
    QMdiSubWindow* ActiveChildWindow() const override;
    void AddChildWindow(QMdiSubWindow* window) override;
    void ActivateChildWindow(QMdiSubWindow* window) override;
    void ShowPanelPage(QWidget* page, const QString& title) override;
    void UpdateCommands() override;
    void SetEditMenuEnabled(bool enabled) override;
    void ShowStatus(const QString& text) override;
    void ProjectStored(int projectNumber) override;
    void NoteStateChange() override;

    const Workspace& workspace() const { return workspace_; }
    // The find and replace dialogs, the search position and the commands behind them.
    FindReplaceCommands& FindAndReplace() { return *findReplace_; }
    const QString& statePath() const { return statePath_; }
    // The status text shown now.
    QString StatusText() const;
    // Clears the status text (the status timer's tick).
    void clearStatus();
    // The caret's place in the active editor as the status line shows it, empty with none.
    QString CaretPlaceText() const;
    // The recent projects, newest first.
    const QStringList& RecentProjects() const;
    // The panel at the bottom of the frame.
    BottomPanel& panel() { return *panel_; }
    // The keeper of unsaved work in the recovery folder.
    RecoveryKeeper& recovery() { return *recovery_; }
    // The watch over the open projects' files on disk.
    DiskWatch& diskWatch() { return *diskWatch_; }
    // The active child window when it is an editor, or none.
    EditorWindow* ActiveEditor() const;
    // Whether a WithEditor command can act now.
    bool CanAct(Command command) const;
    // Shows the unsaved marks as they are now: each project's tree node, and the frame's title
    // while the maximised editor's text is unsaved.
    void RefreshMarks();
    // The state file written again some seconds after the working state changes.
    StateKeeper& stateKeeper() { return *stateKeeper_; }
    // Whether the first activation's restore is done.
    bool StateRestored() const;
    // Opens these project files as "Открыть" would, once the restore is done (at once when it
    // is): what the command line, or a later start of the program, names.
    void OpenFromCommandLine(const QStringList& files);
    // Brings the frame to the front, out of a minimised state: a later start asked for it.
    void BringForward();

    // The command's menu item (or popup item) and its tool button, none when it has none.
    QAction* action(Command command) const { return actions_[int(command)]; }
    QAction* toolButton(Command command) const { return toolButtons_[int(command)]; }
    QMenu* menu(Menu which) const { return menus_[int(which)]; }

    // Project commands (ProjectCommands.cpp).
    void newProject();
    void openProject();
    void saveProject();
    void saveProjectAs();
    void editProperties();
    void closeProject();
    // Opens a project of "Недавние"; a project file no longer there is said and taken off.
    void openRecent(const QString& path);
    void clearRecent();

    // Item commands and the project tree's events (ItemCommands.cpp).
    void createModule();
    void addModule();
    void addContent();
    void removeItem();
    void treeKeyUp(int key, Qt::KeyboardModifiers modifiers);
    void treeClicked();
    void treeDoubleClicked();
    void treeContextMenu(QTreeWidgetItem* node);

    // Running the project (RunCommands.cpp): the game's output goes to the "Вывод" page.
    void runProject();
    // Shows the "Вывод" page.
    void showOutput();
    // The "Вывод" page, made the first time.
    OutputPage& outputPage();
    // Its tab's title.
    static QString OutputCaption();
    void askInterpreter();

    // Find and replace (EditCommands.cpp).
    void find();
    void findNext();
    void replace();
    // The editing commands on the active editor (EditCommands.cpp).
    void undo();
    void redo();
    void cut();
    void copy();
    void paste();
    void selectAll();
    // Asks for a line, numbered as the editor's gutter numbers them, and puts the caret there.
    void goToLine();
    // Renames the location at the caret across the project, after a preview (ReferenceCommands.cpp).
    void renameLocation();
    // Opens the current project's "Переменные" window (ReferenceCommands.cpp).
    void showVariables();
    // Goes to the declaration of the location or function under the caret.
    void goToDeclaration();
    // Lists every use of the location under the caret.
    void findUses();
    // Find and replace in every module of the current project, in the bottom panel.
    void findInProject();
    void replaceInProject();
    // Back to the place the last jump left, and forward again.
    void goBack();
    void goForward();
    // To the bracket matching the one at the caret.
    void goToBracket();
    // Comments the selected lines out, or in again.
    void toggleComment();
    // Enables the WithEditor commands as CanAct says and shows the caret's place.
    void UpdateEditCommands();

    // The structure window and the child windows (WindowCommands.cpp).
    void showStructure();
    // The "Проблемы" page of the current project.
    void showProblems();
    void showStatistics();
    void showLocationMap();
    // The page of the uses last listed ("Кто ведёт к …").
    void showUses();
    // Hides the bottom panel, or shows it again with the tabs it had.
    void togglePanel();
    // The text size of every editor, one step larger, smaller or back to the normal size; it
    // is kept across sessions in the settings file.
    void zoomIn();
    void zoomOut();
    void zoomReset();
    // The editors' zoom level (Scintilla's points added to the font size; 0 is normal).
    int Zoom() const { return zoom_; }
    // Sets every editor's zoom level, within Scintilla's bounds.
    void SetZoom(int level);
    // Closes the active child window, asking about its changed text first.
    void closeWindow();
    void closeAllWindows();
    void cascadeWindows();
    void tileHorizontally();
    void tileVertically();
    void nextWindow();
    void previousWindow();
    void workingLayout1();
    void workingLayout2();
    // Switches the child-window area between overlapping windows and tabs, and keeps the
    // choice in the settings folder.
    void toggleTabs();
    // Shows the child windows as tabs or as overlapping windows; the arrangements that place
    // overlapping windows are greyed while tabs are on.
    void SetTabs(bool tabs);
    // Whether the child windows show as tabs.
    bool TabsOn() const;
    // Lists the open child windows at the end of "Окна".
    void FillWindowList();

    // Credits and help, the first activation and the close (SessionCommands.cpp).
    void about();
    void help();
    void quit();
    // The first activation restores the saved state, once.
    void activated();
    // The close sequence; false keeps the frame open.
    bool mayClose();
    // Set until the first activation has run.
    bool firstActivate = true;

    QToolBar* toolbar = nullptr;
    QSplitter* splitter = nullptr;
    QMdiArea* childArea = nullptr;
    QTimer* statusTimer = nullptr;
    // Started by a change of the working state; its tick writes the state file.
    PropertiesDialog* propertiesDialog = nullptr;

    // The folder chooser's title.
    static QString BrowseTitle();

protected:
    // Status tips (hovered menu items and buttons) never touch the status text; the first
    // activation, or the first show should no activation come, restores the state.
    bool event(QEvent* event) override;
    // Closing asks about unsaved work first and may keep the frame open.
    void closeEvent(QCloseEvent* event) override;
    // A child window moved, resized, shown or hidden changes the working state.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The menus, the toolbar and the popup from the command table, each command wired to its
    // handler inside the exception sink.
    void CreateCommands();
    void WireTreeEvents();
    // The panel's pages that were open at the last close, opened again after the restore.
    void ReopenPanelPages();
    // Opens the files OpenFromCommandLine kept for after the restore.
    void OpenPendingFiles();
    // The active editor's signals reach the edit commands, the caret's place and the marks.
    void FollowActiveWindow(QMdiSubWindow* window);

    TreeView* projectTree_ = nullptr;
    std::array<QAction*, kCommandCount> actions_{};
    std::array<QAction*, kCommandCount> toolButtons_{};
    std::array<QMenu*, kMenuCount> menus_{};

    std::unique_ptr<Prompter> prompter_;
    std::unique_ptr<ProgramStarter> starter_;
    QString statePath_;
    QString recentPath_;
    RecentProjectsList* recent_ = nullptr;
    BottomPanel* panel_ = nullptr;
    OutputPage* output_ = nullptr;
    QString settingsPath_;
    int zoom_ = 0;
    QStringList pendingFiles_;
    Workspace workspace_;
    // After the workspace, so that it goes first: it follows the workspace's files.
    std::unique_ptr<DiskWatch> diskWatch_;
    NameLists names_;
    ProjectOutlines outlines_;
    QList<QAction*> windowListActions_;
    JumpHistory jumps_;
    QLabel* caretPlace_ = nullptr;
    bool clipboardHasText_ = false;
    bool tearingDown_ = false;
    QList<QMetaObject::Connection> activeConnections_;
    // Before the workspace goes, so that no pass reads it half gone.
    std::unique_ptr<RecoveryKeeper> recovery_;
    StateKeeper* stateKeeper_ = nullptr;
    // Likewise; it waits for its workers as it goes.
    std::unique_ptr<IndexKeeper> indexKeeper_;
    std::unique_ptr<PlayerTextKeeper> playerText_;
    // Last, so that it goes first: its dialogs stand over the frame.
    std::unique_ptr<FindReplaceCommands> findReplace_;
};
