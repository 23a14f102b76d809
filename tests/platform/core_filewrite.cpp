// Writing files whole: a short write is a failure, and a failed write leaves the old file; a set
// of files is written all or nothing; files that are not what they seem are read carefully.
#include "platform/core/BackgroundWrite.h"
#include "platform/core/FileWrite.h"
#include "platform/core/NativeFile.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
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

// Injects one fault through the writer's seam while it lives: `step` fails with `error` for the
// paths that contain `text`. Records every step it saw, in order.
// The first `spared` such steps still succeed.
class Fault {
public:
    Fault(native::Step step, QString text, int error = 28 /* ENOSPC */, int spared = 0)
    {
        native::SetFaultHookForTests([this, step, text, error, spared](native::Step seen, const QString& path) {
            const std::lock_guard<std::mutex> hold(lock_);
            steps_.push_back({seen, path});
            return seen == step && path.contains(text) && matched_++ >= spared ? error : 0;
        });
    }
    ~Fault() { native::SetFaultHookForTests({}); }
    // The paths of the steps of one kind, in the order they came.
    QStringList Paths(native::Step step)
    {
        const std::lock_guard<std::mutex> hold(lock_);
        QStringList paths;
        for (const auto& [seen, path] : steps_)
            if (seen == step)
                paths << path;
        return paths;
    }

    // Every step seen, in the order they came.
    std::vector<std::pair<native::Step, QString>> Steps()
    {
        const std::lock_guard<std::mutex> hold(lock_);
        return steps_;
    }

private:
    std::mutex lock_;
    std::vector<std::pair<native::Step, QString>> steps_;
    int matched_ = 0;
};

// Three files in a folder, holding "old N"; the set that gives them "new N".
struct ThreeFiles {
    QTemporaryDir dir;
    QStringList names{QStringLiteral("main.pua"), QStringLiteral("lib/util.pua"), QStringLiteral("game.xml")};
    std::vector<QByteArray> news;
    std::vector<FileBytes> set;

    ThreeFiles()
    {
        QDir(dir.path()).mkdir(QStringLiteral("lib"));
        for (int i = 0; i < 3; ++i) {
            Write(Path(i), "old " + QByteArray::number(i));
            news.push_back("new " + QByteArray::number(i) + QByteArray(5000, 'x'));
        }
        for (int i = 0; i < 3; ++i)
            set.push_back({Path(i), news[std::size_t(i)]});
    }
    QString Path(int i) const { return dir.filePath(names[i]); }
    // Every file's bytes, and the folders' entries (no temporary among them).
    QStringList State() const
    {
        QStringList state;
        for (int i = 0; i < 3; ++i)
            state << QString::fromLatin1(Read(Path(i)).left(5));
        state << Entries(dir.path()).join(u',') << Entries(dir.filePath(QStringLiteral("lib"))).join(u',');
        return state;
    }
};

const QStringList kOld{QStringLiteral("old 0"), QStringLiteral("old 1"), QStringLiteral("old 2"),
                       QStringLiteral("game.xml,lib,main.pua"), QStringLiteral("util.pua")};
const QStringList kNew{QStringLiteral("new 0"), QStringLiteral("new 1"), QStringLiteral("new 2"),
                       QStringLiteral("game.xml,lib,main.pua"), QStringLiteral("util.pua")};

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

TEST(WriteFilesWhole, ReplacesEveryFileTheLastOneLast)
{
    ThreeFiles f;
    Fault watch(native::Step::Create, QStringLiteral("<nothing>"));
    const FileSetResult result = WriteFilesWhole(f.set);
    EXPECT_TRUE(result.ok()) << result.reason.toStdString();
    EXPECT_EQ(f.State(), kNew);
    const QStringList replaced = watch.Paths(native::Step::Replace);
    ASSERT_EQ(replaced.size(), 3);
    EXPECT_EQ(replaced.last(), RealPath(f.Path(2)));
    // Every file was synced before the first one replaced its target.
    EXPECT_EQ(watch.Paths(native::Step::Sync).size(), 3);
    // The folders of the first ones are synced before the last one goes in, its own after it.
    const QStringList folders = watch.Paths(native::Step::SyncFolder);
    EXPECT_EQ(folders.size(), 3) << folders.join(u' ').toStdString();
}

