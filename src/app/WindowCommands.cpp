// The frame's window commands: the structure window, arranging the child windows, the list.
#include "app/MainFrame.h"

#include "editing/LocationMapWindow.h"
#include "editing/PlaceListWindow.h"
#include "editing/StatisticsWindow.h"
#include "app/BottomPanel.h"
#include "editing/EditorWindow.h"
#include "platform/CodeEditor.h"

#include <QSettings>
#include <algorithm>

#include <QTreeWidget>
#include "editing/StructureWindow.h"
#include "platform/ChildWindow.h"
#include "app/WindowArrangement.h"
#include "app/TabbedView.h"

#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QDir>
#include <QMenu>
#include <QSettings>

namespace {

// The windows' entries in the list: a caption that two windows share (the same module name in
// two projects) also names the window's project by its title, and by its folder as well when
// the titles are the same too (two new projects of one day).
QStringList WindowListEntries(const QList<QMdiSubWindow*>& windows, const Workspace& ws)
{
    QStringList captions, titles, folders;
    for (const QMdiSubWindow* window : windows) {
        captions << CaptionOf(window);
        const int owner = ws.ProjectIndex(TagOf(window));
        titles << (owner >= 0 ? ws.projects[owner].title : QString());
        folders << (owner >= 0 ? ws.projects[owner].dir : QString());
    }
    QStringList entries;
    for (qsizetype i = 0; i < windows.size(); ++i) {
        // The unsaved mark, as the window's own title shows it.
        const QString mark = windows[i]->isWindowModified() ? QStringLiteral("*") : QString();
        bool sharedCaption = false, sharedTitle = false;
        for (qsizetype j = 0; j < windows.size(); ++j) {
            if (j == i || captions[j] != captions[i])
                continue;
            sharedCaption = true;
            sharedTitle = sharedTitle || titles[j] == titles[i];
        }
        if (!sharedCaption || titles[i].isEmpty())
            entries << captions[i] + mark;
        else if (!sharedTitle || folders[i].isEmpty())
            entries << QStringLiteral("%1%2 (%3)").arg(captions[i], mark, titles[i]);
        else
            entries << QStringLiteral("%1%2 (%3, %4)").arg(captions[i], mark, titles[i], folders[i]);
    }
    return entries;
}

} // namespace

void MainFrame::showStructure()
{
    ShowStructure(*this, workspace_.currentProject);
}

void MainFrame::showProblems()
{
    ShowProblemsWindow(*this);
}

void MainFrame::showStatistics()
{
    ShowStatistics(*this);
}

void MainFrame::showLocationMap()
{
    // The dragged positions are kept beside the state file, never in the project.
    ShowLocationMap(*this, statePath().isEmpty() ? QString() : QFileInfo(statePath()).absoluteDir().filePath(QStringLiteral("maps")));
}

void MainFrame::showUses()
{
    if (PlaceListWindow* uses = FindPlaceList(*this, PlaceListWindow::Kind::Uses)) {
        ShowPanelPage(uses, uses->windowTitle());
        uses->list->setFocus();
        return;
    }
    ShowStatus(QStringLiteral("Список пуст: Shift+F12 на локации или переходе показывает, кто ведёт к ней"));
}

void MainFrame::togglePanel()
{
    panel_->Toggle();
    // The keys go back to the child windows, as after Esc.
    if (!panel_->Visible())
        if (QMdiSubWindow* front = ActiveChildWindow())
            front->setFocus(Qt::OtherFocusReason);
}

void MainFrame::zoomIn()
{
    SetZoom(zoom_ + 1);
}

void MainFrame::zoomOut()
{
    SetZoom(zoom_ - 1);
}

void MainFrame::zoomReset()
{
    SetZoom(0);
}

void MainFrame::SetZoom(int level)
{
    // Scintilla's own bounds: smaller makes the text unreadable, larger is of no use.
    zoom_ = std::clamp(level, -10, 20);
    for (QMdiSubWindow* window : ChildWindows())
        if (auto* editor = qobject_cast<EditorWindow*>(window); editor && editor->editor->SendScintilla(QsciScintilla::SCI_GETZOOM) != zoom_)
            editor->editor->zoomTo(zoom_);
    if (!settingsPath_.isEmpty())
        QSettings(settingsPath_, QSettings::IniFormat).setValue(QStringLiteral("editor/zoom"), zoom_);
}

void MainFrame::closeWindow()
{
    // Its close asks about a changed text; Cancel keeps it open.
    if (QMdiSubWindow* window = ActiveChildWindow())
        window->close();
}

void MainFrame::closeAllWindows()
{
    CloseAllChildren(*this);
}

void MainFrame::cascadeWindows()
{
    childArea->cascadeSubWindows();
}

void MainFrame::tileHorizontally()
{
    TileChildren(*this, true);
}

void MainFrame::tileVertically()
{
    TileChildren(*this, false);
}

void MainFrame::nextWindow()
{
    childArea->activateNextSubWindow();
}

void MainFrame::previousWindow()
{
    childArea->activatePreviousSubWindow();
}

void MainFrame::workingLayout1()
{
    ApplyWorkingLayout(*this, 1);
}

void MainFrame::workingLayout2()
{
    ApplyWorkingLayout(*this, 2);
}

namespace {

// The settings file beside the state file, and the key of the tabs' choice in it.
constexpr char kSettingsFile[] = "settings.ini";
constexpr char kTabsKey[] = "windows/tabs";

} // namespace

bool MainFrame::TabsOn() const
{
    return TabbedViewOn(*childArea);
}

void MainFrame::SetTabs(bool tabs)
{
    SetTabbedView(*childArea, tabs);
    action(Command::TabbedView)->setChecked(tabs);
    UpdateCommands();
}

void MainFrame::toggleTabs()
{
    SetTabs(!TabsOn());
    if (const QString folder = SettingsFolder(); !folder.isEmpty()) {
        QSettings settings(QDir(folder).filePath(QString::fromLatin1(kSettingsFile)), QSettings::IniFormat);
        settings.setValue(QString::fromLatin1(kTabsKey), TabsOn());
    }
}

bool TabsChosen(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QSettings settings(QDir(folder).filePath(QString::fromLatin1(kSettingsFile)), QSettings::IniFormat);
    return settings.value(QString::fromLatin1(kTabsKey), false).toBool();
}

void MainFrame::FillWindowList()
{
    qDeleteAll(windowListActions_);
    windowListActions_.clear();
    const QList<QMdiSubWindow*> windows = childArea->subWindowList();
    if (windows.isEmpty())
        return;
    windowListActions_ << menu(Menu::Windows)->addSeparator();
    const QStringList entries = WindowListEntries(windows, workspace_);
    for (int i = 0; i < windows.size(); ++i) {
        QMdiSubWindow* window = windows[i];
        QString caption = entries[i];
        caption.replace(u'&', QStringLiteral("&&"));
        QAction* action = menu(Menu::Windows)->addAction(i < 9 ? QStringLiteral("&%1 %2").arg(i + 1).arg(caption) : caption);
        action->setCheckable(true);
        action->setChecked(window == childArea->activeSubWindow());
        connect(action, &QAction::triggered, this, [this, window] {
            if (childArea->subWindowList().contains(window))
                ActivateChildWindow(window);
        });
        windowListActions_ << action;
    }
}
