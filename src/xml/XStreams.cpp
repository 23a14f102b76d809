/*
 * Supplies bytes from a file or from memory through the same Seek and Read calls. Read may return
 * fewer bytes than asked, while ReadBuffer turns a short result into an exception. Both kinds of
 * stream track their own position, and failures to open or seek are raised as the library's
 * exceptions.
 */
#include "xml/XStreams.h"

#include "xml/XExceptions.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

#include <sys/stat.h>
#ifdef _WIN32
#include <share.h>
#endif

void TStream::ReadBuffer(void *buffer, std::size_t count)
{
    if (count == 0)
        return;
    // Asking for 4 bytes with 3 left throws, yet those 3 have already been taken from the stream.
    const std::size_t got = Read(buffer, count);
    if (got != count)
        throw EReadError("XML: ошибка чтения потока: ожидалось байт: " + std::to_string(count)
                         + ", получено: " + std::to_string(got));
}

namespace {

std::string OpenFailureReason(int error)
{
    switch (error) {
    case ENOENT:
        return "файл не найден";
    case EACCES:
    case EPERM:
        return "нет доступа";
    case EISDIR:
        return "это папка, а не файл";
    case EMFILE:
    case ENFILE:
        return "открыто слишком много файлов";
#ifdef ENAMETOOLONG
    case ENAMETOOLONG:
        return "слишком длинное имя";
#endif
    default:
        return "код ошибки " + std::to_string(error);
    }
}

[[noreturn]] void RaiseOpenError(const std::string &path, int error)
{
    throw EFOpenError("XML: не удаётся открыть файл \"" + path + "\": " + OpenFailureReason(error));
}

} // namespace

TFileStream::TFileStream(const std::string &path)
    : path_(path)
{
#ifdef _WIN32
    // Other programs may read the file while it is open, but not write it.
    const std::filesystem::path native(std::u8string(path.begin(), path.end()));
    file_ = _wfsopen(native.c_str(), L"rb", _SH_DENYWR);
#else
    file_ = std::fopen(path.c_str(), "rb");
#endif
    if (file_ == nullptr)
        RaiseOpenError(path, errno);
#ifdef _WIN32
    struct _stat64 info {};
    const int statResult = _fstat64(_fileno(file_), &info);
#else
    struct stat info {};
    const int statResult = fstat(fileno(file_), &info);
#endif
    // Opening a folder for reading can succeed on some systems, so the type is checked here and
    // reported as EISDIR. The code is kept in a local because fclose may change errno.
    int error = 0;
    if (statResult != 0)
        error = errno;
#ifdef _WIN32
    else if ((info.st_mode & _S_IFMT) == _S_IFDIR)
#else
    else if ((info.st_mode & S_IFMT) == S_IFDIR)
#endif
        error = EISDIR;
    if (error != 0) {
        // The destructor does not run when a constructor throws, so the file has to be closed
        // here.
        std::fclose(file_);
        RaiseOpenError(path, error);
    }
    size_ = static_cast<std::int64_t>(info.st_size);
    // The text reader asks for blocks of a few kilobytes; a larger buffer saves system calls.
    std::setvbuf(file_, nullptr, _IOFBF, 64 * 1024);
}

TFileStream::~TFileStream()
{
    std::fclose(file_);
}

void TFileStream::Seek(std::int64_t position)
{
    if (position < 0)
        throw EStreamError("XML: недопустимая позиция в файле \"" + path_ + "\": " + std::to_string(position));
#ifdef _WIN32
    const int result = _fseeki64(file_, position, SEEK_SET);
#else
    const int result = fseeko(file_, static_cast<off_t>(position), SEEK_SET);
#endif
    if (result != 0)
        throw EStreamError("XML: не удаётся перейти к позиции " + std::to_string(position) + " в файле \"" + path_
                           + "\"");
    // Reached only after a successful seek; a failed one leaves the recorded position as it was.
    position_ = position;
}

std::size_t TFileStream::Read(void *buffer, std::size_t count)
{
    const std::size_t got = std::fread(buffer, 1, count, file_);
    // Counts the bytes delivered, not those requested, so a short read at the end keeps the
    // position right.
    position_ += static_cast<std::int64_t>(got);
    return got;
}

void TMemoryViewStream::Seek(std::int64_t position)
{
    if (position < 0)
        throw EStreamError("XML: недопустимая позиция в потоке: " + std::to_string(position));
    position_ = position;
}

std::size_t TMemoryViewStream::Read(void *buffer, std::size_t count)
{
    const auto size = static_cast<std::int64_t>(bytes_.size());
    // Seek accepts positions past the end. Stopping here keeps the subtraction below positive, as
    // a negative result would turn into a huge unsigned size.
    if (position_ >= size || count == 0)
        return 0;
    // With 10 bytes, position 8 and a request for 5, this gives 2 and moves to 10; the next call
    // returns 0.
    const std::size_t got = std::min(count, static_cast<std::size_t>(size - position_));
    std::memcpy(buffer, bytes_.data() + position_, got);
    position_ += static_cast<std::int64_t>(got);
    return got;
}

TMemoryStream::TMemoryStream(std::string bytes)
    : TMemoryViewStream({})
    , bytes_(std::move(bytes))
{
    // The base is constructed before bytes_, so it starts with an empty view and receives the real
    // one only once the member holds the characters.
    Reset(bytes_);
}
