#pragma once
// The library's exception classes. Messages are UTF-8 texts; what() gives them unchanged.

#include <cstdint>
#include <exception>
#include <string>

// The general error of the library: a message, and where in the input it happened when known.
class Exception : public std::exception {
public:
    // An error with the given UTF-8 message and no position.
    explicit Exception(std::string message);

    // The message, exactly as raised.
    const char *what() const noexcept override;
    // The message, exactly as raised.
    const std::string &Message() const noexcept { return message_; }

    // Whether the error carries an input position (errors met while reading XML text do).
    bool HasPosition() const noexcept { return offset_ >= 0; }
    // Byte offset from the start of the read (0-based) of the first character not yet taken; -1 when unknown.
    std::int64_t Offset() const noexcept { return offset_; }
    // Line of that character (1-based, lines end at LF); 0 when unknown.
    std::int64_t Line() const noexcept { return line_; }
    // Records where the error happened; the message stays as it is.
    void SetPosition(std::int64_t offset, std::int64_t line) noexcept;

private:
    std::string message_;
    std::int64_t offset_ = -1;
    std::int64_t line_ = 0;
};

// An index outside a list (the message names the index and the count).
class EListError : public Exception {
public:
    using Exception::Exception;
};

// A stream could not deliver what was asked of it.
class EStreamError : public Exception {
public:
    using Exception::Exception;
};

// A read-exactly request got fewer bytes than it asked for.
class EReadError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

// A file could not be opened (the message names the file and the reason).
class EFOpenError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

// Raises EListError for an index outside 0..count-1 (or 0..count where an insertion allows the end).
[[noreturn]] void RaiseListIndexError(std::int64_t index, std::int64_t count);
