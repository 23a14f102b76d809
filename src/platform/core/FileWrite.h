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
    // Open with the temporary's name given (see native::NameBeside), for a save that lists its
    // temporaries before they are made.
    bool OpenAs(const QString& temporary, QString* error);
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
// side by side (several at once, the syncs of many files in one go); only when all of them are
// there, the temporaries replace their targets, the last file of the set after every other one
// is replaced and its folder synced. A failure before the replacing leaves every target as it
// was and no temporary behind. A failure while replacing (which only the file system can cause)
// stops there, removes the temporaries not used and names the files replaced already.
//
// With `recordFolder` the set is all or nothing under a kill or a power cut as well: before any
// temporary is made, a record in that folder (kSaveRecordBegun) names every temporary and its
// target; once every temporary is synced, the record is renamed to kSaveRecord and synced, and
// only then do the replacements start; the record goes when they are done. FinishInterruptedSave
// reads what a cut-off save left. A record found there when the set starts is finished first.
FileSetResult WriteFilesWhole(const std::vector<FileBytes>& files, const QString& recordFolder = QString());

// The record of a save whose temporaries are being written (they go again if it is cut off),
// and of one whose temporaries are all written and synced (they replace their targets).
inline const QString kSaveRecordBegun = QStringLiteral(".ksalta-save-begun");
inline const QString kSaveRecord = QStringLiteral(".ksalta-save");

// What FinishInterruptedSave found in a folder and did.
struct InterruptedSave {
    enum class Kind {
        None,      // no record: no save was cut off here
        Completed, // the temporaries were all there: they replaced their targets (or would)
        Undone,    // the save was cut off before its replacing: its temporaries went (or would)
        Refused,   // the record names a path outside the folder, or is damaged: nothing was done
        Failed,    // a step failed; `reason` says which
    };
    Kind kind = Kind::None;
    int files = 0;  // the temporaries that replaced their targets (Completed) or went (Undone)
    QString reason; // for Refused and Failed, in Russian
};

// Finishes the save that a record of WriteFilesWhole in `folder` shows was cut off: when every
// temporary was synced, the ones still there replace their targets, the folders are synced and
// the record goes; when the save was cut off before that, the temporaries it names go, and so
// does the record. Only files a record names are ever touched, and only a temporary beside its
// target, inside the folder's real path (or `alsoAllowed`, the project file, which may be a link
// that leads out). With `apply` false nothing is changed: the result says what would be done.
InterruptedSave FinishInterruptedSave(const QString& folder, const QString& alsoAllowed, bool apply);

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