// A fault at any step before the replacing, at any of the three files: nothing is replaced,
// no temporary is left, and the failing file is named with the reason.
TEST(WriteFilesWhole, AFaultBeforeTheReplacingChangesNothing)
{
    const std::pair<native::Step, const char*> steps[] = {{native::Step::Create, "создание временного файла"},
                                                          {native::Step::Write, "запись"},
                                                          {native::Step::Sync, "сброс данных на диск"},
                                                          {native::Step::Close, "закрытие"}};
    for (const auto& [step, told] : steps) {
        for (int failing = 0; failing < 3; ++failing) {
            SCOPED_TRACE(std::string(told) + " at file " + std::to_string(failing));
            ThreeFiles f;
            const QString name = QFileInfo(f.names[failing]).fileName() + u'.';
            const Fault fault(step, name, 5 /* EIO */);
            const FileSetResult result = WriteFilesWhole(f.set);
            EXPECT_FALSE(result.ok());
            EXPECT_EQ(result.failed, failing);
            EXPECT_FALSE(result.replacing);
            EXPECT_TRUE(result.reason.contains(QString::fromUtf8(told))) << result.reason.toStdString();
            EXPECT_TRUE(result.reason.contains(QStringLiteral("ошибка ввода-вывода"))) << result.reason.toStdString();
            EXPECT_EQ(f.State(), kOld);
        }
    }
}

// A rename that fails (only the file system's doing) stops the replacing: what is new is named,
// the last file is never replaced before the others, and no temporary stays.
TEST(WriteFilesWhole, AFailedRenameNamesTheFilesReplacedAlready)
{
    for (int failing = 0; failing < 3; ++failing) {
        SCOPED_TRACE(failing);
        ThreeFiles f;
        const Fault fault(native::Step::Replace, f.names[failing].section(u'/', -1), 16 /* EBUSY */);
        const FileSetResult result = WriteFilesWhole(f.set);
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.replacing);
        EXPECT_EQ(result.failed, failing);
        const QStringList state = f.State();
        std::vector<int> fresh;
        for (int i = 0; i < 3; ++i)
            if (state[i].startsWith(QStringLiteral("new")))
                fresh.push_back(i);
        EXPECT_EQ(result.replaced, fresh);
        EXPECT_EQ(state[2], QStringLiteral("old 2")); // the last one never goes before the others
        if (failing == 2)
            EXPECT_EQ(fresh, (std::vector<int>{0, 1}));
        EXPECT_EQ(state.mid(3), kOld.mid(3));
    }
}

TEST(WriteFilesWhole, AFolderThatCannotBeSyncedKeepsTheLastFileOld)
{
    ThreeFiles f;
    const Fault fault(native::Step::SyncFolder, QStringLiteral("/lib"), 5);
    const FileSetResult result = WriteFilesWhole(f.set);
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.replacing);
    EXPECT_EQ(result.failed, 2);
    EXPECT_EQ(result.replaced, (std::vector<int>{0, 1}));
    EXPECT_EQ(f.State().mid(0, 3), (QStringList{QStringLiteral("new 0"), QStringLiteral("new 1"), QStringLiteral("old 2")}));
}

TEST(WriteFilesWhole, ManyFilesAtOnce)
{
    QTemporaryDir dir;
    std::vector<QByteArray> bytes;
    std::vector<FileBytes> set;
    for (int i = 0; i < 300; ++i)
        bytes.push_back(QByteArray::number(i).repeated(100 + i));
    for (int i = 0; i < 300; ++i)
        set.push_back({dir.filePath(QStringLiteral("m%1.pua").arg(i)), bytes[std::size_t(i)]});
    ASSERT_TRUE(WriteFilesWhole(set).ok());
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(Read(set[std::size_t(i)].path), bytes[std::size_t(i)]);
    EXPECT_EQ(Entries(dir.path()).size(), 300);

    // A fault at one file in the middle: none of the 300 changes.
    const Fault fault(native::Step::Sync, QStringLiteral("m150.pua."));
    std::vector<QByteArray> next;
    for (int i = 0; i < 300; ++i)
        next.push_back("changed");
    for (int i = 0; i < 300; ++i)
        set[std::size_t(i)].bytes = next[std::size_t(i)];
    const FileSetResult result = WriteFilesWhole(set);
    EXPECT_EQ(result.failed, 150);
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(Read(set[std::size_t(i)].path), bytes[std::size_t(i)]) << i;
    EXPECT_EQ(Entries(dir.path()).size(), 300);
}

