#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class BackgroundFileWriter;
class IFrame;
class QTimer;

// Writes the state file again some seconds after the working state changed, so that a crash
// loses at most those seconds of it: on a thread of its own, through the same whole-file write
// as the close, only when the state differs from the one written last. Nothing is written
// before the first activation's restore is done, nor once the close has begun.
class StateKeeper final : public QObject {
public:
    // A keeper of the state file at `path` (none: it writes nothing), reading the frame's state.
    StateKeeper(IFrame& frame, QString path, QObject* parent);
    ~StateKeeper() override;

    // The working state changed: a write comes the delay later (one for many changes).
    void Changed();
    // The first activation's restore is done: from now on changes are written.
    void RestoreDone() { restored_ = true; }
    bool Restored() const { return restored_; }
    // The close begins: no write is started any more, and one under way ends first.
    void CloseBegins();
    // The close was cancelled: changes are written again, and the one the close made too.
    void CloseCancelled();
    // Whether a write is waiting for its delay.
    bool Pending() const;
    // Waits for a write under way.
    void Wait();

private:
    void WriteNow();

    IFrame& frame_;
    QString path_;
    QTimer* timer_ = nullptr;
    bool restored_ = false;
    bool closing_ = false;
    QByteArray written_; // the state written last
    std::unique_ptr<BackgroundFileWriter> writer_;
};
