/*
 * Builds the main frame, with the project tree and the MDI area side by side in a splitter, and
 * routes its commands to the handlers. A shortcut, a menu item or a toolbar button ends in the
 * menu action's triggered signal, which WireCommands ties to a handler through Guard.
 * UpdateCommands derives what is enabled from the tree and the open child windows, so it has to
 * run after either changes. Status messages share one timer that clears them. The constructor's
 * order matters: actions must exist before the toolbar, the popup's owner and the wiring use them.
 */
#include "workspace/Unit1.h"

#include "editing/FindReplaceCommands.h"
#include "platform/Guard.h"
#include "platform/Pictures.h"
#include "platform/ProgramStarter.h"
#include "platform/Prompter.h"
#include "platform/RzTreeView.h"
#include "workspace/Unit3.h"

#include <QActionGroup>
#include <QEvent>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <utility>

namespace {

// In milliseconds: how long a status message stays.
constexpr int kStatusInterval = 5000;

// A menu command with its access letter, shortcut and picture (-1: none).
QAction* AddItem(QMenu* menu, const QString& caption, const QKeySequence& shortcut = {}, int picture = -1)
{
    QAction* action = menu->addAction(caption);
    action->setShortcut(shortcut);
    // 0 is a picture too (N10 uses it), so only negative numbers mean none.
    if (picture >= 0)
        action->setIcon(CommandPicture(picture));
    return action;
}

} // namespace

QString TForm1::BrowseTitle()
{
    return QStringLiteral("Выберите папку проекта (в нее копируется весь контент)");
}

// A null starter is replaced by a QtProgramStarter; the prompter has no such default and is kept
// as given.
TForm1::TForm1(std::unique_ptr<Prompter> prompter, QString statePath, std::unique_ptr<ProgramStarter> starter,
               QWidget* parent)
    : QMainWindow(parent), prompter_(std::move(prompter)),
      starter_(starter ? std::move(starter) : std::make_unique<QtProgramStarter>()), statePath_(std::move(statePath))
{
    setWindowTitle(QStringLiteral("Ксалта IDE"));
    setWindowIcon(ProgramIcon());
    QFont frameFont = QApplication::font();
    // A size in pixels, like the fixed heights of the status bar and the toolbar, so the text
    // keeps fitting them whatever the screen's points per inch.
    frameFont.setPixelSize(11);
    // The program's font: top-level windows (dialogs, menus' popups) take it too, not only
    // the frame's own controls.
    QApplication::setFont(frameFont);
    setFont(frameFont);

    RzTreeView1 = new TRzTreeView(this);
    RzTreeView1->setObjectName(QStringLiteral("RzTreeView1"));
    RzTreeView1->SetSortByText(true);
    MDIClient = new QMdiArea(this);
    MDIClient->setObjectName(QStringLiteral("MDIClient"));
    // The tiled brush is anchored at the area's origin, so the tiles start at its top-left
    // corner and the last row and column are cut by its edges.
    MDIClient->setBackground(QBrush(BackgroundTile()));
    // Stepping to the next or previous window follows the order in which the windows were made,
    // not the order of their last use.
    MDIClient->setActivationOrder(QMdiArea::CreationOrder);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->addWidget(RzTreeView1);
    Splitter1->addWidget(MDIClient);
    // When the frame is resized the tree keeps its width and the area takes the difference.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    // Dragging the splitter cannot shrink either side to nothing.
    Splitter1->setChildrenCollapsible(false);
    Splitter1->setSizes({201, 800});
    setCentralWidget(Splitter1);

    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->setFixedHeight(19);
    statusBar()->setSizeGripEnabled(true);

    Timer1 = new QTimer(this);
    Timer1->setInterval(kStatusInterval);
    connect(Timer1, &QTimer::timeout, this, Guard(this, &TForm1::Timer1Timer));
    Timer1->start();

    CreateMenu();
    CreateToolbar();
    CreatePopupMenu();
    // The popup must have been made by now, as the tree is handed the pointer itself.
    RzTreeView1->SetPopupMenu(PopupMenu1);

    // Both objects get the frame while its constructor is still running, so they are made only
    // once the tree, the area, the menus and the toolbar exist.
    Form3 = new TForm3(*this);
    findReplace_ = std::make_unique<FindReplaceCommands>(*this);

    WireCommands();

    // The reporter holds a bare pointer to this frame, which the destructor has to take back.
    SetErrorReporter([this](const QString& message) { ShowStatus(message); });

    // Until the saved geometry is restored, a usable size in the middle of the screen.
    resize(1000, 700);
    // The size must be set first, since rect() depends on it. With 1920 by 1040 available from (0,
    // 0), the centres are (959, 519) and (499, 349), so the frame goes to (460, 170). Without a
    // screen it stays where it is.
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // The tree and the area are still empty, so this starts the project and editing commands
    // disabled.
    UpdateCommands();
}

