#include "app/MainFrame.h"
#include "editing/IndexKeeper.h"
#include "editing/PlayerTextKeeper.h"
#include "editing/SpellingMenu.h"
#include "editing/LocationLinks.h"

#include "app/DiskWatch.h"
#include "app/BottomPanel.h"
#include "app/RecentProjectsList.h"
#include "app/RecoveryKeeper.h"
#include "app/StateKeeper.h"
#include "editing/EditorWindow.h"
#include "editing/FindReplaceCommands.h"
#include "platform/CodeEditor.h"
#include "platform/core/FileWrite.h"
#include "platform/core/Guard.h"
#include "platform/Pictures.h"
#include "platform/ProgramStarter.h"
#include "platform/Prompter.h"
#include "platform/TreeView.h"
#include "workspace/PropertiesDialog.h"
#include "workspace/ProjectEntry.h"

#include <QActionGroup>
#include <QEvent>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QDockWidget>
#include <QFileInfo>
#include <QMdiArea>
#include <QTabWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <vector>
#include <utility>

namespace {

constexpr int kStatusInterval = 5000;
// How long after a change of the working state the state file is written: a window dragged
// across the frame is written once, a few seconds after it started moving.

} // namespace

QString MainFrame::BrowseTitle()
{
    return QStringLiteral("Выберите папку проекта (в нее копируется весь контент)");
}

MainFrame::MainFrame(std::unique_ptr<Prompter> prompter, QString statePath, std::unique_ptr<ProgramStarter> starter,
               QWidget* parent)
    : MainFrame(std::move(prompter), FramePaths{std::move(statePath), {}, {}}, std::move(starter), parent)
{
}

