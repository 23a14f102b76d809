#include "platform/GuardedApplication.h"

#include "platform/core/Guard.h"

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // The name only, no display name: Qt appends a display name set on its own to every window
    // title that does not end with it ("Ксалта IDE - [новый.pua] — Ксалта IDE"), while the name
    // alone still stands in for a display name wherever Qt shows one.
    setApplicationName(QStringLiteral("Ксалта IDE"));
    // The desktop entry and icon a desktop shell matches the windows with.
    setDesktopFileName(QStringLiteral("ksalta-ide"));
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportCurrentException();
        return false;
    }
}
