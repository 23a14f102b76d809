// The frame's window commands: the structure window, arranging the child windows, the list.
#include "workspace/Unit1.h"

#include "editing/Unit4.h"
#include "platform/ChildWindow.h"
#include "state/WindowArrangement.h"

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
        captions << window->windowTitle();
        const int owner = ws.ProjectIndex(TagOf(window));
        titles << (owner >= 0 ? ws.projects[owner].title : QString());
        folders << (owner >= 0 ? ws.projects[owner].dir : QString());
    }
    QStringList entries;
    for (qsizetype i = 0; i < windows.size(); ++i) {
        bool sharedCaption = false, sharedTitle = false;
        for (qsizetype j = 0; j < windows.size(); ++j) {
            if (j == i || captions[j] != captions[i])
                continue;
            sharedCaption = true;
            sharedTitle = sharedTitle || titles[j] == titles[i];
        }
        if (!sharedCaption || titles[i].isEmpty())
            entries << captions[i];
        else if (!sharedTitle || folders[i].isEmpty())
            entries << QStringLiteral("%1 (%2)").arg(captions[i], titles[i]);
        else
            entries << QStringLiteral("%1 (%2, %3)").arg(captions[i], titles[i], folders[i]);
    }
    return entries;
}

} // namespace

void TForm1::N24Click()
{
    ShowStructure(*this);
}

void TForm1::N26Click()
{
    CloseAllChildren(*this);
}

void TForm1::N27Click()
{
    MDIClient->cascadeSubWindows();
}

void TForm1::N28Click()
{
    TileChildren(*this, true);
}

void TForm1::N29Click()
{
    TileChildren(*this, false);
}

void TForm1::N30Click()
{
    MDIClient->activateNextSubWindow();
}

void TForm1::N31Click()
{
    MDIClient->activatePreviousSubWindow();
}

void TForm1::N110Click()
{
    ApplyWorkingLayout(*this, 1);
}

void TForm1::N210Click()
{
    ApplyWorkingLayout(*this, 2);
}

void TForm1::FillWindowList()
{
    qDeleteAll(windowListActions_);
    windowListActions_.clear();
    const QList<QMdiSubWindow*> windows = MDIClient->subWindowList();
    if (windows.isEmpty())
        return;
    windowListActions_ << N25->addSeparator();
    const QStringList entries = WindowListEntries(windows, workspace_);
    for (int i = 0; i < windows.size(); ++i) {
        QMdiSubWindow* window = windows[i];
        QString caption = entries[i];
        caption.replace(u'&', QStringLiteral("&&"));
        QAction* action = N25->addAction(i < 9 ? QStringLiteral("&%1 %2").arg(i + 1).arg(caption) : caption);
        action->setCheckable(true);
        action->setChecked(window == MDIClient->activeSubWindow());
        connect(action, &QAction::triggered, this, [this, window] {
            if (MDIClient->subWindowList().contains(window))
                ActivateChildWindow(window);
        });
        windowListActions_ << action;
    }
}
