// The frame's credits and help commands, its first activation and its close.
#include "app/MainFrame.h"

#include "platform/Guard.h"
#include "app/RecoveryKeeper.h"
#include "app/RecoveryOffer.h"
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
    const bool first = firstActivate;
    FirstActivation(*this, statePath(), firstActivate);
    // After the restore, so that the texts find their projects open where they were.
    if (first && recovery().BeginSession())
        OfferRecovery(*this, recovery());
}

bool MainFrame::mayClose()
{
    // Closed before the saved state came back: that state stays as it was.
    const bool closing = CloseSequence(*this, firstActivate ? QString() : statePath());
    if (closing)
        recovery().EndSession();
    return closing;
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