TForm1::~TForm1()
{
    // Without this, an error reported after the frame is gone would be shown through a dead
    // pointer.
    SetErrorReporter({});
}

IFindReplace& TForm1::findReplace()
{
    return *findReplace_;
}

void TForm1::CreateMenu()
{
    QMenuBar* MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));

    N4 = MainMenu1->addMenu(QStringLiteral("Проект"));
    N10 = AddItem(N4, QStringLiteral("Н&овый"), QKeySequence(Qt::CTRL | Qt::Key_N), 0);
    N2 = AddItem(N4, QStringLiteral("&Открыть"), QKeySequence(Qt::CTRL | Qt::Key_O), 1);
    N4->addSeparator(); // N35
    N3 = AddItem(N4, QStringLiteral("С&охранить"), QKeySequence(Qt::CTRL | Qt::Key_S), 3);
    N13 = AddItem(N4, QStringLiteral("С&охранить как"), {}, 4);
    N24 = AddItem(N4, QStringLiteral("Структура проекта"), QKeySequence(Qt::Key_F2), 5);
    N22 = AddItem(N4, QStringLiteral("Запустить"), QKeySequence(Qt::Key_F9), 2);
    N4->addSeparator(); // N36
    N7 = N4->addMenu(QStringLiteral("Модуль"));
    N8 = AddItem(N7, QStringLiteral("Создать"));
    N5 = AddItem(N7, QStringLiteral("Добавить"));
    N6 = N4->addMenu(QStringLiteral("Контент"));
    N9 = AddItem(N6, QStringLiteral("Добавить"));
    N4->addSeparator(); // N37
    N14 = AddItem(N4, QStringLiteral("Свойства"), QKeySequence(Qt::Key_F4), 6);
    N4->addSeparator();
    N41 = AddItem(N4, QStringLiteral("Выход"));

    N16 = MainMenu1->addMenu(QStringLiteral("Правка"));
    N20 = AddItem(N16, QStringLiteral("Найти"), QKeySequence(Qt::Key_F3), 7);
    N23 = AddItem(N16, QStringLiteral("Найти далее"), QKeySequence(Qt::CTRL | Qt::Key_L), 8);
    N21 = AddItem(N16, QStringLiteral("Заменить"), QKeySequence(Qt::CTRL | Qt::Key_F3), 9);

    N18 = MainMenu1->addMenu(QStringLiteral("Настройки"));
    N19 = AddItem(N18, QStringLiteral("Путь к интерпретатору"));

    N25 = MainMenu1->addMenu(QStringLiteral("Окна"));
    N26 = AddItem(N25, QStringLiteral("Закрыть все"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_X));
    N27 = AddItem(N25, QStringLiteral("Каскадом"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C));
    N28 = AddItem(N25, QStringLiteral("Горизонтальной плиткой"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_H));
    N29 = AddItem(N25, QStringLiteral("Вертикальной плиткой"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V));
    N25->addSeparator(); // N32
    N30 = AddItem(N25, QStringLiteral("Следующее"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N));
    N31 = AddItem(N25, QStringLiteral("Предыдущее"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P));
    N25->addSeparator(); // N33
    N110 = AddItem(N25, QStringLiteral("Рабочий стиль 1"));
    N210 = AddItem(N25, QStringLiteral("Рабочий стиль 2"));

    N38 = MainMenu1->addMenu(QStringLiteral("?"));
    N39 = AddItem(N38, QStringLiteral("О программе"));
    N40 = AddItem(N38, QStringLiteral("Справка"));
}

