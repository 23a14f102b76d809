/*
 * Write leaves the newest job in a single slot, and Run, on its own thread, takes it out and does
 * the disk work. The mutex guards the slot and both flags. One condition variable serves both the
 * thread waiting for work and the callers of Wait, hence notify_all throughout.
 */
#include "platform/core/BackgroundWrite.h"

#include "platform/core/FileWrite.h"

#include <QDir>
#include <QFileInfo>

BackgroundFileWriter::BackgroundFileWriter(std::function<void(const QString&, const QString&)> failed)
    : failed_(std::move(failed))
{
}

BackgroundFileWriter::~BackgroundFileWriter()
{
    {
        const std::lock_guard<std::mutex> hold(lock_);
        ending_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void BackgroundFileWriter::Write(const QString& path, const QByteArray& bytes)
{
    {
        const std::lock_guard<std::mutex> hold(lock_);
        waiting_ = Job{path, bytes};
        if (!thread_.joinable())
            thread_ = std::thread([this] { Run(); });
    }
    changed_.notify_all();
}

void BackgroundFileWriter::Wait()
{
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [this] { return !waiting_ && !busy_; });
}

void BackgroundFileWriter::Run()
{
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        // What waits is written even when the writer is ending: it is the newest state.
        changed_.wait(hold, [this] { return waiting_ || ending_; });
        if (!waiting_)
            return;
        const Job job = std::move(*waiting_);
        waiting_.reset();
        busy_ = true;
        // Unlocked during the disk work, so that Write can fill the slot again meanwhile; busy_
        // tells Wait that a job taken from the slot is not finished.
        hold.unlock();
        QString reason;
        bool written = QDir().mkpath(QFileInfo(job.path).absolutePath());
        if (!written)
            reason = QStringLiteral("папка не создаётся");
        else
            written = WriteFileWhole(job.path, job.bytes, &reason);
        // Called without the lock but before busy_ clears, so Wait returns only after the callback
        // has.
        if (!written && failed_)
            failed_(job.path, reason);
        hold.lock();
        busy_ = false;
        changed_.notify_all();
    }
}
