#pragma once
// Seekable byte streams that the XML library reads from: the interface, a file and two memory streams.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// A seekable source of bytes with a size and a position.
class TStream {
public:
    TStream() = default;
    TStream(const TStream &) = delete;
    TStream &operator=(const TStream &) = delete;
    virtual ~TStream() = default;

    // Number of bytes in the stream.
    virtual std::int64_t Size() const = 0;
    // Offset of the next byte that Read delivers.
    virtual std::int64_t Position() const = 0;
    // Moves to an absolute offset (0 or more; a position past the end reads nothing); EStreamError if negative.
    virtual void Seek(std::int64_t position) = 0;
    // Reads up to count bytes from the position and moves past them; returns how many arrived (0 at the end).
    virtual std::size_t Read(void *buffer, std::size_t count) = 0;

    // Reads exactly count bytes, or raises EReadError when fewer arrive.
    void ReadBuffer(void *buffer, std::size_t count);
};

// A file opened for reading; the size is taken when it opens, so the file is read as it was then.
class TFileStream final : public TStream {
public:
    // Opens the file (UTF-8 path); EFOpenError naming the file when it is missing, a folder or unreadable.
    explicit TFileStream(const std::string &path);
    ~TFileStream() override;

    std::int64_t Size() const override { return size_; }
    std::int64_t Position() const override { return position_; }
    void Seek(std::int64_t position) override;
    std::size_t Read(void *buffer, std::size_t count) override;

    // The path the stream was opened with.
    const std::string &Path() const noexcept { return path_; }

private:
    std::string path_;
    std::FILE *file_ = nullptr;
    std::int64_t size_ = 0;
    std::int64_t position_ = 0;
};

// Reads bytes that the caller keeps alive and unchanged while the stream is in use; nothing is copied.
class TMemoryViewStream : public TStream {
public:
    // A stream over the bytes, positioned at 0.
    explicit TMemoryViewStream(std::string_view bytes) noexcept : bytes_(bytes) {}

    std::int64_t Size() const override { return static_cast<std::int64_t>(bytes_.size()); }
    std::int64_t Position() const override { return position_; }
    void Seek(std::int64_t position) override;
    std::size_t Read(void *buffer, std::size_t count) override;

protected:
    // Points the stream at other bytes and rewinds it.
    void Reset(std::string_view bytes) noexcept
    {
        bytes_ = bytes;
        position_ = 0;
    }

private:
    std::string_view bytes_;
    std::int64_t position_ = 0;
};

// A stream over bytes of its own.
class TMemoryStream final : public TMemoryViewStream {
public:
    // A stream over the given bytes, positioned at 0.
    explicit TMemoryStream(std::string bytes = {});

    // The stream's bytes.
    const std::string &Bytes() const noexcept { return bytes_; }

private:
    std::string bytes_;
};