void TForm1::CreateToolbar()
{
    RzToolbar1 = addToolBar(QStringLiteral("RzToolbar1"));
    RzToolbar1->setObjectName(QStringLiteral("RzToolbar1"));
    RzToolbar1->setMovable(false);
    RzToolbar1->setFloatable(false);
    RzToolbar1->setIconSize(QSize(16, 16));
    RzToolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    RzToolbar1->setFixedHeight(29);
    // Takes the toolbar out of the frame's context menu, where the user could otherwise hide it.
    RzToolbar1->toggleViewAction()->setVisible(false);

    // A tool button runs its menu item's handler; its enabled state is its own.
    auto button = [this](const QString& hint, int picture, QAction* item) {
        QAction* action = RzToolbar1->addAction(CommandPicture(picture), hint);
        action->setToolTip(hint);
        // Triggering a disabled action does nothing, so a button works only while its menu item is
        // enabled too. That is why UpdateCommands sets both.
        connect(action, &QAction::triggered, item, &QAction::trigger);
        return action;
    };
    RzToolButton1 = button(QStringLiteral("Создать проект (Ctrl+N)"), 0, N10);
    RzToolButton2 = button(QStringLiteral("Открыть проект (Ctrl+O)"), 1, N2);
    RzToolButton3 = button(QStringLiteral("Сохранить проект (Ctrl+S)"), 3, N3);
    RzToolButton4 = button(QStringLiteral("Сохранить проект как"), 4, N13);
    RzToolbar1->addSeparator(); // RzSpacer1
    RzToolButton7 = button(QStringLiteral("Свойства проекта (F4)"), 6, N14);
    RzToolButton6 = button(QStringLiteral("Структура проекта (F2)"), 5, N24);
    RzToolbar1->addSeparator(); // RzSpacer2
    RzToolButton8 = button(QStringLiteral("Искать (F3)"), 7, N20);
    RzToolButton9 = button(QStringLiteral("Искать далее (Ctrl+L)"), 8, N23);
    RzToolButton10 = button(QStringLiteral("Заменить (Ctrl+F3)"), 9, N21);
    RzToolbar1->addSeparator(); // RzSpacer3
    RzToolButton5 = button(QStringLiteral("Запустить текущий проект (F9)"), 2, N22);
}

void TForm1::CreatePopupMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Two items read "Добавить": N1 runs N9Click, as the content menu's item does, and N12 runs
    // N5Click, as the module menu's does.
    N1 = AddItem(PopupMenu1, QStringLiteral("Добавить"));
    N11 = AddItem(PopupMenu1, QStringLiteral("Создать"));
    N12 = AddItem(PopupMenu1, QStringLiteral("Добавить"));
    N15 = AddItem(PopupMenu1, QStringLiteral("Закрыть"));
    N17 = AddItem(PopupMenu1, QStringLiteral("Удалить"));
    N17->setVisible(false);
}

void TForm1::UpdateCommands()
{
    // Projects are the tree's top-level nodes, so one node is enough to enable the project
    // commands.
    const bool anyProject = RzTreeView1->topLevelItemCount() > 0;
    for (QAction* a : {N3, N13, N24, N22, N14, RzToolButton3, RzToolButton4, RzToolButton5, RzToolButton6,
                       RzToolButton7})
        a->setEnabled(anyProject);
    // Disabling the submenu is enough here because its items have no shortcuts, unlike those of
    // the edit menu.
    N7->setEnabled(anyProject);
    N6->setEnabled(anyProject);

    const bool anyWindow = !ChildWindows().isEmpty();
    for (QAction* a : {RzToolButton8, RzToolButton9, RzToolButton10})
        a->setEnabled(anyWindow);
    SetEditMenuEnabled(anyWindow);
}

void TForm1::SetEditMenuEnabled(bool enabled)
{
    N16->setEnabled(enabled);
    // A disabled menu must not leave its shortcuts working.
    for (QAction* a : N16->actions())
        a->setEnabled(enabled);
}

void TForm1::ShowStatus(const QString& text)
{
    // Shown without a timeout of its own: it stays until Timer1Timer clears it or another message
    // replaces it.
    statusBar()->showMessage(text);
    Timer1->start(); // restarting counts the five seconds from now
}

QString TForm1::StatusText() const
{
    return statusBar()->currentMessage();
}

void TForm1::Timer1Timer()
{
    // The timer repeats, so this also runs when nothing is shown, which does no harm.
    statusBar()->clearMessage();
}

QList<QMdiSubWindow*> TForm1::ChildWindows() const
{
    // The area lists them from the least recently active on.
    QList<QMdiSubWindow*> windows = MDIClient->subWindowList(QMdiArea::ActivationHistoryOrder);
    // Callers get the most recently active window first: after activating A, B and then C, the
    // list is C, B, A.
    std::reverse(windows.begin(), windows.end());
    return windows;
}

