/*
 * Writes bytes to disk so that a target is either replaced whole or left as it was. Both writers
 * fill a QSaveFile through WriteAll, which turns a short count into a failure, and the target
 * changes only at commit. A separate comparison tells whether a file already equals the given
 * bytes.
 */
#include "platform/FileWrite.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

constexpr qint64 kCopyBlock = 1 << 20;

void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

QString ShortWrite(qint64 written, qint64 wanted)
{
    return QStringLiteral("записано %1 байт из %2, на диске нет места?").arg(written).arg(wanted);
}

} // namespace

bool WriteAll(QIODevice& device, QByteArrayView bytes, QString* error)
{
    const qint64 written = device.write(bytes.data(), bytes.size());
    if (written == bytes.size())
        return true;
    // A negative count is an error the device can describe; for a short one, such as 1000 of 4096,
    // the message is built from the two counts.
    SetError(error, written < 0 ? device.errorString() : ShortWrite(written, bytes.size()));
    return false;
}

bool WriteFileWhole(const QString& path, QByteArrayView bytes, QString* error)
{
    QSaveFile file(path);
    // Unbuffered: a buffered write reports success and loses a short write in the commit.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        SetError(error, file.errorString());
        return false;
    }
    // Uncommitted, the temporary goes with the save file and the target is not touched.
    if (!WriteAll(file, bytes, error))
        return false;
    if (!file.commit()) {
        SetError(error, file.errorString());
        return false;
    }
    return true;
}

bool FileHolds(const QString& path, QByteArrayView bytes)
{
    QFile file(path);
    // Sizes are compared first, so a file of another length is not read.
    if (!file.open(QIODevice::ReadOnly) || file.size() != bytes.size())
        return false;
    const QByteArray held = file.readAll();
    // readAll has no way to report a failed read, so the error is checked as well.
    return file.error() == QFileDevice::NoError && QByteArrayView(held) == bytes;
}

bool CopyFileKeepDate(const QString& source, const QString& target, QString* error)
{
    const QFileInfo from(source);
    const QFileInfo to(target);
    // canonicalFilePath is empty for a missing file: without the exists check, two missing paths
    // would compare equal and pass as copied.
    if (source == target || (to.exists() && from.canonicalFilePath() == to.canonicalFilePath()))
        return true;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        SetError(error, in.errorString());
        return false;
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        SetError(error, out.errorString());
        return false;
    }
    while (!in.atEnd()) {
        const QByteArray block = in.read(kCopyBlock);
        // read also returns an empty array on failure; the error state tells the two apart.
        if (block.isEmpty() && in.error() != QFileDevice::NoError) {
            SetError(error, in.errorString());
            return false;
        }
        if (!WriteAll(out, block, error))
            return false;
    }
    // Dated before it replaces the target, so that a date that cannot be set replaces nothing.
    if (!out.setFileTime(from.lastModified(), QFileDevice::FileModificationTime) || !out.commit()) {
        SetError(error, out.errorString());
        return false;
    }
    return true;
}
