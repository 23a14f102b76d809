#pragma once

#include <QString>
#include <QStringList>

// The one seam for starting other programs (the interpreter). The real one starts the program
// detached, without a shell; tests record the call instead.
class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    // Starts the program with the arguments in the working folder (empty: the IDE's own),
    // without waiting; on failure false with the reason.
    virtual bool StartDetached(const QString& program, const QStringList& arguments, const QString& workingFolder,
                               QString* error) = 0;
};

// The real starter: QProcess::startDetached, never a shell.
class QtProgramStarter final : public ProgramStarter {
public:
    bool StartDetached(const QString& program, const QStringList& arguments, const QString& workingFolder,
                       QString* error) override;
};