#ifdef Q_OS_UNIX
// A disk that fills up at the second of three files: the first is not replaced either.
TEST(WriteFilesWhole, ADiskThatFillsUpAtTheSecondFileReplacesNone)
{
    ThreeFiles f;
    f.news[1] = QByteArray(100000, 'y');
    f.set[1].bytes = f.news[1];
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limit = saved;
    limit.rlim_cur = 50000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const FileSetResult result = WriteFilesWhole(f.set);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(result.failed, 1);
    EXPECT_FALSE(result.replacing);
    EXPECT_TRUE(result.reason.contains(QStringLiteral("записано 50000 байт из 100000"))) << result.reason.toStdString();
    EXPECT_EQ(f.State(), kOld);
}

TEST(WholeFile, KeepsTheTargetsPermissionsAndWritesTheFileALinkNames)
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.pua"));
    const QString link = dir.filePath(QStringLiteral("link.pua"));
    Write(real, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0640), 0);
    ASSERT_TRUE(QFile::link(real, link));
    QString error;
    ASSERT_TRUE(WriteFileWhole(link, "new", &error)) << error.toStdString();
    EXPECT_EQ(Read(real), "new");
    EXPECT_TRUE(QFileInfo(link).isSymbolicLink());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(ReadRegularFile, RefusesPipesDevicesFoldersAndLargeFilesWithoutWaiting)
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("pipe.pua"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    const QString big = dir.filePath(QStringLiteral("big.pua"));
    {
        // Sparse: 65 MiB that take no room.
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(65 << 20));
    }
    const QString small = dir.filePath(QStringLiteral("small.pua"));
    Write(small, "p 'x'\r\n");

    QByteArray bytes;
    QString reason;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(ReadRegularFile(pipe, 1 << 20, &bytes, &reason), ReadResult::NotRegular);
    EXPECT_TRUE(reason.contains(QStringLiteral("именованный канал"))) << reason.toStdString();
    EXPECT_EQ(ReadRegularFile(QStringLiteral("/dev/zero"), 1 << 20, &bytes, &reason), ReadResult::NotRegular);
    EXPECT_TRUE(reason.contains(QStringLiteral("устройство"))) << reason.toStdString();
    EXPECT_EQ(ReadRegularFile(dir.path(), 1 << 20, &bytes, &reason), ReadResult::NotRegular);
    EXPECT_EQ(ReadRegularFile(big, 64 << 20, &bytes, &reason), ReadResult::TooLarge);
    EXPECT_EQ(ReadRegularFile(dir.filePath(QStringLiteral("нет.pua")), 1 << 20, &bytes, &reason), ReadResult::Unreadable);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    EXPECT_EQ(ReadRegularFile(small, 1 << 20, &bytes, &reason), ReadResult::Read);
    EXPECT_EQ(bytes, "p 'x'\r\n");
    EXPECT_EQ(ReadRegularFile(small, 7, &bytes, &reason), ReadResult::Read);
    EXPECT_EQ(ReadRegularFile(small, 6, &bytes, &reason), ReadResult::TooLarge);

    // A pipe is no file that holds anything, and no source of a copy.
    EXPECT_FALSE(FileHolds(pipe, ""));
    QString error;
    EXPECT_FALSE(CopyFileKeepDate(pipe, dir.filePath(QStringLiteral("copy.pua")), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("именованный канал"))) << error.toStdString();
}

TEST(RealPath, ResolvesLinksAsFarAsThePathExists)
{
    QTemporaryDir dir;
    const QString root = QFileInfo(dir.path()).canonicalFilePath();
    QDir(root).mkpath(QStringLiteral("p/lib"));
    QDir(root).mkpath(QStringLiteral("outside"));
    Write(root + QStringLiteral("/outside/secret.txt"), "secret");
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/outside/secret.txt"), root + QStringLiteral("/p/secret.pua")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/outside"), root + QStringLiteral("/p/out")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/outside/none.txt"), root + QStringLiteral("/p/dangling.pua")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/p/lib"), root + QStringLiteral("/p/lib2")));

    const QString p = root + QStringLiteral("/p");
    EXPECT_EQ(RealPath(p + QStringLiteral("/secret.pua")), root + QStringLiteral("/outside/secret.txt"));
    EXPECT_EQ(RealPath(p + QStringLiteral("/out/new/x.pua")), root + QStringLiteral("/outside/new/x.pua"));
    EXPECT_EQ(RealPath(p + QStringLiteral("/dangling.pua")), root + QStringLiteral("/outside/none.txt"));
    EXPECT_EQ(RealPath(p + QStringLiteral("/lib2/a.pua")), p + QStringLiteral("/lib/a.pua"));
    EXPECT_EQ(RealPath(p + QStringLiteral("/missing/../lib/a.pua")), p + QStringLiteral("/lib/a.pua"));
    EXPECT_TRUE(IsInside(p, RealPath(p + QStringLiteral("/lib2/a.pua"))));
    EXPECT_FALSE(IsInside(p, RealPath(p + QStringLiteral("/secret.pua"))));
    EXPECT_FALSE(IsInside(p, RealPath(p + QStringLiteral("/out/x.pua"))));
    EXPECT_FALSE(IsInside(p, root + QStringLiteral("/p2/x.pua"))); // a folder whose name starts the same
}
#endif