MainFrame::MainFrame(std::unique_ptr<Prompter> prompter, FramePaths paths, std::unique_ptr<ProgramStarter> starter,
                     QWidget* parent)
    : QMainWindow(parent), prompter_(std::move(prompter)),
      starter_(starter ? std::move(starter) : std::make_unique<QtProgramStarter>()), statePath_(std::move(paths.state)),
      recentPath_(std::move(paths.recentProjects))
{
    recovery_ = std::make_unique<RecoveryKeeper>(*this, std::move(paths.recovery));
    diskWatch_ = std::make_unique<DiskWatch>(*this);
    indexKeeper_ = std::make_unique<IndexKeeper>(*this);
    playerText_ = std::make_unique<PlayerTextKeeper>(*this, *indexKeeper_, Speller::DictionaryFolders());
    setWindowTitle(QStringLiteral("Ксалта IDE"));
    setWindowIcon(ProgramIcon());
    QFont frameFont = QApplication::font();
    frameFont.setPixelSize(11);
    // The program's font: top-level windows (dialogs, menus' popups) take it too, not only
    // the frame's own controls.
    QApplication::setFont(frameFont);
    setFont(frameFont);

    projectTree_ = new TreeView(this);
    projectTree_->setObjectName(QStringLiteral("projectTree"));
    projectTree_->SetSortByText(true);
    childArea = new QMdiArea(this);
    childArea->setObjectName(QStringLiteral("childArea"));
    // The tiled brush is anchored at the area's origin, so the tiles start at its top-left
    // corner and the last row and column are cut by its edges.
    childArea->setBackground(QBrush(BackgroundTile()));
    childArea->setActivationOrder(QMdiArea::CreationOrder);

    splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->addWidget(projectTree_);
    splitter->addWidget(childArea);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    splitter->setSizes({201, 800});
    setCentralWidget(splitter);

    statusBar()->setObjectName(QStringLiteral("statusBar"));
    statusBar()->setFixedHeight(19);
    statusBar()->setSizeGripEnabled(true);
    caretPlace_ = new QLabel(this);
    caretPlace_->setObjectName(QStringLiteral("caretPlace"));
    // Set at every key: a fixed size keeps the status bar from laying itself out again, and an
    // opaque background keeps the bar behind it from repainting; only the label itself paints.
    caretPlace_->setFixedSize(
        caretPlace_->fontMetrics().horizontalAdvance(QStringLiteral("Строка 99999999, столбец 999999")),
        caretPlace_->sizeHint().height());
    caretPlace_->setAutoFillBackground(true);
    statusBar()->addPermanentWidget(caretPlace_);

    statusTimer = new QTimer(this);
    statusTimer->setInterval(kStatusInterval);
    connect(statusTimer, &QTimer::timeout, this, Guard(this, &MainFrame::clearStatus));
    statusTimer->start();

    stateKeeper_ = new StateKeeper(*this, statePath_, this);
    panel_ = new BottomPanel(*this, paths.settings);
    settingsPath_ = paths.settings;
    if (!settingsPath_.isEmpty())
        zoom_ = QSettings(settingsPath_, QSettings::IniFormat).value(QStringLiteral("editor/zoom"), 0).toInt();
    connect(panel_, &BottomPanel::HiddenByKey, this, [this] {
        if (QMdiSubWindow* front = ActiveChildWindow())
            front->setFocus(Qt::OtherFocusReason);
    });

    CreateCommands();
    recent_ = new RecentProjectsList(
        recentPath_, menu(Menu::Recent), action(Command::ClearRecent),
        [this](const QString& file) { openRecent(file); }, [this](const QString& text) { ShowStatus(text); }, this);
    projectTree_->SetPopupMenu(menu(Menu::TreePopup));

    propertiesDialog = new PropertiesDialog(this, workspace_, projectTree());
    findReplace_ = std::make_unique<FindReplaceCommands>(*this);

    WireTreeEvents();
    // A text changed anywhere (a rename of a closed module, a restore) reaches the recovery and
    // the unsaved marks without its changer telling them.
    connect(&workspace_.texts, &ModuleTexts::TextChanged, this, [this] { recovery_->Changed(); });
    // The tree shows the store's files: whoever adds or takes out a file leaves the nodes to it.
    connect(&workspace_.texts, &ModuleTexts::FilesChanged, this,
            [this](int number) { RunGuarded([&] { ShowFiles(*projectTree_, workspace_, number); }); });
    connect(&workspace_.texts, &ModuleTexts::ChangedMarks, this, [this] {
        RunGuarded([this] {
            RefreshMarks();
            recovery_->Changed();
        });
    });
    connect(childArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        RunGuarded([&] { FollowActiveWindow(window); });
    });
    // Asked once now and at each change, not at every selection change: a clipboard owned by
    // another program may take a round trip to ask.
    auto clipboardChanged = [this] {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        clipboardHasText_ = data && data->hasText();
        UpdateEditCommands();
    };
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, clipboardChanged);

    SetErrorReporter([this](const QString& message) { ShowStatus(message); });

    // Until the saved geometry is restored, a usable size in the middle of the screen.
    resize(1000, 700);
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    UpdateCommands();
}

MainFrame::~MainFrame()
{
    // The child windows go after this body, telling of activations and changes on their way.
    tearingDown_ = true;
    for (const QMetaObject::Connection& connection : std::as_const(activeConnections_))
        disconnect(connection);
    activeConnections_.clear();
    disconnect(&workspace_.texts, nullptr, this, nullptr);
    disconnect(childArea, nullptr, this, nullptr);
    SetErrorReporter({});
    // The child area and the tree outlive this part of the frame and still signal as they go.
    disconnect(childArea, nullptr, this, nullptr);
    disconnect(projectTree_, nullptr, this, nullptr);
    disconnect(splitter, nullptr, this, nullptr);
    for (QMdiSubWindow* window : childArea->subWindowList())
        window->removeEventFilter(this);
    stateKeeper_->Wait();
}

IFindReplace& MainFrame::findReplace()
{
    return *findReplace_;
}

