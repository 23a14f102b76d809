// Writing files whole: a short write is a failure, and a failed write leaves the old file.
#include "platform/FileWrite.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

// A device that takes only so many bytes and then reports writes as short, without an error:
// what a disk that fills up part way does.
class FillingDevice final : public QBuffer {
public:
    explicit FillingDevice(qint64 room) : room_(room) {}

protected:
    qint64 writeData(const char* data, qint64 size) override
    {
        const qint64 taken = std::min(size, room_);
        room_ -= taken;
        return QBuffer::writeData(data, taken);
    }

private:
    qint64 room_;
};

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

} // namespace

TEST(WriteAll, ReportsAShortWrite)
{
    FillingDevice device(4096);
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    QString error;
    EXPECT_TRUE(WriteAll(device, QByteArray(100, 'a'), &error));
    EXPECT_FALSE(WriteAll(device, QByteArray(10000, 'b'), &error));
    EXPECT_NE(error.toStdString().find("3996"), std::string::npos) << error.toStdString();
}

TEST(WriteFileWhole, ReplacesAFileAndLeavesNothingElse)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("новый.pua"));
    QString error;
    ASSERT_TRUE(WriteFileWhole(path, "one\r\n", &error)) << error.toStdString();
    ASSERT_TRUE(WriteFileWhole(path, "two\r\n", &error)) << error.toStdString();
    EXPECT_EQ(Read(path), "two\r\n");
    EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("новый.pua")});
}

TEST(WriteFileWhole, FailsWithAReasonAndLeavesTheOldFileWhole)
{
    QTemporaryDir dir;
    // Faults that hold for root as well: a parent that is a regular file, a target that is a
    // folder with something in it.
    Write(dir.filePath(QStringLiteral("file.txt")), "keep");
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("game.xml/inside")));
    const QString targets[] = {dir.filePath(QStringLiteral("file.txt/sub.pua")), dir.filePath(QStringLiteral("game.xml"))};
    for (const QString& target : targets) {
        QString error;
        EXPECT_FALSE(WriteFileWhole(target, "new", &error)) << target.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(Read(dir.filePath(QStringLiteral("file.txt"))), "keep");
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("game.xml/inside"))).isDir());
    EXPECT_EQ(Entries(dir.path()), (QStringList{QStringLiteral("file.txt"), QStringLiteral("game.xml")}));
}

#ifdef Q_OS_UNIX
// A disk that fills up part way, for root as well: a limit on the size of the files the process
// writes makes the write that crosses it short and the next one fail.
TEST(WriteFileWhole, AShortWriteInTheMiddleLeavesTheOldFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("game.xml"));
    Write(path, "old project file\r\n");
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    for (const qsizetype room : {5, 4096}) {
        SCOPED_TRACE(room);
        rlimit limit = saved;
        limit.rlim_cur = rlim_t(room);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        QString error;
        // Small texts are the trap: a buffered device takes them whole and loses the failure.
        const bool written = WriteFileWhole(path, QByteArray(room + 19, 'x'), &error);
        setrlimit(RLIMIT_FSIZE, &saved);
        EXPECT_FALSE(written);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(Read(path), "old project file\r\n");
        EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("game.xml")});
    }
    std::signal(SIGXFSZ, oldHandler);
}
#endif

TEST(CopyFileKeepDate, CopiesTheBytesAndTheDate)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("fon.jpg"));
    QByteArray bytes;
    for (int i = 0; i < 3 * 1024 * 1024 + 17; ++i)
        bytes += char(i * 7);
    Write(source, bytes);
    const QDateTime date = QDateTime(QDate(2020, 5, 17), QTime(13, 45, 10));
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(date, QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("p")));
    const QString target = dir.filePath(QStringLiteral("p/fon.jpg"));
    Write(target, "old");
    QString error;
    ASSERT_TRUE(CopyFileKeepDate(source, target, &error)) << error.toStdString();
    EXPECT_EQ(Read(target), bytes);
    EXPECT_EQ(QFileInfo(target).lastModified(), date);

    // The same file, also by another spelling of its path: nothing is done.
    EXPECT_TRUE(CopyFileKeepDate(source, dir.path() + QStringLiteral("/p/../fon.jpg"), &error));
    EXPECT_EQ(Read(source), bytes);

    EXPECT_FALSE(CopyFileKeepDate(dir.filePath(QStringLiteral("нет.jpg")), target, &error));
    EXPECT_EQ(Read(target), bytes);
}