TEST(BackgroundFileWriter, WritesTheNewestBytesWithoutMakingTheCallerWait)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config/last.xml"));
    std::atomic<int> failures{0};
    {
        BackgroundFileWriter writer([&](const QString&, const QString&) { ++failures; });
        for (int i = 0; i < 50; ++i)
            writer.Write(path, "state " + QByteArray::number(i));
        writer.Wait();
        EXPECT_EQ(Read(path), "state 49");
        writer.Write(path, "last");
    } // the destructor writes what waits
    EXPECT_EQ(Read(path), "last");
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(Entries(dir.filePath(QStringLiteral("config"))), QStringList{QStringLiteral("last.xml")});

    // A folder that cannot be made is told through the callback.
    Write(dir.filePath(QStringLiteral("file.txt")), "x");
    QString told;
    std::mutex lock;
    {
        BackgroundFileWriter writer([&](const QString&, const QString& reason) {
            const std::lock_guard<std::mutex> hold(lock);
            told = reason;
        });
        writer.Write(dir.filePath(QStringLiteral("file.txt/sub/last.xml")), "x");
        writer.Wait();
    }
    EXPECT_FALSE(told.isEmpty());
}

// The order of the steps: each temporary made, written, synced and closed before any target is
// replaced; the folders of the others synced before the last file goes in, its own after.
TEST(WriteFilesWhole, SyncsEveryTemporaryBeforeTheFirstRenameAndTheFoldersBeforeTheLast)
{
    ThreeFiles f;
    Fault watch(native::Step::Create, QStringLiteral("<nothing>"));
    ASSERT_TRUE(WriteFilesWhole(f.set).ok());
    const auto steps = watch.Steps();
    const auto at = [&](native::Step step, const QString& text, bool last = false) {
        int found = -1;
        for (int i = 0; i < int(steps.size()); ++i)
            if (steps[std::size_t(i)].first == step && steps[std::size_t(i)].second.contains(text)
                && (found < 0 || last))
                found = i;
        return found;
    };
    const auto count = [&](native::Step step) {
        return std::count_if(steps.begin(), steps.end(), [step](const auto& s) { return s.first == step; });
    };
    EXPECT_EQ(count(native::Step::Create), 3);
    EXPECT_EQ(count(native::Step::Sync), 3);
    EXPECT_EQ(count(native::Step::Close), 3);
    EXPECT_EQ(count(native::Step::Replace), 3);
    const int firstReplace = at(native::Step::Replace, QString());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QString temporary = QFileInfo(f.names[i]).fileName() + u'.';
        const int created = at(native::Step::Create, temporary);
        const int written = at(native::Step::Write, temporary);
        const int synced = at(native::Step::Sync, temporary);
        const int closed = at(native::Step::Close, temporary);
        ASSERT_GE(created, 0);
        EXPECT_LT(created, written);
        EXPECT_LT(written, synced);
        EXPECT_LT(synced, closed);
        EXPECT_LT(closed, firstReplace);
    }
    const QString root = RealPath(f.dir.path());
    const int lastReplace = at(native::Step::Replace, RealPath(f.Path(2)));
    EXPECT_EQ(lastReplace, at(native::Step::Replace, QString(), true));
    const int libSynced = at(native::Step::SyncFolder, root + QStringLiteral("/lib"));
    EXPECT_GT(libSynced, at(native::Step::Replace, RealPath(f.Path(1))));
    EXPECT_LT(libSynced, lastReplace);
    EXPECT_LT(at(native::Step::SyncFolder, root), lastReplace);
    EXPECT_GT(at(native::Step::SyncFolder, root, true), lastReplace);
    EXPECT_EQ(steps.back().first, native::Step::SyncFolder);
}

