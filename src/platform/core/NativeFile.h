#pragma once

// The operating system's file calls behind the whole-file writes and the careful reads, all in
// this one place: POSIX, and a Windows branch. Every call says why it failed in a Russian phrase
// ("запись: на диске нет места"). Nothing here knows about projects; see FileWrite.h.

#include <QString>
#include <QtGlobal>

#include <functional>

namespace native {

#ifdef Q_OS_WIN
using Handle = void*; // a HANDLE
#else
using Handle = int;   // a file descriptor
#endif
// No file open.
Handle NoHandle();

// Makes a new file beside `target` for writing, named after it with a dot and six random
// letters ("game.xml.a3Kx9Q"), never replacing anything; it takes the target's permissions (and,
// for root, its owner) when the target exists. Its path goes to `temporary`.
bool CreateBeside(const QString& target, Handle* handle, QString* temporary, QString* error);
// A name of that form for a file beside `target` that is not there now (made later with CreateAt).
QString NameBeside(const QString& target);
// Makes the new file `temporary` (never replacing anything: a file there is a failure) for
// writing, with the permissions and owner of `target` as CreateBeside gives them.
bool CreateAt(const QString& target, const QString& temporary, Handle* handle, QString* error);
// Writes every byte, going on after each short count; a write that takes nothing or fails is
// a failure with the count that did arrive. `path` (the file's) is for the fault seam, as below.
bool WriteAll(Handle handle, const QString& path, const char* data, qint64 size, QString* error);
// Sets the file's modification time (milliseconds since 1970, UTC).
bool SetModificationTime(Handle handle, qint64 msecsSinceEpoch, QString* error);
// Starts writing the file's bytes to the disk without waiting for them (Linux: sync_file_range);
// elsewhere nothing. A hint only: SyncData still waits and tells.
void StartWriteback(Handle handle);
// Waits until the file's bytes are on the disk (fdatasync, FlushFileBuffers).
bool SyncData(Handle handle, const QString& path, QString* error);
// Closes the file; a failure is reported (and the handle is gone all the same).
bool Close(Handle handle, const QString& path, QString* error);
// Renames `from` over `to` in one step: `to` is either the old file or the new one.
bool Replace(const QString& from, const QString& to, QString* error);
// Removes a file, quietly.
void Remove(const QString& path);
// Holds the file at `path` (when there is one) without opening it for reading or writing, so
// that a rename over it does not free its blocks at once: that happens when the handle is
// closed. NoHandle() when nothing could be held, which is no failure. (Where freeing blocks waits
// for the disk, as on a disk mounted with "discard", that is 0.2-0.5 ms a file.)
Handle Hold(const QString& path);
// Closes a handle without a word (nor the fault seam).
void Release(Handle handle);
// Makes the folder's entries (the renames in it) durable. Where the system cannot sync a folder
// this does nothing.
bool SyncFolder(const QString& folder, QString* error);

// What opening a file for reading found.
enum class OpenResult { Opened, Unreadable, NotRegular, TooLarge };
// Opens a regular file for reading without ever waiting (a named pipe or a device is refused
// before it could block) and gives its size; a file larger than `limit` is refused as well.
// The reason, for all but Opened, in Russian.
OpenResult OpenRegular(const QString& path, qint64 limit, Handle* handle, qint64* size, QString* reason);
// Reads up to `size` bytes: the count read (0 at the end), or -1 with the reason.
qint64 ReadSome(Handle handle, char* data, qint64 size, QString* error);

// The steps the fault seam sees, each with the path it works on (the temporary's for Create,
// Write, Sync and Close; the target's for Replace; the folder's for SyncFolder).
enum class Step { Create, Write, Sync, Close, Replace, SyncFolder };
// For tests in the process itself: before each step the hook is asked, and an error number it
// returns (not 0) makes the step fail with that error, as the system would. It may be called
// from several threads at once. An empty hook removes it.
void SetFaultHookForTests(std::function<int(Step step, const QString& path)> hook);

} // namespace native
