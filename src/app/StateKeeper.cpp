/*
 * Gathers bursts of change notices into one delayed write of the frame's state. A change starts a
 * single-shot timer; when it fires, the state is collected and handed to the background writer if
 * its bytes differ from the last ones. Closing stops the timer and waits for the writer, and a
 * cancelled close starts the cycle again.
 */
#include "app/StateKeeper.h"

#include "app/StateRestore.h"
#include "platform/core/BackgroundWrite.h"
#include "platform/core/Guard.h"
#include "state/core/StateFile.h"
#include "editing/Frame.h"

#include <QDir>
#include <QTimer>

namespace {

constexpr int kDelayMs = 2000;

} // namespace

StateKeeper::StateKeeper(IFrame& frame, QString path, QObject* parent)
    : QObject(parent), frame_(frame), path_(std::move(path))
{
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(kDelayMs);
    connect(timer_, &QTimer::timeout, this, [this] { RunGuarded([this] { WriteNow(); }); });
}

StateKeeper::~StateKeeper()
{
    Wait();
}

void StateKeeper::Changed()
{
    // A running timer is not restarted, so steady changes cannot put the write off: changes at 0
    // and 1500 ms share the write due at 2000 ms.
    if (path_.isEmpty() || !restored_ || closing_ || timer_->isActive())
        return;
    timer_->start();
}

void StateKeeper::CloseBegins()
{
    timer_->stop();
    closing_ = true;
    Wait();
}

void StateKeeper::CloseCancelled()
{
    closing_ = false;
    Changed();
}

bool StateKeeper::Pending() const
{
    return timer_->isActive();
}

void StateKeeper::Wait()
{
    if (writer_)
        writer_->Wait();
}

void StateKeeper::WriteNow()
{
    if (path_.isEmpty() || !restored_ || closing_)
        return;
    const QByteArray bytes = StateBytes(CollectState(frame_));
    if (bytes == written_)
        return;
    // Noted before the outcome is known; a failure clears it, so that equal bytes are not skipped
    // next time.
    written_ = bytes;
    if (!writer_) {
        writer_ = std::make_unique<BackgroundFileWriter>([this](const QString& path, const QString& reason) {
            const QString message =
                QStringLiteral("Файл состояния \"%1\" не записан: %2").arg(QDir::toNativeSeparators(path), reason);
            QMetaObject::invokeMethod(this, [this, message] {
                written_.clear(); // tried again at the next change
                frame_.ShowStatus(message);
            }, Qt::QueuedConnection);
        });
    }
    writer_->Write(path_, bytes);
}