// The folder of the last file, synced after it went in, fails: the save is not safe on the disk
// and says so, naming every file as new already.
TEST(WriteFilesWhole, AFolderThatCannotBeSyncedAfterTheLastFileFailsTheSet)
{
    ThreeFiles f;
    // lib/util.pua, then game.xml: lib is synced before game.xml goes in (the one sync spared,
    // its path holds the project folder's), the project folder after.
    const std::vector<FileBytes> set{f.set[1], f.set[2]};
    const Fault fault(native::Step::SyncFolder, RealPath(f.dir.path()), 5, 1);
    const FileSetResult result = WriteFilesWhole(set);
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.replacing);
    EXPECT_EQ(result.failed, 1);
    EXPECT_EQ(result.replaced, (std::vector<int>{0, 1}));
    EXPECT_TRUE(result.reason.contains(QStringLiteral("ошибка ввода-вывода"))) << result.reason.toStdString();
    EXPECT_EQ(f.State(), (QStringList{QStringLiteral("old 0"), QStringLiteral("new 1"), QStringLiteral("new 2")}) + kNew.mid(3));
}

// Sets around the size of a batch of temporaries: every file written, and a fault at the first,
// at either side of a batch's end, or at the last leaves every file old and no temporary.
TEST(WriteFilesWhole, SetsAroundTheBatchSizeAreAllOrNothing)
{
    for (const int size : {0, 1, 2, 127, 128, 129, 257}) {
        SCOPED_TRACE(size);
        QTemporaryDir dir;
        std::vector<QByteArray> olds, news;
        std::vector<FileBytes> set;
        for (int i = 0; i < size; ++i) {
            olds.push_back("old " + QByteArray::number(i));
            news.push_back(i % 2 ? QByteArray() : "new " + QByteArray::number(i)); // empty files too
        }
        for (int i = 0; i < size; ++i) {
            set.push_back({dir.filePath(QStringLiteral("m%1.pua").arg(i)), olds[std::size_t(i)]});
            Write(set.back().path, olds[std::size_t(i)]);
        }
        for (const int failing : {0, 127, 128, size - 1}) {
            if (failing < 0 || failing >= size)
                continue;
            SCOPED_TRACE(failing);
            for (const native::Step step : {native::Step::Create, native::Step::Sync}) {
                for (int i = 0; i < size; ++i)
                    set[std::size_t(i)].bytes = news[std::size_t(i)];
                Fault fault(step, QStringLiteral("/m%1.pua.").arg(failing));
                const FileSetResult result = WriteFilesWhole(set);
                EXPECT_EQ(result.failed, failing);
                // Once a batch failed, no later batch is written.
                if (step == native::Step::Sync)
                    EXPECT_EQ(fault.Paths(native::Step::Create).size(), std::min(size, (failing / 128 + 1) * 128));
                EXPECT_FALSE(result.replacing);
                for (int i = 0; i < size; ++i)
                    EXPECT_EQ(Read(set[std::size_t(i)].path), olds[std::size_t(i)]) << i;
                EXPECT_EQ(Entries(dir.path()).size(), size);
            }
        }
        for (int i = 0; i < size; ++i)
            set[std::size_t(i)].bytes = news[std::size_t(i)];
        const FileSetResult result = WriteFilesWhole(set);
        ASSERT_TRUE(result.ok()) << result.reason.toStdString();
        for (int i = 0; i < size; ++i)
            EXPECT_EQ(Read(set[std::size_t(i)].path), news[std::size_t(i)]) << i;
        EXPECT_EQ(Entries(dir.path()).size(), size);
    }
}

// A content file copied over an old one: a failure at any step of the copy is told and leaves
// the old file, its date and no temporary; only a copy synced to the disk replaces it.
TEST(CopyFileKeepDate, AFaultAtAnyStepLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("fon.jpg"));
    Write(source, QByteArray(3 << 20, 's'));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("p")));
    const QString target = dir.filePath(QStringLiteral("p/fon.jpg"));
    Write(target, "old");
    const QDateTime oldDate = QFileInfo(target).lastModified();
    const std::pair<native::Step, const char*> steps[] = {{native::Step::Create, "создание временного файла"},
                                                          {native::Step::Write, "запись"},
                                                          {native::Step::Sync, "сброс данных на диск"},
                                                          {native::Step::Close, "закрытие"},
                                                          {native::Step::Replace, "ошибка ввода-вывода"}};
    for (const auto& [step, told] : steps) {
        SCOPED_TRACE(told);
        const Fault fault(step, QStringLiteral("/p/fon.jpg"), 5 /* EIO */);
        QString error;
        EXPECT_FALSE(CopyFileKeepDate(source, target, &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(told))) << error.toStdString();
        EXPECT_EQ(Read(target), "old");
        EXPECT_EQ(QFileInfo(target).lastModified(), oldDate);
        EXPECT_EQ(Entries(dir.filePath(QStringLiteral("p"))), QStringList{QStringLiteral("fon.jpg")});
    }
    QString error;
    ASSERT_TRUE(CopyFileKeepDate(source, target, &error)) << error.toStdString();
    EXPECT_EQ(Read(target).size(), 3 << 20);
}

