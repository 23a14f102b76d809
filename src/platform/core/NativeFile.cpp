#include "platform/core/NativeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <atomic>
#include <memory>
#include <mutex>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#endif

namespace native {

namespace {

// The test seam: read on every step, so it is a shared pointer swapped under a lock.
std::mutex hookLock;
std::shared_ptr<const std::function<int(Step, const QString&)>> hook;
std::atomic<bool> hooked{false};

int InjectedError(Step step, const QString& path)
{
    if (!hooked.load(std::memory_order_acquire))
        return 0;
    std::shared_ptr<const std::function<int(Step, const QString&)>> current;
    {
        const std::lock_guard<std::mutex> lock(hookLock);
        current = hook;
    }
    return current && *current ? (*current)(step, path) : 0;
}

void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

QString Suffix()
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString suffix(6, u'x');
    for (QChar& c : suffix)
        c = QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))]);
    return suffix;
}

QString Short(qint64 written, qint64 wanted)
{
    return QStringLiteral("запись: записано %1 байт из %2").arg(written).arg(wanted);
}

#ifdef Q_OS_WIN

// ---- Windows ---------------------------------------------------------------------------

std::wstring Wide(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

QString SystemText(DWORD code)
{
    switch (code) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return QStringLiteral("на диске нет места");
    case ERROR_ACCESS_DENIED:
        return QStringLiteral("нет доступа");
    case ERROR_WRITE_PROTECT:
        return QStringLiteral("диск защищён от записи");
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return QStringLiteral("нет такого файла или папки");
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return QStringLiteral("файл занят другой программой");
    default:
        break;
    }
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString result = text ? QString::fromWCharArray(text).trimmed() : QStringLiteral("ошибка %1").arg(code);
    LocalFree(text);
    return result;
}

bool Fail(QString* error, const QString& step, DWORD code)
{
    SetError(error, step + QStringLiteral(": ") + SystemText(code));
    return false;
}

// An injected error number stands for the nearest Windows error.
DWORD FromErrno(int e)
{
    return e == 28 ? ERROR_DISK_FULL : e == 13 ? ERROR_ACCESS_DENIED : ERROR_GEN_FAILURE;
}

} // namespace

Handle NoHandle()
{
    return INVALID_HANDLE_VALUE;
}

bool CreateAt(const QString&, const QString& temporary, Handle* handle, QString* error)
{
    if (const int e = InjectedError(Step::Create, temporary))
        return Fail(error, QStringLiteral("создание временного файла"), FromErrno(e));
    HANDLE h = CreateFileW(Wide(temporary).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return Fail(error, QStringLiteral("создание временного файла"), GetLastError());
    *handle = h;
    return true;
}

bool CreateBeside(const QString& target, Handle* handle, QString* temporary, QString* error)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = target + u'.' + Suffix();
        if (CreateAt(target, name, handle, error)) {
            *temporary = name;
            return true;
        }
        if (GetFileAttributesW(Wide(name).c_str()) == INVALID_FILE_ATTRIBUTES)
            return false;
    }
    return Fail(error, QStringLiteral("создание временного файла"), ERROR_FILE_EXISTS);
}

QString NameBeside(const QString& target)
{
    for (;;) {
        const QString name = target + u'.' + Suffix();
        if (GetFileAttributesW(Wide(name).c_str()) == INVALID_FILE_ATTRIBUTES)
            return name;
    }
}

bool WriteAll(Handle handle, const QString& path, const char* data, qint64 size, QString* error)
{
    if (const int e = InjectedError(Step::Write, path))
        return Fail(error, QStringLiteral("запись"), FromErrno(e));
    qint64 done = 0;
    while (done < size) {
        DWORD wrote = 0;
        const DWORD chunk = DWORD(std::min<qint64>(size - done, 1 << 30));
        if (!WriteFile(handle, data + done, chunk, &wrote, nullptr))
            return Fail(error, QStringLiteral("запись (записано %1 байт из %2)").arg(done).arg(size), GetLastError());
        if (wrote == 0) {
            SetError(error, Short(done, size));
            return false;
        }
        done += wrote;
    }
    return true;
}