void MainFrame::CreateCommands()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("mainMenu"));
    for (const MenuRow& row : MenuTable()) {
        QMenu* made = nullptr;
        if (row.menu == Menu::TreePopup) {
            made = new QMenu(this);
            made->setObjectName(QStringLiteral("treePopup"));
        } else if (row.parent == row.menu) {
            made = bar->addMenu(row.caption.toString());
        } else {
            // A submenu is placed when its parent's commands reach it, see below.
            made = new QMenu(row.caption.toString(), this);
        }
        menus_[int(row.menu)] = made;
    }

    toolbar = addToolBar(QStringLiteral("toolbar"));
    toolbar->setObjectName(QStringLiteral("toolbar"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setIconSize(QSize(16, 16));
    toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolbar->setFixedHeight(29);
    toolbar->toggleViewAction()->setVisible(false);

    std::vector<const CommandRow*> buttons;
    std::array<bool, kMenuCount> placed{};
    for (const CommandRow& row : CommandTable()) {
        QMenu* into = menus_[int(row.menu)];
        // A submenu takes its place in its parent when its first command comes.
        for (const MenuRow& sub : MenuTable()) {
            if (sub.menu != row.menu || sub.parent == sub.menu || placed[int(sub.menu)])
                continue;
            QMenu* parent = menus_[int(sub.parent)];
            if (sub.separatorBefore)
                parent->addSeparator();
            parent->addMenu(into);
            placed[int(sub.menu)] = true;
        }
        if (row.separatorBefore)
            into->addSeparator();
        QAction* action = into->addAction(row.caption.toString());
        if (row.otherShortcut.toCombined() != 0)
            action->setShortcuts({QKeySequence(row.shortcut), QKeySequence(row.otherShortcut)});
        else if (row.shortcut.toCombined() != 0)
            action->setShortcut(row.shortcut);
        if (row.picture >= 0)
            action->setIcon(CommandPicture(row.picture));
        action->setVisible(!row.hidden);
        if (row.command == Command::RenameLocation)
            action->setProperty(kEditorPopupProperty, true);
        action->setCheckable(row.command == Command::TabbedView);
        connect(action, &QAction::triggered, this, Guard(this, row.handler));
        actions_[int(row.command)] = action;
        if (row.toolSlot > 0)
            buttons.push_back(&row);
    }

    // A tool button runs its menu item's handler; its enabled state is its own.
    std::ranges::sort(buttons, {}, &CommandRow::toolSlot);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const CommandRow& row = *buttons[i];
        if (i > 0 && buttons[i - 1]->toolSlot / 10 != row.toolSlot / 10)
            toolbar->addSeparator();
        const QString hint = row.hint.toString();
        QAction* button = toolbar->addAction(CommandPicture(row.picture), hint);
        button->setToolTip(hint);
        connect(button, &QAction::triggered, action(row.command), &QAction::trigger);
        toolButtons_[int(row.command)] = button;
    }
}

void MainFrame::UpdateCommands()
{
    const bool anyProject = projectTree_->topLevelItemCount() > 0;
    const bool anyWindow = !ChildWindows().isEmpty();
    std::array<bool, kMenuCount> menuEnabled{};
    for (const CommandRow& row : CommandTable()) {
        // Tabs have no places to arrange.
        const bool arranges = row.command == Command::CascadeWindows || row.command == Command::TileHorizontally
                              || row.command == Command::TileVertically || row.command == Command::WorkingLayout1
                              || row.command == Command::WorkingLayout2;
        const bool enabled = (row.enabled == Enabled::Always && !(arranges && TabsOn()))
                             || (row.enabled == Enabled::WithProject && anyProject)
                             || (row.enabled == Enabled::WithWindow && anyWindow)
                             || (row.enabled == Enabled::WithEditor && CanAct(row.command));
        action(row.command)->setEnabled(enabled);
        if (QAction* button = toolButton(row.command))
            button->setEnabled(enabled);
        menuEnabled[int(row.menu)] = menuEnabled[int(row.menu)] || enabled;
    }
    for (int i = 0; i < kMenuCount; ++i)
        menus_[i]->setEnabled(menuEnabled[i]);
    RefreshMarks();
    // Whatever a command changed, the next pass keeps it should it be unsaved.
    recovery_->Changed();
    // A project that entered or left, a module added or removed: indexed anew.
    indexKeeper_->Sync();
}