// A file is read whole up to the limit and refused beyond it, at sizes around powers of two,
// an empty one too; one holds exactly its bytes, no more and no fewer.
TEST(ReadRegularFile, ReadsUpToTheLimitAndNoFurther)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("m.pua"));
    for (const qsizetype limit : {1, 4096, 65536}) {
        for (const qsizetype size : {qsizetype(0), limit - 1, limit, limit + 1, 2 * limit}) {
            if (size < 0)
                continue;
            SCOPED_TRACE(std::to_string(size) + " of " + std::to_string(limit));
            QByteArray bytes(size, Qt::Uninitialized);
            for (qsizetype i = 0; i < size; ++i)
                bytes[i] = char('a' + i % 26);
            Write(path, bytes);
            QByteArray read = "<before>";
            QString reason;
            const ReadResult result = ReadRegularFile(path, limit, &read, &reason);
            EXPECT_EQ(result, size <= limit ? ReadResult::Read : ReadResult::TooLarge);
            if (result == ReadResult::Read)
                EXPECT_EQ(read, bytes);
            EXPECT_TRUE(FileHolds(path, bytes));
            EXPECT_EQ(FileHolds(path, bytes + 'z'), false);
            if (size > 0) {
                EXPECT_FALSE(FileHolds(path, bytes.left(size - 1)));
                QByteArray other = bytes;
                other[size - 1] = '!';
                EXPECT_FALSE(FileHolds(path, other));
            }
        }
    }
}

#ifdef Q_OS_LINUX
// A file whose size says nothing of what it holds (the system's own, of size 0) is read on to
// its end, however far the buffer has to grow, and refused past the limit.
TEST(ReadRegularFile, ReadsAFileThatHoldsMoreThanItsSizeSays)
{
    const QString path = QStringLiteral("/proc/self/maps");
    ASSERT_EQ(QFileInfo(path).size(), 0);
    QByteArray bytes;
    QString reason;
    ASSERT_EQ(ReadRegularFile(path, 1 << 24, &bytes, &reason), ReadResult::Read) << reason.toStdString();
    EXPECT_GT(bytes.size(), 1000);
    EXPECT_TRUE(bytes.endsWith('\n'));
    EXPECT_EQ(bytes.count('\n'), bytes.split('\n').size() - 1);
    EXPECT_EQ(ReadRegularFile(path, 100, &bytes, &reason), ReadResult::TooLarge);
}
#endif

TEST(WriteFileWhole, WritesAnEmptyFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.pua"));
    Write(path, "old");
    QString error;
    ASSERT_TRUE(WriteFileWhole(path, QByteArrayView(), &error)) << error.toStdString();
    EXPECT_EQ(QFileInfo(path).size(), 0);
    EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("empty.pua")});
}

#ifdef KSALTA_FAILWRITE
namespace {

// The three files of a set as ThreeFiles names them, below `folder`.
std::vector<QByteArray> ChildSet(const QString& folder, std::vector<FileBytes>* set)
{
    std::vector<QByteArray> bytes;
    const char* names[] = {"main.pua", "lib/util.pua", "game.xml"};
    for (int i = 0; i < 3; ++i)
        bytes.push_back("new " + QByteArray::number(i) + QByteArray(5000, 'x'));
    for (int i = 0; i < 3; ++i)
        set->push_back({folder + u'/' + QString::fromLatin1(names[i]), bytes[std::size_t(i)]});
    return bytes;
}

// Run as a child (KSALTA_WRITE_CHILD names the folder): writes the set once, prints what came
// of it and ends before any test runs.
const bool kChild = [] {
    const QByteArray folder = qgetenv("KSALTA_WRITE_CHILD");
    if (folder.isEmpty())
        return false;
    std::vector<FileBytes> set;
    const std::vector<QByteArray> bytes = ChildSet(QString::fromLocal8Bit(folder), &set);
    const FileSetResult result = WriteFilesWhole(set);
    QByteArray replaced;
    for (const int i : result.replaced)
        replaced += QByteArray::number(i);
    std::printf("failed=%d replacing=%d replaced=%s reason=%s\n", result.failed, int(result.replacing),
                replaced.constData(), result.reason.toUtf8().constData());
    std::fflush(stdout);
    std::_Exit(0);
}();

} // namespace

