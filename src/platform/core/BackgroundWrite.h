#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// Writes one file whole (WriteFileWhole, its folder made when missing) on a thread of its own,
// so that the caller never waits for the disk. Only the newest bytes matter: bytes given while
// a write is under way are written after it, and newer bytes given before that replace them.
class BackgroundFileWriter {
public:
    // `failed` is called on the writer's thread with the path and the reason of a failed write.
    explicit BackgroundFileWriter(std::function<void(const QString& path, const QString& reason)> failed = {});
    // Waits for the write under way and any waiting, then ends the thread.
    ~BackgroundFileWriter();
    BackgroundFileWriter(const BackgroundFileWriter&) = delete;
    BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

    // Hands the bytes over and returns at once.
    void Write(const QString& path, const QByteArray& bytes);
    // Returns when nothing is waiting or being written.
    void Wait();

private:
    struct Job {
        QString path;
        QByteArray bytes;
    };
    void Run();

    std::function<void(const QString&, const QString&)> failed_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::optional<Job> waiting_;
    bool busy_ = false;
    bool ending_ = false;
    std::thread thread_; // started at the first write
};
