#pragma once

#include "workspace/Workspace.h"

#include <QMainWindow>
#include <memory>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QSplitter;
class QTimer;
class QToolBar;
class Prompter;
class TForm3;
class TRzTreeView;

// The frame window: menu, toolbar, project tree, status line and the child-window area; it
// owns the workspace and every object that outlives one command.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // A frame that asks the user through `prompter` and keeps its state in `statePath`.
    explicit TForm1(std::unique_ptr<Prompter> prompter, QString statePath = QString(), QWidget* parent = nullptr);
    ~TForm1() override;

    Workspace& workspace() { return workspace_; }
    const Workspace& workspace() const { return workspace_; }
    Prompter& prompter() { return *prompter_; }
    const QString& statePath() const { return statePath_; }

    // Enables and disables the project and editing commands from the workspace state.
    void UpdateCommands();
    // Enables or disables "Правка" together with its commands, so no shortcut outlives the menu.
    void SetEditMenuEnabled(bool enabled);
    // Shows a status text; it stays until the status timer ticks 5 s after the last one shown.
    void ShowStatus(const QString& text);
    // The status text shown now.
    QString StatusText() const;
    // Clears the status text (the status timer's tick).
    void Timer1Timer();

    // "Новый": asks for a folder and creates an empty project there, in memory.
    void N10Click();
    // "Свойства": shows the properties dialog for the current project.
    void N14Click();

    // Puts a child window into the child-window area; the commands follow when it is gone.
    void AddChildWindow(QMdiSubWindow* window);

    // Controls and commands, named as the frame's design names them.
    QToolBar* RzToolbar1 = nullptr;
    TRzTreeView* RzTreeView1 = nullptr;
    QSplitter* Splitter1 = nullptr;
    QMdiArea* MDIClient = nullptr;
    QTimer* Timer1 = nullptr;
    TForm3* Form3 = nullptr;

    QMenu* N4 = nullptr;   // "Проект"
    QAction* N10 = nullptr; QAction* N2 = nullptr; QAction* N3 = nullptr; QAction* N13 = nullptr;
    QAction* N24 = nullptr; QAction* N22 = nullptr; QAction* N14 = nullptr;
    QMenu* N7 = nullptr;   // "Модуль"
    QAction* N8 = nullptr; QAction* N5 = nullptr;
    QMenu* N6 = nullptr;   // "Контент"
    QAction* N9 = nullptr;
    QMenu* N16 = nullptr;  // "Правка"
    QAction* N20 = nullptr; QAction* N23 = nullptr; QAction* N21 = nullptr;
    QMenu* N18 = nullptr;  // "Настройки"
    QAction* N19 = nullptr;
    QMenu* N25 = nullptr;  // "Окна", also the window list
    QAction* N26 = nullptr; QAction* N27 = nullptr; QAction* N28 = nullptr; QAction* N29 = nullptr;
    QAction* N30 = nullptr; QAction* N31 = nullptr; QAction* N110 = nullptr; QAction* N210 = nullptr;
    QMenu* N38 = nullptr;  // "?"
    QAction* N39 = nullptr; QAction* N40 = nullptr;

    QAction* RzToolButton1 = nullptr; QAction* RzToolButton2 = nullptr; QAction* RzToolButton3 = nullptr;
    QAction* RzToolButton4 = nullptr; QAction* RzToolButton5 = nullptr; QAction* RzToolButton6 = nullptr;
    QAction* RzToolButton7 = nullptr; QAction* RzToolButton8 = nullptr; QAction* RzToolButton9 = nullptr;
    QAction* RzToolButton10 = nullptr;

    QMenu* PopupMenu1 = nullptr;
    QAction* N1 = nullptr; QAction* N11 = nullptr; QAction* N12 = nullptr; QAction* N15 = nullptr;
    QAction* N17 = nullptr;

    // The folder chooser's title.
    static QString BrowseTitle();

private:
    void CreateMenu();
    void CreateToolbar();
    void CreatePopupMenu();
    void FillWindowList();
    void ChildWindowActivated(QMdiSubWindow* window);

    std::unique_ptr<Prompter> prompter_;
    QString statePath_;
    Workspace workspace_;
    QList<QAction*> windowListActions_;
};
