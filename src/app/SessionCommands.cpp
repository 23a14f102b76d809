// The frame's credits and help commands, its first activation and its close.
#include "app/MainFrame.h"
#include "app/StateKeeper.h"
#include "app/BottomPanel.h"

#include <QMdiSubWindow>

#include "platform/core/Guard.h"
#include "app/RecoveryKeeper.h"
#include "app/RecoveryOffer.h"
#include "app/ProjectFiles.h"
#include "app/Session.h"
#include "app/TabbedView.h"
#include "state/CreditsWindow.h"

#include <QCloseEvent>
#include <QTimer>

#include <utility>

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
    // Once: a question during the restore may activate the frame again before it is done.
    if (!firstActivate)
        return;
    FirstActivation(*this, statePath(), firstActivate);
    // After the restore, so that the windows come back at their places first.
    SetTabs(TabsChosen(SettingsFolder()));
    stateKeeper().RestoreDone();
    // After the restore, so that the texts find their projects open where they were.
    if (recovery().BeginSession())
        OfferRecovery(*this, recovery());
    ReopenPanelPages();
    OpenPendingFiles();
}

void MainFrame::OpenFromCommandLine(const QStringList& files)
{
    pendingFiles_ << files;
    if (!firstActivate)
        OpenPendingFiles();
}

void MainFrame::OpenPendingFiles()
{
    const QStringList files = std::exchange(pendingFiles_, {});
    for (const QString& file : files)
        OpenProjectFile(*this, file);
}

void MainFrame::BringForward()
{
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void MainFrame::ReopenPanelPages()
{
    const QStringList pages = panel().SavedPages();
    QMdiSubWindow* front = ActiveChildWindow();
    for (const QString& page : pages) {
        if (page == QStringLiteral("problemsPage") && workspace().Current())
            showProblems();
        else if (page == QStringLiteral("variablesPage") && workspace().Current())
            showVariables();
        else if (page == QStringLiteral("outputPage"))
            showOutput();
    }
    // The keys stay where the restore left them.
    if (front && !pages.isEmpty())
        front->setFocus(Qt::OtherFocusReason);
}

bool MainFrame::mayClose()
{
    // The close writes the state itself, and last: the timer's writes stop, one under way ends
    // first, and none comes after a close that went through.
    stateKeeper().CloseBegins();
    // Closed before the saved state came back: that state stays as it was.
    const bool close = CloseSequence(*this, firstActivate ? QString() : statePath());
    if (close) {
        panel().Save();
        recovery().EndSession();
    } else {
        stateKeeper().CloseCancelled(); // the windows the close did close are gone from the state
    }
    return close;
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