void MainFrame::UpdateEditCommands()
{
    if (tearingDown_)
        return;
    for (const CommandRow& row : CommandTable()) {
        if (row.enabled != Enabled::WithEditor)
            continue;
        // A disabled "Правка" leaves none of its shortcuts working.
        action(row.command)->setEnabled(CanAct(row.command) && (row.menu != Menu::Edit || menu(Menu::Edit)->isEnabled()));
    }
    const QString place = CaretPlaceText();
    if (caretPlace_->text() != place)
        caretPlace_->setText(place);
}

EditorWindow* MainFrame::ActiveEditor() const
{
    return qobject_cast<EditorWindow*>(ActiveChildWindow());
}

bool MainFrame::CanAct(Command command) const
{
    if (command == Command::CloseWindow)
        return ActiveChildWindow() != nullptr;
    const EditorWindow* window = ActiveEditor();
    if (!window)
        return false;
    const CodeEditor& edit = *window->editor;
    switch (command) {
    case Command::Undo: return !edit.isReadOnly() && edit.isUndoAvailable();
    case Command::Redo: return !edit.isReadOnly() && edit.isRedoAvailable();
    case Command::Cut: return !edit.isReadOnly() && edit.hasSelectedText();
    case Command::Copy: return edit.hasSelectedText();
    case Command::Paste: return !edit.isReadOnly() && clipboardHasText_;
    case Command::SelectAll: return edit.length() > 0;
    case Command::GoToLine:
    case Command::GoToDeclaration:
    case Command::FindUses: return true;
    case Command::RenameLocation:
    case Command::ToggleComment: return !edit.isReadOnly();
    case Command::GoToBracket: return true;
    default: return false;
    }
}

QString MainFrame::CaretPlaceText() const
{
    const EditorWindow* window = ActiveEditor();
    if (!window)
        return {};
    // Lines as the gutter numbers them (from 0); columns from 1, as the caret's column counts.
    return QStringLiteral("Строка %1, столбец %2").arg(window->editor->CaretY() - 1).arg(window->editor->CaretX());
}

void MainFrame::FollowActiveWindow(QMdiSubWindow* window)
{
    if (tearingDown_)
        return;
    for (const QMetaObject::Connection& connection : std::as_const(activeConnections_))
        disconnect(connection);
    activeConnections_.clear();
    if (auto* editorWindow = qobject_cast<EditorWindow*>(window)) {
        // Once the window is named and filled, as the index's marks are put.
        QTimer::singleShot(0, editorWindow, [this, editorWindow] { playerText_->Mark(*editorWindow); });
        CodeEditor* edit = editorWindow->editor;
        const auto update = [this] { RunGuarded([this] { UpdateEditCommands(); }); };
        activeConnections_ << connect(edit, &QsciScintilla::cursorPositionChanged, this, update)
                           << connect(edit, &QsciScintilla::selectionChanged, this, update)
                           << connect(edit, &QsciScintilla::textChanged, this, update);
    }
    if (window)
        activeConnections_ << connect(window, &QMdiSubWindow::windowStateChanged, this,
                                      [this] { RunGuarded([this] { RefreshMarks(); }); });
    UpdateEditCommands();
    RefreshMarks();
}

void MainFrame::RefreshMarks()
{
    if (tearingDown_)
        return;
    QSet<int> unsaved;
    for (QMdiSubWindow* window : ChildWindows()) {
        const auto* editorWindow = qobject_cast<EditorWindow*>(window);
        if (!editorWindow)
            continue;
        if (editorWindow->modified)
            unsaved.insert(editorWindow->Tag);
    }
    for (const project& p : workspace_.projects)
        TreeView::SetNodeMarked(p.rootNode,
                                p.modified || unsaved.contains(p.number) || workspace_.texts.AnyChanged(p.number, true));

    // A maximised child's title stands in the frame's, placeholder and all.
    const QMdiSubWindow* active = ActiveChildWindow();
    const bool frameMarked = active && active->isMaximized() && active->isWindowModified();
    if (!frameMarked || windowTitle().contains(QStringLiteral("[*]")))
        setWindowModified(frameMarked);
}

