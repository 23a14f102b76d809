#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

// The local socket through which a second start of the program for the same user hands its
// command line (the project files to open) to the copy already running, which then comes
// forward and opens them, instead of a second copy with its own frame.
class InstanceChannel : public QObject {
    Q_OBJECT
public:
    // The socket's name for this user's configuration folder (the application must exist).
    static QString ServerName();

    // Hands the project files (full paths) to the copy listening under `name`: false when none
    // listens there, and this start is the first.
    static bool HandOver(const QString& name, const QStringList& projects);

    // Listens under `name` for later starts; a socket left by a copy that crashed is taken over.
    explicit InstanceChannel(const QString& name, QObject* parent = nullptr);
    // Whether it listens.
    bool Listening() const;

Q_SIGNALS:
    // A later start handed these project files over (none: it only asked for the window).
    void Asked(const QStringList& projects);

private:
    QLocalServer* server_ = nullptr;
};
