// The frame's credits and help commands, its first activation and its close.
#include "app/MainFrame.h"

#include "platform/Guard.h"
#include "app/Session.h"
#include "state/CreditsWindow.h"

#include <QCloseEvent>

void MainFrame::about()
{
    ShowCredits();
}

void MainFrame::help()
{
    prompter().Warn(this, QStringLiteral("Справка временно недоступна."));
}

void MainFrame::quit()
{
    close();
}

void MainFrame::activated()
{
    FirstActivation(*this, statePath(), firstActivate);
}

bool MainFrame::mayClose()
{
    // Closed before the saved state came back: that state stays as it was.
    return CloseSequence(*this, firstActivate ? QString() : statePath());
}

void MainFrame::closeEvent(QCloseEvent* event)
{
    bool close = false;
    RunGuarded([&] { close = mayClose(); });
    if (close)
        event->accept();
    else
        event->ignore();
}
