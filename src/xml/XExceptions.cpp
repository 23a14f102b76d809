/*
 * Implements the exception base and builds the list index message in one place, so index 5 in a
 * list of 3 is reported with both numbers.
 */
#include "xml/XExceptions.h"

#include <utility>

Exception::Exception(std::string message)
    : message_(std::move(message))
{
}

const char *Exception::what() const noexcept
{
    return message_.c_str();
}

void Exception::SetPosition(std::int64_t offset, std::int64_t line) noexcept
{
    offset_ = offset;
    line_ = line;
}

void RaiseListIndexError(std::int64_t index, std::int64_t count)
{
    throw EListError("XML: индекс списка вне допустимых границ (" + std::to_string(index) + ", элементов в списке: "
                     + std::to_string(count) + ")");
}
