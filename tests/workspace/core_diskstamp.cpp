// Telling whether another program changed a file since the IDE read or wrote it.
#include "workspace/core/DiskStamp.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Moves the file's modification time by `ms`, as a touch or a quick rewrite would.
void Shift(const QString& path, qint64 ms)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QDateTime before = file.fileTime(QFileDevice::FileModificationTime);
    ASSERT_TRUE(file.setFileTime(before.addMSecs(ms), QFileDevice::FileModificationTime));
}

} // namespace

TEST(ChangedOnDisk, WhatCountsAsAChange)
{
    struct Row {
        const char* name;
        bool fileAtFirst;                          // the file is there when the stamp is taken
        std::function<void(const QString&)> after; // what another program does then
        DiskChange expected;
    };
    const QByteArray text = ":начало\r\n  p 'a'\r\n";
    const Row rows[] = {
        {"left alone", true, [](const QString&) {}, DiskChange::Same},
        {"touched: a newer time, the same bytes", true, [](const QString& p) { Shift(p, 5000); }, DiskChange::Same},
        {"rewritten with the same bytes", true, [&](const QString& p) { Write(p, text); Shift(p, 3000); }, DiskChange::Same},
        {"a line appended", true, [&](const QString& p) { Write(p, text + "x\r\n"); }, DiskChange::Changed},
        {"the same size, other bytes, a newer time", true,
         [&](const QString& p) { Write(p, QByteArray(text).replace('a', 'b')); Shift(p, 2000); }, DiskChange::Changed},
        {"emptied", true, [](const QString& p) { Write(p, {}); }, DiskChange::Changed},
        {"deleted", true, [](const QString& p) { QFile::remove(p); }, DiskChange::Deleted},
        {"replaced by a rename", true,
         [&](const QString& p) { Write(p + QStringLiteral(".new"), "new\r\n"); QFile::remove(p); QFile::rename(p + QStringLiteral(".new"), p); },
         DiskChange::Changed},
        {"missing, still missing", false, [](const QString&) {}, DiskChange::Same},
        {"missing, then made", false, [&](const QString& p) { Write(p, text); }, DiskChange::Changed},
    };
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    int n = 0;
    for (const Row& row : rows) {
        const QString path = QDir(temp.path()).filePath(QStringLiteral("m%1.pua").arg(n++));
        if (row.fileAtFirst)
            Write(path, text);
        const DiskStamp stamp = row.fileAtFirst ? StampOf(path, text) : StampFile(path);
        ASSERT_TRUE(stamp.known) << row.name;
        row.after(path);
        DiskStamp now;
        EXPECT_EQ(ChangedOnDisk(stamp, path, &now), row.expected) << row.name;
        // What it found is the file as it stands: looked at again from there, nothing changed.
        EXPECT_EQ(ChangedOnDisk(now, path), DiskChange::Same) << row.name;
        EXPECT_TRUE(now.SameBytes(StampFile(path))) << row.name;
    }
}

TEST(ChangedOnDisk, ATextThatNeverMetItsFileIsNeverChanged)
{
    QTemporaryDir temp;
    const QString path = QDir(temp.path()).filePath(QStringLiteral("m.pua"));
    Write(path, "x");
    EXPECT_EQ(ChangedOnDisk(DiskStamp{}, path), DiskChange::Same);
}

TEST(StampHash, IsTheSameInEveryRunAndTellsBytesApart)
{
    // Kept in recovery files: a hash that moved between versions would make every file look changed.
    EXPECT_EQ(StampHash({}), 14695981039346656037ULL);
    EXPECT_EQ(StampHash("a"), 0xaf63dc4c8601ec8cULL);
    EXPECT_NE(StampHash("ab"), StampHash("ba"));
}