QMdiSubWindow* TForm1::ActiveChildWindow() const
{
    // The current one, which the area keeps while the frame itself is not active as well.
    return MDIClient->currentSubWindow();
}

void TForm1::ActivateChildWindow(QMdiSubWindow* window)
{
    MDIClient->setActiveSubWindow(window);
}

void TForm1::AddChildWindow(QMdiSubWindow* window)
{
    MDIClient->addSubWindow(window);
    // Queued: while the window is being destroyed the area still lists it.
    connect(window, &QObject::destroyed, this, [this] {
        // Run at once, UpdateCommands would still count the dying window and leave the search
        // commands enabled after the last one closed. The call is posted to the frame, so it is
        // dropped if the frame goes first.
        QMetaObject::invokeMethod(this, [this] {
            RunGuarded([this] {
                UpdateCommands();
                // The window that comes to the front takes the keys where its focus proxy says
                // (an editor's text), not where the area's activation left them.
                if (QMdiSubWindow* front = ActiveChildWindow())
                    front->setFocus(Qt::OtherFocusReason);
            });
        }, Qt::QueuedConnection);
    });
}

bool TForm1::event(QEvent* event)
{
    // Swallowed because QMainWindow would show the tip in the status bar, and an empty tip, as
    // when the mouse passes over a menu item, would wipe the current message.
    if (event->type() == QEvent::StatusTip)
        return true;
    // The flag is tested when an event arrives, not when the queued call below runs, so
    // FormActivate can be entered by both ways during one start.
    if (event->type() == QEvent::WindowActivate && firstActivate)
        RunGuarded([this] { FormActivate(); });
    // A window manager may not activate a new window (focus stealing prevention): then the
    // restore runs after the first show, so that the splash never waits for a click.
    if (event->type() == QEvent::Show && firstActivate)
        QMetaObject::invokeMethod(this, [this] { RunGuarded([this] { FormActivate(); }); }, Qt::QueuedConnection);
    return QMainWindow::event(event);
}

// The menus' commands and the tree's events, each to its handler, every one inside the sink.
void TForm1::WireCommands()
{
    using Handler = void (TForm1::*)();
    // All handlers take no arguments, so one table can hold them. The popup's items share handlers
    // with the menu bar's, and a new action does nothing until it has a row here.
    const std::pair<QAction*, Handler> commands[] = {
        {N10, &TForm1::N10Click},   {N2, &TForm1::N2Click},     {N3, &TForm1::N3Click},
        {N13, &TForm1::N13Click},   {N24, &TForm1::N24Click},   {N22, &TForm1::N22Click},
        {N8, &TForm1::N8Click},     {N5, &TForm1::N5Click},     {N9, &TForm1::N9Click},
        {N14, &TForm1::N14Click},   {N20, &TForm1::N20Click},   {N23, &TForm1::N23Click},
        {N21, &TForm1::N21Click},   {N19, &TForm1::N19Click},   {N26, &TForm1::N26Click},
        {N27, &TForm1::N27Click},   {N28, &TForm1::N28Click},   {N29, &TForm1::N29Click},
        {N30, &TForm1::N30Click},   {N31, &TForm1::N31Click},   {N110, &TForm1::N110Click},
        {N210, &TForm1::N210Click}, {N39, &TForm1::N39Click},   {N40, &TForm1::N40Click},
        {N41, &TForm1::N41Click},
        // The tree's popup.
        {N1, &TForm1::N9Click},     {N11, &TForm1::N8Click},    {N12, &TForm1::N5Click},
        {N15, &TForm1::N15Click},   {N17, &TForm1::N17Click},
    };
    for (const auto& [item, handler] : commands)
        connect(item, &QAction::triggered, this, Guard(this, handler));

    // The list is filled each time the menu is about to open, so windows opened or closed in
    // between need not update it.
    connect(N25, &QMenu::aboutToShow, this, Guard(this, &TForm1::FillWindowList));
    connect(RzTreeView1, &TRzTreeView::Click, this, Guard(this, &TForm1::RzTreeView1Click));
    connect(RzTreeView1, &TRzTreeView::DblClick, this, Guard(this, &TForm1::RzTreeView1DblClick));
    connect(RzTreeView1, &TRzTreeView::KeyUp, this, Guard(this, &TForm1::RzTreeView1KeyUp));
    connect(RzTreeView1, &TRzTreeView::NodeContextMenu, this, Guard(this, &TForm1::RzTreeView1NodeContextMenu));
}
