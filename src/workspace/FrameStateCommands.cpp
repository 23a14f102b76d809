// The frame's credits and help commands, its first activation and its close.
#include "workspace/Unit1.h"

#include "platform/Guard.h"
#include "state/FrameSession.h"
#include "state/Unit5.h"

#include <QCloseEvent>

void TForm1::N39Click()
{
    ShowCredits();
}

void TForm1::N40Click()
{
    prompter().Warn(this, QStringLiteral("Справка временно недоступна."));
}

void TForm1::N41Click()
{
    close();
}

void TForm1::FormActivate()
{
    FirstActivation(*this, statePath(), firstActivate);
}

bool TForm1::FormClose()
{
    // Closed before the saved state came back: that state stays as it was.
    return CloseSequence(*this, firstActivate ? QString() : statePath());
}

void TForm1::closeEvent(QCloseEvent* event)
{
    bool close = false;
    RunGuarded([&] { close = FormClose(); });
    if (close)
        event->accept();
    else
        event->ignore();
}