bool SetModificationTime(Handle handle, qint64 msecsSinceEpoch, QString* error)
{
    const ULONGLONG ticks = ULONGLONG(msecsSinceEpoch + 11644473600000LL) * 10000ULL;
    FILETIME time;
    time.dwLowDateTime = DWORD(ticks);
    time.dwHighDateTime = DWORD(ticks >> 32);
    if (!SetFileTime(handle, nullptr, nullptr, &time))
        return Fail(error, QStringLiteral("дата файла"), GetLastError());
    return true;
}

void StartWriteback(Handle)
{
}

bool SyncData(Handle handle, const QString& path, QString* error)
{
    if (const int e = InjectedError(Step::Sync, path))
        return Fail(error, QStringLiteral("сброс данных на диск"), FromErrno(e));
    if (!FlushFileBuffers(handle))
        return Fail(error, QStringLiteral("сброс данных на диск"), GetLastError());
    return true;
}

bool Close(Handle handle, const QString& path, QString* error)
{
    if (const int e = InjectedError(Step::Close, path)) {
        CloseHandle(handle);
        return Fail(error, QStringLiteral("закрытие файла"), FromErrno(e));
    }
    if (!CloseHandle(handle))
        return Fail(error, QStringLiteral("закрытие файла"), GetLastError());
    return true;
}

bool Replace(const QString& from, const QString& to, QString* error)
{
    if (const int e = InjectedError(Step::Replace, to))
        return Fail(error, QStringLiteral("замена файла"), FromErrno(e));
    if (!MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return Fail(error, QStringLiteral("замена файла"), GetLastError());
    return true;
}

void Remove(const QString& path)
{
    DeleteFileW(Wide(path).c_str());
}

Handle Hold(const QString&)
{
    return INVALID_HANDLE_VALUE; // a held file could not be replaced on Windows
}

void Release(Handle handle)
{
    if (handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
}

bool SyncFolder(const QString&, QString*)
{
    return true; // the renames were written through
}

OpenResult OpenRegular(const QString& path, qint64 limit, Handle* handle, qint64* size, QString* reason)
{
    HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        SetError(reason, SystemText(code));
        return OpenResult::Unreadable;
    }
    if (GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        SetError(reason, QStringLiteral("это не обычный файл, а канал или устройство"));
        return OpenResult::NotRegular;
    }
    LARGE_INTEGER bytes;
    if (!GetFileSizeEx(h, &bytes)) {
        const DWORD code = GetLastError();
        CloseHandle(h);
        SetError(reason, SystemText(code));
        return OpenResult::Unreadable;
    }
    if (bytes.QuadPart > limit) {
        CloseHandle(h);
        SetError(reason, QString());
        *size = bytes.QuadPart;
        return OpenResult::TooLarge;
    }
    *handle = h;
    *size = bytes.QuadPart;
    return OpenResult::Opened;
}

qint64 ReadSome(Handle handle, char* data, qint64 size, QString* error)
{
    DWORD read = 0;
    if (!ReadFile(handle, data, DWORD(std::min<qint64>(size, 1 << 30)), &read, nullptr)) {
        SetError(error, QStringLiteral("чтение: ") + SystemText(GetLastError()));
        return -1;
    }
    return qint64(read);
}

#else

// ---- POSIX -----------------------------------------------------------------------------

QByteArray Encoded(const QString& path)
{
    return QFile::encodeName(path);
}

QString SystemText(int e)
{
    switch (e) {
    case ENOSPC:
        return QStringLiteral("на диске нет места");
    case EDQUOT:
        return QStringLiteral("исчерпана дисковая квота");
    case EIO:
        return QStringLiteral("ошибка ввода-вывода");
    case EACCES:
    case EPERM:
        return QStringLiteral("нет доступа");
    case EROFS:
        return QStringLiteral("диск только для чтения");
    case ENOENT:
        return QStringLiteral("нет такого файла или папки");
    case ENOTDIR:
        return QStringLiteral("часть пути — не папка");
    case EISDIR:
        return QStringLiteral("на этом месте папка");
    case ENOTEMPTY:
    case EEXIST:
        return QStringLiteral("на этом месте непустая папка");
    case EFBIG:
        return QStringLiteral("файл слишком велик");
    case ENAMETOOLONG:
        return QStringLiteral("слишком длинное имя");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("открыто слишком много файлов");
    case ELOOP:
        return QStringLiteral("слишком много символьных ссылок подряд");
    default:
        return QString::fromLocal8Bit(std::strerror(e));
    }
}

bool Fail(QString* error, const QString& step, int e)
{
    SetError(error, step + QStringLiteral(": ") + SystemText(e));
    return false;
}

// A system call, made again when a signal interrupted it.
template <class F>
auto Retrying(F f)
{
    for (;;) {
        const auto result = f();
        if (result >= 0 || errno != EINTR)
            return result;
    }
}

} // namespace