// Real faults of the system calls, made by the fault library in a child process: each is told
// with the step and the system's reason, and leaves every old file whole and no temporary.
TEST(WriteFilesWhole, RealFaultsOfEachStepAreToldAndChangeNothing)
{
    struct Row {
        const char* op;
        const char* path;
        const char* after;
        const char* told; // the child's line, from "failed="
        int newFiles;     // how many of the first files are new afterwards
    };
    const Row rows[] = {
        {"open", "game.xml.", "0", "failed=2 replacing=0 replaced= reason=создание временного файла: ", 0},
        {"write", "util.pua.", "0", "failed=1 replacing=0 replaced= reason=запись (записано 0 байт из 5005)", 0},
        {"write", "game.xml.", "4096", "failed=2 replacing=0 replaced= reason=запись (записано 4096 байт из 5005)", 0},
        {"fsync", "main.pua.", "0", "failed=0 replacing=0 replaced= reason=сброс данных на диск", 0},
        {"rename", "util.pua", "0", "failed=1 replacing=1 replaced=0 reason=", 1},
        {"rename", "game.xml", "0", "failed=2 replacing=1 replaced=01 reason=", 2},
        // The temporary's sync spared, then the folder's after its file went in.
        {"fsync", "/lib", "1", "failed=2 replacing=1 replaced=01 reason=", 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.op) + " " + row.path);
        ThreeFiles f;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KSALTA_WRITE_CHILD"), f.dir.path());
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KSALTA_FAILWRITE));
        env.insert(QStringLiteral("FAILWRITE_OP"), QString::fromLatin1(row.op));
        env.insert(QStringLiteral("FAILWRITE_PATH"), QString::fromLatin1(row.path));
        env.insert(QStringLiteral("FAILWRITE_AFTER"), QString::fromLatin1(row.after));
        env.insert(QStringLiteral("FAILWRITE_ERRNO"), QStringLiteral("EIO"));
        child.setProcessEnvironment(env);
        child.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(), {});
        ASSERT_TRUE(child.waitForFinished(30000));
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
        const QString line = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
        EXPECT_TRUE(line.startsWith(QString::fromUtf8(row.told))) << line.toStdString();
        EXPECT_TRUE(line.contains(QStringLiteral("ошибка ввода-вывода"))) << line.toStdString();
        const QStringList state = f.State();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(state[i], (i < row.newFiles ? kNew : kOld)[i]) << i;
        EXPECT_EQ(state.mid(3), kOld.mid(3)); // no temporary in either folder
    }
}
#endif

// ---- a save cut off by a kill --------------------------------------------------------------

namespace {

// A folder with main.pua ("old"), its temporary main.pua.Ab12Cd ("new"), a file of the user's
// that looks like a temporary, and a record of a save whose lines are given.
struct CutOffSave {
    QTemporaryDir dir;
    QString folder = dir.path();
    QString target = dir.filePath(QStringLiteral("main.pua"));
    QString temporary = target + QStringLiteral(".Ab12Cd");
    QString users = dir.filePath(QStringLiteral("notes.txt.Zz99zz"));

    CutOffSave(const QString& record, const QByteArray& text)
    {
        Write(target, "old");
        Write(temporary, "new");
        Write(users, "mine");
        Write(dir.filePath(record), text);
    }
};

} // namespace

