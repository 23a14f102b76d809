#pragma once

#include <QApplication>

// The application whose event delivery is the last line of the exception sink: an exception
// that a handler let through is reported and the event counts as not handled.
class GuardedApplication final : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);
    // Delivers the event; never lets an exception out.
    bool notify(QObject* receiver, QEvent* event) override;
};
