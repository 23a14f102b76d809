#pragma once

#include "editing/NameLists.h"
#include "platform/ProgramStarter.h"
#include "platform/Prompter.h"
#include "workspace/Frame.h"
#include "workspace/Workspace.h"

#include <QMainWindow>
#include <memory>

class QAction;
class QMdiArea;
class QMenu;
class QSplitter;
class QTimer;
class QToolBar;
class QTreeWidgetItem;
class FindReplaceCommands;
class TForm3;

// The frame window: menu, toolbar, project tree, status line and the child-window area. It
// owns the workspace and every object that outlives one command, and wires the commands to
// the routines that do their work; the handlers are one-liners, grouped by subject in the
// Frame*Commands.cpp files beside this one.
class TForm1 : public QMainWindow, public IFrame {
    Q_OBJECT
public:
    // A frame that asks the user through `prompter`, keeps its state in `statePath` and starts
    // programs through `starter` (the real one when none is given).
    explicit TForm1(std::unique_ptr<Prompter> prompter, QString statePath = QString(),
                    std::unique_ptr<ProgramStarter> starter = nullptr, QWidget* parent = nullptr);
    ~TForm1() override;

    // IFrame
    QWidget* FrameWidget() override { return this; }
    Workspace& workspace() override { return workspace_; }
    Prompter& prompter() override { return *prompter_; }
    ProgramStarter& starter() override { return *starter_; }
    NameLists& names() override { return names_; }
    TRzTreeView& ProjectTree() override { return *RzTreeView1; }
    IFindReplace& findReplace() override;
    QList<QMdiSubWindow*> ChildWindows() const override;
    QMdiSubWindow* ActiveChildWindow() const override;
    void AddChildWindow(QMdiSubWindow* window) override;
    void ActivateChildWindow(QMdiSubWindow* window) override;
    void UpdateCommands() override;
    void SetEditMenuEnabled(bool enabled) override;
    void ShowStatus(const QString& text) override;

    const Workspace& workspace() const { return workspace_; }
    // The find and replace dialogs, the search position and the commands behind them.
    FindReplaceCommands& FindAndReplace() { return *findReplace_; }
    const QString& statePath() const { return statePath_; }
    // The status text shown now.
    QString StatusText() const;
    // Clears the status text (the status timer's tick).
    void Timer1Timer();

    // Project commands (FrameProjectCommands.cpp).
    void N10Click(); // "Новый"
    void N2Click();  // "Открыть"
    void N3Click();  // "Сохранить"
    void N13Click(); // "Сохранить как"
    void N14Click(); // "Свойства"
    void N15Click(); // "Закрыть" (tree popup)

    // Item commands and the project tree's events (FrameItemCommands.cpp).
    void N8Click();  // "Модуль" → "Создать"
    void N5Click();  // "Модуль" → "Добавить"
    void N9Click();  // "Контент" → "Добавить"
    void N17Click(); // "Удалить" (tree popup)
    void RzTreeView1KeyUp(int key, Qt::KeyboardModifiers modifiers);
    void RzTreeView1Click();
    void RzTreeView1DblClick();
    void RzTreeView1NodeContextMenu(QTreeWidgetItem* node);

    // Running the project (FrameRunCommands.cpp).
    void N22Click(); // "Запустить"
    void N19Click(); // "Путь к интерпретатору"

    // Find and replace (FrameEditCommands.cpp).
    void N20Click(); // "Найти"
    void N23Click(); // "Найти далее"
    void N21Click(); // "Заменить"

    // The structure window and the child windows (FrameWindowCommands.cpp).
    void N24Click();  // "Структура проекта"
    void N26Click();  // "Закрыть все"
    void N27Click();  // "Каскадом"
    void N28Click();  // "Горизонтальной плиткой"
    void N29Click();  // "Вертикальной плиткой"
    void N30Click();  // "Следующее"
    void N31Click();  // "Предыдущее"
    void N110Click(); // "Рабочий стиль 1"
    void N210Click(); // "Рабочий стиль 2"
    // Lists the open child windows at the end of "Окна".
    void FillWindowList();

    // Credits and help, the first activation and the close (FrameStateCommands.cpp).
    void N39Click(); // "О программе"
    void N40Click(); // "Справка"
    void N41Click(); // "Выход"
    // The first activation restores the saved state, once.
    void FormActivate();
    // The close sequence; false keeps the frame open.
    bool FormClose();
    // Set until the first activation has run.
    bool firstActivate = true;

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
    QAction* N41 = nullptr; // "Выход", at the end of "Проект"

    QAction* RzToolButton1 = nullptr; QAction* RzToolButton2 = nullptr; QAction* RzToolButton3 = nullptr;
    QAction* RzToolButton4 = nullptr; QAction* RzToolButton5 = nullptr; QAction* RzToolButton6 = nullptr;
    QAction* RzToolButton7 = nullptr; QAction* RzToolButton8 = nullptr; QAction* RzToolButton9 = nullptr;
    QAction* RzToolButton10 = nullptr;

    QMenu* PopupMenu1 = nullptr;
    QAction* N1 = nullptr; QAction* N11 = nullptr; QAction* N12 = nullptr; QAction* N15 = nullptr;
    QAction* N17 = nullptr;

    // The folder chooser's title.
    static QString BrowseTitle();

protected:
    // Status tips (hovered menu items and buttons) never touch the status text; the first
    // activation, or the first show should no activation come, restores the state.
    bool event(QEvent* event) override;
    // Closing asks about unsaved work first and may keep the frame open.
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateMenu();
    void CreateToolbar();
    void CreatePopupMenu();
    void WireCommands();

    std::unique_ptr<Prompter> prompter_;
    std::unique_ptr<ProgramStarter> starter_;
    QString statePath_;
    Workspace workspace_;
    NameLists names_;
    QList<QAction*> windowListActions_;
    // Last, so that it goes first: its dialogs stand over the frame.
    std::unique_ptr<FindReplaceCommands> findReplace_;
};