TEST(FinishInterruptedSave, FinishesOrUndoesOnlyWhatItsRecordNames)
{
    struct Row {
        const char* name;
        const char* record;
        QByteArray text;
        InterruptedSave::Kind kind;
        QByteArray main;       // main.pua afterwards
        bool temporaryLeft;
        bool recordLeft;
    };
    const QByteArray pair = "main.pua.Ab12Cd main.pua\n";
    const Row rows[] = {
        {"a synced save replaces", ".ksalta-save", "ksalta-save 1\n" + pair + "end\n", InterruptedSave::Kind::Completed,
         "new", false, false},
        {"a begun save is undone", ".ksalta-save-begun", "ksalta-save 1\n" + pair + "end\n",
         InterruptedSave::Kind::Undone, "old", false, false},
        {"a begun record cut off names nothing made", ".ksalta-save-begun", "ksalta-save 1\n" + pair,
         InterruptedSave::Kind::None, "old", true, false},
        {"a damaged synced record is refused", ".ksalta-save", "ksalta-save 1\n" + pair,
         InterruptedSave::Kind::Refused, "old", true, true},
        {"a path outside the folder is refused", ".ksalta-save",
         "ksalta-save 1\n" + pair + "../x.pua.Ab12Cd ../x.pua\nend\n", InterruptedSave::Kind::Refused, "old", true, true},
        {"a file that is no temporary of its target is refused", ".ksalta-save",
         "ksalta-save 1\nnotes.txt.Zz99zz main.pua\nend\n", InterruptedSave::Kind::Refused, "old", true, true},
        {"a record of another program is refused", ".ksalta-save", "hello\n", InterruptedSave::Kind::Refused, "old",
         true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        {
            // Asked only: nothing changes, whatever the record says.
            CutOffSave f(QString::fromLatin1(row.record), row.text);
            const InterruptedSave found = FinishInterruptedSave(f.folder, QString(), false);
            EXPECT_EQ(found.kind, row.kind);
            EXPECT_EQ(Read(f.target), "old");
            EXPECT_TRUE(QFileInfo::exists(f.temporary));
            EXPECT_TRUE(QFileInfo::exists(f.dir.filePath(QString::fromLatin1(row.record))));
        }
        CutOffSave f(QString::fromLatin1(row.record), row.text);
        const InterruptedSave done = FinishInterruptedSave(f.folder, QString(), true);
        EXPECT_EQ(done.kind, row.kind);
        EXPECT_EQ(done.kind == InterruptedSave::Kind::Refused, !done.reason.isEmpty());
        EXPECT_EQ(Read(f.target), row.main);
        EXPECT_EQ(QFileInfo::exists(f.temporary), row.temporaryLeft);
        EXPECT_EQ(QFileInfo::exists(f.dir.filePath(QString::fromLatin1(row.record))), row.recordLeft);
        EXPECT_EQ(Read(f.users), "mine"); // never named, never touched
    }
}

// A set written with a record leaves nothing beside its files; one whose temporary cannot be
// made leaves no record either.
TEST(WriteFilesWhole, TheRecordOfASetGoesWithIt)
{
    ThreeFiles f;
    const QString folder = QFileInfo(f.set.back().path).absolutePath();
    const QStringList before = Entries(folder);
    ASSERT_TRUE(WriteFilesWhole(f.set, folder).ok());
    EXPECT_EQ(Entries(folder), before);
    {
        const Fault fault(native::Step::Create, QStringLiteral("util.pua."));
        EXPECT_FALSE(WriteFilesWhole(f.set, folder).ok());
    }
    EXPECT_EQ(Entries(folder), before);
}

#ifdef Q_OS_UNIX
// A file written whole keeps its mode and, when root writes it, its owner: a save by root leaves
// the user's files the user's.
TEST(WriteFilesWhole, EveryFileKeepsItsOwnerAndMode)
{
    ThreeFiles f;
    const bool root = ::geteuid() == 0;
    const mode_t modes[] = {0640, 0600, 0604};
    for (int i = 0; i < 3; ++i) {
        const QByteArray path = QFile::encodeName(f.Path(i));
        ASSERT_EQ(::chmod(path.constData(), modes[i]), 0);
        if (root)
            ASSERT_EQ(::chown(path.constData(), uid_t(1000 + i), gid_t(2000 + i)), 0);
    }
    ASSERT_TRUE(WriteFilesWhole(f.set, f.dir.path()).ok());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(f.names[i].toStdString());
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(f.Path(i)).constData(), &info), 0);
        EXPECT_EQ(Read(f.Path(i)), f.news[std::size_t(i)]);
        EXPECT_EQ(info.st_mode & 07777, modes[i]);
        if (root) {
            EXPECT_EQ(info.st_uid, uid_t(1000 + i));
            EXPECT_EQ(info.st_gid, gid_t(2000 + i));
        }
    }
    if (!root)
        GTEST_SKIP() << "the owners are kept only by a save as root: run the tests as root to see them kept";
}
#endif
