#pragma once

#include <QApplication>

// The program's application object: it carries the program's name, and its event delivery is
// the last line of the exception sink: an exception that a handler let through is reported and
// the event counts as not handled.
class GuardedApplication final : public QApplication {
public:
    // The application named "Ксалта IDE", matched with the desktop entry "ksalta-ide".
    GuardedApplication(int& argc, char** argv);
    // Delivers the event; never lets an exception out.
    bool notify(QObject* receiver, QEvent* event) override;
};