void MainFrame::ProjectStored(int projectNumber)
{
    const int index = workspace_.ProjectIndex(projectNumber);
    if (index < 0)
        return;
    for (QMdiSubWindow* window : ChildWindows())
        if (auto* editorWindow = qobject_cast<EditorWindow*>(window);
            editorWindow && editorWindow->Tag == projectNumber
            && workspace_.texts.HasText(projectNumber, editorWindow->Caption()))
            editorWindow->MarkStored();
    workspace_.texts.MarkStored(projectNumber);
    recent_->Add(workspace_.projects[std::size_t(index)].filename);
    RefreshMarks();
    recovery_->WriteNow();
    // Files a save replaced are new files to the system's watch (in a new folder after "Сохранить как").
    diskWatch_->Rewatch(false);
}

void MainFrame::SetEditMenuEnabled(bool enabled)
{
    menu(Menu::Edit)->setEnabled(enabled);
    UpdateEditCommands();
    // A disabled menu must not leave its shortcuts working.
    for (const CommandRow& row : CommandTable()) {
        if (row.enabled != Enabled::WithWindow)
            continue;
        action(row.command)->setEnabled(enabled);
        if (QAction* button = toolButton(row.command))
            button->setEnabled(enabled);
    }
}

const QStringList& MainFrame::RecentProjects() const
{
    return recent_->Files();
}

bool MainFrame::StateRestored() const
{
    return stateKeeper_->Restored();
}

void MainFrame::NoteStateChange()
{
    stateKeeper_->Changed();
}

void MainFrame::ShowStatus(const QString& text)
{
    statusBar()->showMessage(text);
    statusTimer->start(); // restarting counts the five seconds from now
}

QString MainFrame::StatusText() const
{
    return statusBar()->currentMessage();
}

void MainFrame::clearStatus()
{
    statusBar()->clearMessage();
}

QString MainFrame::SettingsFolder() const
{
    return statePath_.isEmpty() ? QString() : QFileInfo(statePath_).absolutePath();
}

QList<QMdiSubWindow*> MainFrame::ChildWindows() const
{
    // The area lists them from the least recently active on.
    QList<QMdiSubWindow*> windows = childArea->subWindowList(QMdiArea::ActivationHistoryOrder);
    std::reverse(windows.begin(), windows.end());
    return windows;
}

QMdiSubWindow* MainFrame::ActiveChildWindow() const
{
    // The current one, which the area keeps while the frame itself is not active as well.
    return childArea->currentSubWindow();
}

void MainFrame::ActivateChildWindow(QMdiSubWindow* window)
{
    childArea->setActiveSubWindow(window);
}

void MainFrame::ShowPanelPage(QWidget* page, const QString& title)
{
    panel_->Show(page, title);
}

