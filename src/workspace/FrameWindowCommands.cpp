// The frame's window commands: the structure window, arranging the child windows, the list.
#include "workspace/Unit1.h"

#include "editing/Unit4.h"
#include "state/WindowArrangement.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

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
    for (int i = 0; i < windows.size(); ++i) {
        QMdiSubWindow* window = windows[i];
        QString caption = window->windowTitle();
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