Handle NoHandle()
{
    return -1;
}

bool CreateAt(const QString& target, const QString& temporary, Handle* handle, QString* error)
{
    const QString step = QStringLiteral("создание временного файла");
    if (const int e = InjectedError(Step::Create, temporary)) {
        errno = e;
        return Fail(error, step, e);
    }
    struct stat old {};
    const bool exists = ::stat(Encoded(target).constData(), &old) == 0;
    const int fd = Retrying(
        [&] { return ::open(Encoded(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); });
    if (fd < 0)
        return Fail(error, step, errno);
    if (exists) {
        // The new file stands for the old one: the same permissions, and for root the same
        // owner, so that a save by root leaves the user's files the user's. Best effort.
        if (::geteuid() == 0 && (old.st_uid != 0 || old.st_gid != 0))
            (void)!::fchown(fd, old.st_uid, old.st_gid);
        (void)!::fchmod(fd, old.st_mode & 07777);
    }
    *handle = fd;
    return true;
}

bool CreateBeside(const QString& target, Handle* handle, QString* temporary, QString* error)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = target + u'.' + Suffix();
        if (CreateAt(target, name, handle, error)) {
            *temporary = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return Fail(error, QStringLiteral("создание временного файла"), EEXIST);
}

QString NameBeside(const QString& target)
{
    for (;;) {
        const QString name = target + u'.' + Suffix();
        // Whatever keeps lstat from looking (a folder missing) makes the creation fail later.
        struct stat info {};
        if (::lstat(Encoded(name).constData(), &info) != 0)
            return name;
    }
}

bool WriteAll(Handle handle, const QString& path, const char* data, qint64 size, QString* error)
{
    if (const int e = InjectedError(Step::Write, path))
        return Fail(error, QStringLiteral("запись"), e);
    qint64 done = 0;
    while (done < size) {
        // At most 1 GiB a call: larger counts are cut by the system anyway.
        const std::size_t chunk = std::size_t(std::min<qint64>(size - done, 1 << 30));
        const ssize_t wrote = Retrying([&] { return ::write(handle, data + done, chunk); });
        if (wrote < 0)
            return Fail(error, QStringLiteral("запись (записано %1 байт из %2)").arg(done).arg(size), errno);
        if (wrote == 0) {
            SetError(error, Short(done, size));
            return false;
        }
        done += wrote;
    }
    return true;
}

bool SetModificationTime(Handle handle, qint64 msecsSinceEpoch, QString* error)
{
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(msecsSinceEpoch / 1000);
    times[1].tv_nsec = long(msecsSinceEpoch % 1000) * 1000000L;
    if (times[1].tv_nsec < 0) {
        times[1].tv_sec -= 1;
        times[1].tv_nsec += 1000000000L;
    }
    if (::futimens(handle, times) != 0)
        return Fail(error, QStringLiteral("дата файла"), errno);
    return true;
}

void StartWriteback(Handle handle)
{
#ifdef Q_OS_LINUX
    ::sync_file_range(handle, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    Q_UNUSED(handle);
#endif
}

bool SyncData(Handle handle, const QString& path, QString* error)
{
    if (const int e = InjectedError(Step::Sync, path))
        return Fail(error, QStringLiteral("сброс данных на диск (fdatasync)"), e);
    const QString step = QStringLiteral("сброс данных на диск (fdatasync)");
#ifdef Q_OS_MACOS
    const int result = Retrying([&] { return ::fsync(handle); });
#else
    const int result = Retrying([&] { return ::fdatasync(handle); });
#endif
    if (result != 0)
        return Fail(error, step, errno);
    return true;
}

bool Close(Handle handle, const QString& path, QString* error)
{
    if (const int e = InjectedError(Step::Close, path)) {
        ::close(handle);
        return Fail(error, QStringLiteral("закрытие файла"), e);
    }
    // Not retried on EINTR: the descriptor is gone either way on Linux.
    if (::close(handle) != 0 && errno != EINTR)
        return Fail(error, QStringLiteral("закрытие файла"), errno);
    return true;
}

bool Replace(const QString& from, const QString& to, QString* error)
{
    const QString step = QStringLiteral("замена файла");
    if (const int e = InjectedError(Step::Replace, to))
        return Fail(error, step, e);
    if (::rename(Encoded(from).constData(), Encoded(to).constData()) != 0)
        return Fail(error, step, errno);
    return true;
}

void Remove(const QString& path)
{
    ::unlink(Encoded(path).constData());
}

Handle Hold(const QString& path)
{
#ifdef O_PATH
    return Retrying([&] { return ::open(Encoded(path).constData(), O_PATH | O_CLOEXEC | O_NOFOLLOW); });
#else
    Q_UNUSED(path);
    return -1;
#endif
}

void Release(Handle handle)
{
    if (handle >= 0)
        ::close(handle);
}

bool SyncFolder(const QString& folder, QString* error)
{
    const QString step = QStringLiteral("сброс папки %1 на диск").arg(QDir::toNativeSeparators(folder));
    if (const int e = InjectedError(Step::SyncFolder, folder))
        return Fail(error, step, e);
    const int fd = Retrying([&] { return ::open(Encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0)
        return Fail(error, step, errno);
    const int result = Retrying([&] { return ::fsync(fd); });
    const int e = errno;
    ::close(fd);
    // Some file systems cannot sync a folder at all: nothing more can be done there.
    if (result != 0 && e != EINVAL && e != ENOTSUP && e != EBADF)
        return Fail(error, step, e);
    return true;
}

OpenResult OpenRegular(const QString& path, qint64 limit, Handle* handle, qint64* size, QString* reason)
{
    const auto kind = [](mode_t mode) {
        if (S_ISFIFO(mode))
            return QStringLiteral("это именованный канал, а не обычный файл");
        if (S_ISCHR(mode) || S_ISBLK(mode))
            return QStringLiteral("это устройство, а не обычный файл");
        if (S_ISDIR(mode))
            return QStringLiteral("это папка, а не файл");
        if (S_ISSOCK(mode))
            return QStringLiteral("это сокет, а не обычный файл");
        return QStringLiteral("это не обычный файл");
    };
    const QByteArray name = Encoded(path);
    struct stat info {};
    // Looked at before it is opened, since opening a pipe or some devices waits; and again once
    // open, since the path may have changed in between (the open never waits: O_NONBLOCK).
    if (::stat(name.constData(), &info) != 0) {
        SetError(reason, SystemText(errno));
        return OpenResult::Unreadable;
    }
    if (!S_ISREG(info.st_mode)) {
        SetError(reason, kind(info.st_mode));
        return OpenResult::NotRegular;
    }
    const int fd = Retrying([&] { return ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY); });
    if (fd < 0) {
        SetError(reason, SystemText(errno));
        return OpenResult::Unreadable;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int e = errno;
        const bool regular = S_ISREG(info.st_mode);
        ::close(fd);
        SetError(reason, regular ? SystemText(e) : kind(info.st_mode));
        return regular ? OpenResult::Unreadable : OpenResult::NotRegular;
    }
    *size = qint64(info.st_size);
    if (*size > limit) {
        ::close(fd);
        SetError(reason, QString());
        return OpenResult::TooLarge;
    }
    *handle = fd;
    return OpenResult::Opened;
}

qint64 ReadSome(Handle handle, char* data, qint64 size, QString* error)
{
    const ssize_t read = Retrying([&] { return ::read(handle, data, std::size_t(std::min<qint64>(size, 1 << 30))); });
    if (read < 0) {
        SetError(error, QStringLiteral("чтение: ") + SystemText(errno));
        return -1;
    }
    return qint64(read);
}

#endif

void SetFaultHookForTests(std::function<int(Step step, const QString& path)> next)
{
    const std::lock_guard<std::mutex> lock(hookLock);
    hook = next ? std::make_shared<const std::function<int(Step, const QString&)>>(std::move(next)) : nullptr;
    hooked.store(bool(hook), std::memory_order_release);
}

} // namespace native
