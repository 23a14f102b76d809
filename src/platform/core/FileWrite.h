#pragma once

#include "platform/core/NativeFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

class QIODevice;

// Writing files so that a failure never leaves a file half written, and reading files that may
// not be what they seem. Every file the IDE writes goes through WholeFile: the bytes go to a
// temporary beside the target, every write's count is checked, the temporary is synced to the
// disk (a failed sync is a failed write) and only then replaces the target in one rename. The
// system calls themselves are in NativeFile.h.

// Writes every byte to the device; false, with the reason, when it takes fewer. A disk that
// fills up part way makes a write return a short count without any error.
bool WriteAll(QIODevice& device, QByteArrayView bytes, QString* error);

// The path with every symbolic link in it resolved, as far as the path exists (a link that leads
// nowhere is followed to where it would lead); the rest as given. Absolute, with '/' between
// folders.
QString RealPath(const QString& path);

// Whether `path` (a real path, see RealPath) lies inside the folder `realFolder` (one as well).
bool IsInside(const QString& realFolder, const QString& path);

// One file being written whole. Open makes the temporary beside the target (a target that is a
// symbolic link is followed: the file it names is replaced and the link stays); Write and
// SetModificationTime fill it; Finish syncs it to the disk and closes it; Replace puts it in the
// target's place. Destroyed before Replace succeeded, it removes the temporary and the target is
// untouched. Every step is false, with the reason, on failure. The old file that Replace put
// aside is let go on a thread of its own, so that freeing its blocks is no part of the save.
class WholeFile {
public:
    explicit WholeFile(const QString& target);
    ~WholeFile();
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    bool Open(QString* error);
    bool Write(QByteArrayView bytes, QString* error);
    bool SetModificationTime(const QDateTime& time, QString* error);
    // Sends what is written on to the disk without waiting (a hint: Finish still waits and tells).
    void StartWriteback();
    bool Finish(QString* error);
    bool Replace(QString* error);
    // Removes the temporary (nothing once Replace succeeded).
    void Discard();
    // The file that is replaced: the target with its links resolved.
    const QString& Target() const { return target_; }

private:
    QString target_;
    QString temporary_;
    native::Handle handle_;
    native::Handle held_; // the old file, replaced: released on a thread of its own (native::Hold)
};

// Returns when every old file that a replacement put aside is let go (for measurements, so that
// one does not pay for the one before).
void WaitForReleasedFiles();

// Replaces the file at `path` with `bytes`, the folder being there already. False, with the
// reason, when that fails; the old file is then whole and no temporary is left.
bool WriteFileWhole(const QString& path, QByteArrayView bytes, QString* error);

// A file of a set to be written: its path and its bytes (which stay the caller's).
struct FileBytes {
    QString path;
    QByteArrayView bytes;
};

// What writing a set of files did.
struct FileSetResult {
    int failed = -1;            // the file that failed, or -1 when every file was replaced
    QString reason;             // why it failed
    bool replacing = false;     // it failed while the temporaries replaced their targets
    std::vector<int> replaced;  // then: the files replaced already, in the set's order
    bool ok() const { return failed < 0; }
};

// Writes a set of files as one: first every file's temporary, written and synced to the disk
// side by side (several at once, the syncs of many files in one go); only when all of them are there, the temporaries replace their
// targets, the last file of the set after every other one is replaced and its folder synced. A
// failure before the replacing leaves every target as it was and no temporary behind. A failure
// while replacing (which only the file system can cause) stops there, removes the temporaries
// not used and names the files replaced already.
FileSetResult WriteFilesWhole(const std::vector<FileBytes>& files);

// What reading a file found.
enum class ReadResult { Read, Unreadable, NotRegular, TooLarge };
// Reads a regular file of at most `limit` bytes whole. A named pipe, a device or a folder is
// refused without waiting (NotRegular), and so is a larger file (TooLarge); `reason` says why
// in Russian, for TooLarge empty.
ReadResult ReadRegularFile(const QString& path, qint64 limit, QByteArray* bytes, QString* reason);

// Whether the file at `path` holds exactly these bytes; false when it cannot be read or is no
// regular file. A save passes over such files: replacing a file costs a new one on disk, which
// adds up for a project of hundreds of modules.
bool FileHolds(const QString& path, QByteArrayView bytes);

// Copies a regular file byte for byte in the same way and gives the copy the source's
// modification time; nothing happens when both paths name the same file. False, with the
// reason, on failure (a source that is a pipe or a device is refused).
bool CopyFileKeepDate(const QString& source, const QString& target, QString* error);
