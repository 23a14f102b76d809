/*
 * Takes stamps of files and compares them with the disk later. StatStamp gets size and time, and
 * the hash comes from WithBytes or from StampFile, which reads the bytes itself. ChangedOnDisk
 * begins with the cheap stat and falls back to StampFile when that cannot settle the answer.
 */
#include "workspace/core/DiskStamp.h"

#include <QFile>
#include <QFileInfo>

quint64 StampHash(QByteArrayView bytes)
{
    quint64 hash = 14695981039346656037ULL;
    for (const char byte : bytes) {
        // Plain char may be signed: without the cast, byte 0xE0 would widen to 0xFFFFFFFFFFFFFFE0
        // and give another hash.
        hash ^= quint8(byte);
        hash *= 1099511628211ULL;
    }
    return hash;
}

DiskStamp StatStamp(const QString& path)
{
    const QFileInfo info(path);
    DiskStamp stamp;
    stamp.known = true;
    stamp.exists = info.exists();
    if (stamp.exists) {
        stamp.size = info.size();
        stamp.modifiedMs = info.lastModified().toMSecsSinceEpoch();
    }
    return stamp;
}

DiskStamp WithBytes(DiskStamp stat, QByteArrayView bytes)
{
    stat.hash = StampHash(bytes);
    return stat;
}

DiskStamp StampOf(const QString& path, QByteArrayView bytes)
{
    return WithBytes(StatStamp(path), bytes);
}

DiskStamp StampFile(const QString& path)
{
    DiskStamp stamp = StatStamp(path);
    if (!stamp.exists)
        return stamp;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return stamp; // unreadable now: its hash matches nothing, so it counts as changed
    stamp.hash = StampHash(file.readAll());
    return stamp;
}

DiskChange ChangedOnDisk(const DiskStamp& stamp, const QString& path, DiskStamp* now)
{
    DiskStamp seen = stamp;
    DiskChange change = DiskChange::Same;
    if (stamp.known) {
        seen = StatStamp(path);
        if (!seen.exists) {
            change = stamp.exists ? DiskChange::Deleted : DiskChange::Same;
        } else if (!stamp.exists) {
            change = DiskChange::Changed;
            seen = StampFile(path);
        } else if (seen.size == stamp.size && seen.modifiedMs == stamp.modifiedMs) {
            // StatStamp leaves the hash at 0, so the known one is carried over; otherwise a later
            // touch would compare against 0 and report Changed.
            seen.hash = stamp.hash;
        } else {
            seen = StampFile(path);
            if (seen.size != stamp.size || seen.hash != stamp.hash)
                change = DiskChange::Changed;
        }
    }
    if (now)
        *now = seen;
    return change;
}
