#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// What a program started under watch tells while the IDE runs: its output as it comes and its
// end.
class ProgramWatch {
public:
    virtual ~ProgramWatch() = default;
    // Text the program wrote, on its error stream when `errorStream`.
    virtual void Output(const QString& text, bool errorStream) = 0;
    // The program ended: with its exit code, or killed by the signal numbered `exitCode` when
    // `bySignal`.
    virtual void Finished(int exitCode, bool bySignal) = 0;
};

// The one seam for starting other programs (the interpreter). The real one starts the program
// without a shell; tests record the call instead.
class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    // Starts the program with the arguments in the working folder (empty: the IDE's own),
    // without waiting; on failure false with the reason.
    virtual bool StartDetached(const QString& program, const QStringList& arguments, const QString& workingFolder,
                               QString* error) = 0;
    // Starts it as StartDetached does and tells `watch` what it writes and how it ends, for as
    // long as this starter lives; the program keeps running when the IDE closes. A starter that
    // follows nothing starts it as StartDetached does.
    virtual bool StartWatched(const QString& program, const QStringList& arguments, const QString& workingFolder,
                              ProgramWatch& watch, QString* error)
    {
        (void)watch;
        return StartDetached(program, arguments, workingFolder, error);
    }
};

class WatchedRun;

// The real starter, never through a shell. A watched program writes its two streams into two
// files of the temporary folder, which are read as they grow: a pipe would break when the IDE
// closes and take the game with it.
class QtProgramStarter final : public ProgramStarter {
public:
    QtProgramStarter();
    // A program still running is left running, and nothing is told of it any more.
    ~QtProgramStarter() override;
    bool StartDetached(const QString& program, const QStringList& arguments, const QString& workingFolder,
                       QString* error) override;
    bool StartWatched(const QString& program, const QStringList& arguments, const QString& workingFolder,
                      ProgramWatch& watch, QString* error) override;

private:
    std::vector<std::unique_ptr<WatchedRun>> runs_;
};
