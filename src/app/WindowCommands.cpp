// The frame's window commands: the structure window, arranging the child windows, the list.
#include "app/MainFrame.h"

#include "editing/LocationMapWindow.h"
#include "editing/PlaceListWindow.h"
#include "editing/StatisticsWindow.h"
#include "editing/StructureWindow.h"
#include "platform/ChildWindow.h"
#include "app/WindowArrangement.h"

#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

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
    ShowStructure(*this);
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
