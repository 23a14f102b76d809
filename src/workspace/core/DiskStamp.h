#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

// What a file held when the IDE last read or wrote it: enough to tell later, cheaply, whether
// another program has changed it since. Size and modification time decide when they are the
// same; when they differ the bytes are hashed again, so that a file touched but not changed
// (a `git checkout` of the same content, `touch`) counts as unchanged.
struct DiskStamp {
    bool known = false;   // a stamp was taken: a text never read from or written to a file has none
    bool exists = false;  // the file was there (a stamp of a file found missing has this false)
    qint64 size = 0;
    qint64 modifiedMs = 0; // modification time, milliseconds since the epoch (UTC)
    quint64 hash = 0;      // StampHash of the bytes

    // The same bytes, whatever the times: what a recovery file's stamp is compared by.
    bool SameBytes(const DiskStamp& other) const
    {
        return known && other.known && exists == other.exists && (!exists || (size == other.size && hash == other.hash));
    }
    bool operator==(const DiskStamp&) const = default;
};

// What a file on disk is now, against its stamp.
enum class DiskChange { Same, Changed, Deleted };

// A fast 64-bit hash of a file's bytes (FNV-1a), the same on every machine and in every run, so
// that a stamp kept in a recovery file still compares after a restart.
quint64 StampHash(QByteArrayView bytes);

// The stamp of the file at `path`, which holds `bytes` (just read from it or written to it).
// The file's size and time are taken as they stand now; take them before reading, so that a
// change between the two counts as a change at the next look, never as no change.
DiskStamp StampOf(const QString& path, QByteArrayView bytes);
// The stamp of the file at `path` as it stands now, reading its bytes; a missing file gives an
// existing-false stamp.
DiskStamp StampFile(const QString& path);
// The stamp of a file's size and time, taken before its bytes are read; the bytes' hash is given
// with WithBytes.
DiskStamp StatStamp(const QString& path);
// The stat stamp with the hash of the bytes read after it.
DiskStamp WithBytes(DiskStamp stat, QByteArrayView bytes);

// Whether the file at `path` differs from its stamp: a missing file that was there is Deleted;
// one that was missing and is there again is Changed. Reads the file only when its size or time
// moved. A text with no stamp (`known` false) never counts as changed. `now`, when given,
// receives the file's stamp as it stands (the same bytes with a newer time after a touch), so
// that the next look need not read it again.
DiskChange ChangedOnDisk(const DiskStamp& stamp, const QString& path, DiskStamp* now = nullptr);