void MainFrame::AddChildWindow(QMdiSubWindow* window)
{
    childArea->addSubWindow(window);
    // The window's own menu closes it on the platform's close key (Ctrl+W here), which would
    // make that key ambiguous beside the frame's "Закрыть": the frame's command alone keeps it.
    if (QMenu* own = window->systemMenu())
        for (QAction* item : own->actions())
            if (item->shortcuts().contains(QKeySequence(QKeySequence::Close)))
                item->setShortcuts(QList<QKeySequence>{});
    if (auto* editorWindow = qobject_cast<EditorWindow*>(window)) {
        // Made once for the window's life, not at each activation: one click, one jump.
        connect(editorWindow->editor, &CodeEditor::CtrlClicked, this, [this, editorWindow] {
            RunGuarded([&] { GoToDeclaration(*this, *editorWindow); });
        });
        // Every editor shows its text at one size; Ctrl+wheel or the keypad in one sets it for all.
        editorWindow->editor->zoomTo(zoom_);
        connect(editorWindow->editor, &QsciScintillaBase::SCN_ZOOM, this, [this, editorWindow] {
            const int level = int(editorWindow->editor->SendScintilla(QsciScintilla::SCI_GETZOOM));
            if (level != zoom_)
                RunGuarded([this, level] { SetZoom(level); });
        });
        // Cheap on every key: the pass itself comes at most the delay later.
        connect(editorWindow->editor, &CodeEditor::Change, recovery_.get(),
                [this, editorWindow] { recovery_->EditorChanged(editorWindow); });
        connect(editorWindow->editor, &QsciScintilla::modificationChanged, this, [this] {
            RunGuarded([this] {
                RefreshMarks();
                recovery_->Changed();
            });
        });
        connect(editorWindow->editor, &CodeEditor::MenuAbout, editorWindow, [this, editorWindow](QMenu* menu, int line, int column) {
            RunGuarded([&] { AddSpellingEntries(*this, *editorWindow, *menu, line, column); });
        });
    }
    window->installEventFilter(this);
    NoteStateChange();
    // Queued: while the window is being destroyed the area still lists it.
    connect(window, &QObject::destroyed, this, [this] {
        QMetaObject::invokeMethod(this, [this] {
            RunGuarded([this] {
                UpdateCommands();
                NoteStateChange();
                // The window that comes to the front takes the keys where its focus proxy says
                // (an editor's text), not where the area's activation left them.
                if (QMdiSubWindow* front = ActiveChildWindow())
                    front->setFocus(Qt::OtherFocusReason);
            });
        }, Qt::QueuedConnection);
    });
}

bool MainFrame::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip)
        return true;
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::WindowStateChange)
        NoteStateChange();
    if (event->type() == QEvent::WindowActivate && firstActivate)
        RunGuarded([this] { activated(); });
    // Back from another program: what it changed on disk is looked at, after the activation.
    else if (event->type() == QEvent::WindowActivate)
        QMetaObject::invokeMethod(this, [this] { RunGuarded([this] { diskWatch_->CheckInBackground(); }); }, Qt::QueuedConnection);
    // A window manager may not activate a new window (focus stealing prevention): then the
    // restore runs after the first show, so that the splash never waits for a click.
    if (event->type() == QEvent::Show && firstActivate)
        QMetaObject::invokeMethod(this, [this] { RunGuarded([this] { activated(); }); }, Qt::QueuedConnection);
    return QMainWindow::event(event);
}

bool MainFrame::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
    case QEvent::Show:
    case QEvent::Hide:
        NoteStateChange();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// The tree's events, each to its handler, every one inside the sink.
void MainFrame::WireTreeEvents()
{
    // Which window is active, which branches are open and how wide the tree is are kept too.
    connect(childArea, &QMdiArea::subWindowActivated, this, [this] { NoteStateChange(); });
    connect(projectTree_, &QTreeWidget::itemExpanded, this, [this] { NoteStateChange(); });
    connect(projectTree_, &QTreeWidget::itemCollapsed, this, [this] { NoteStateChange(); });
    connect(splitter, &QSplitter::splitterMoved, this, [this] { NoteStateChange(); });
    connect(menu(Menu::Windows), &QMenu::aboutToShow, this, Guard(this, &MainFrame::FillWindowList));
    connect(projectTree_, &TreeView::Click, this, Guard(this, &MainFrame::treeClicked));
    connect(projectTree_, &TreeView::DblClick, this, Guard(this, &MainFrame::treeDoubleClicked));
    connect(projectTree_, &TreeView::KeyUp, this, Guard(this, &MainFrame::treeKeyUp));
    connect(projectTree_, &TreeView::NodeContextMenu, this, Guard(this, &MainFrame::treeContextMenu));
}
