#pragma once

#include <QByteArrayView>
#include <QString>

class QIODevice;

// Writing files so that a failure never leaves a file half written. Every file the IDE writes
// goes through WriteFileWhole: the bytes go to a temporary beside the target, which replaces
// the target only when every byte arrived.

// Writes every byte to the device; false, with the reason, when it takes fewer. A disk that
// fills up part way makes a write return a short count without any error.
bool WriteAll(QIODevice& device, QByteArrayView bytes, QString* error);

// Replaces the file at `path` with `bytes`, the folder being there already. False, with the
// reason, when that fails; the old file is then whole and no temporary is left.
bool WriteFileWhole(const QString& path, QByteArrayView bytes, QString* error);

// Whether the file at `path` holds exactly these bytes; false when it cannot be read. A save
// passes over such files: replacing a file costs a new one on disk, which adds up for a project
// of hundreds of modules.
bool FileHolds(const QString& path, QByteArrayView bytes);

// Copies a file byte for byte in the same way and gives the copy the source's modification
// time; nothing happens when both paths name the same file. False, with the reason, on failure.
bool CopyFileKeepDate(const QString& source, const QString& target, QString* error);
