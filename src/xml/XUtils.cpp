#include "xml/XUtils.h"

#include "xml/XExceptions.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cstddef>
#include <utility>

// ---- TXList ----

TXList::TXList(std::pmr::memory_resource *memory)
    : items_(memory)
{
}

TXList::~TXList()
{
    Clear();
}

int TXList::IndexOf(const TObject *item) const noexcept
{
    const auto found = std::find(items_.begin(), items_.end(), item);
    return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
}

void TXList::Insert(int index, TObject *item)
{
    if (index < 0 || index > Count())
        RaiseIndexError(index);
    items_.insert(items_.begin() + index, item);
    if (item != nullptr)
        ItemAdded(item);
}

TObject *TXList::Delete(int index)
{
    TObject *item = Get(index);
    items_.erase(items_.begin() + index);
    if (item != nullptr)
        ItemRemoved(item);
    return item;
}

void TXList::Clear()
{
    // The count is read afresh after every item: a hook may change the list.
    while (!items_.empty()) {
        TObject *item = items_.back();
        items_.pop_back();
        if (item != nullptr) {
            ItemRemoved(item);
            FreeItem(item);
        }
    }
    items_.clear();
    items_.shrink_to_fit();
}

void TXList::ItemAdded(TObject *) {}

void TXList::ItemRemoved(TObject *) {}

void TXList::FreeItem(TObject *item)
{
    delete item;
}

void TXList::RaiseIndexError(int index) const
{
    RaiseListIndexError(index, Count());
}

// ---- TRefObject ----

namespace {

// Objects whose destruction waits until the one running on this thread is done. Plain data, so that it
// needs no destruction of its own at thread exit; its storage is freed whenever it runs empty.
struct TPendingDestruction {
    TRefObject **items = nullptr;
    std::size_t size = 0;
    std::size_t capacity = 0;
    bool destroying = false;

    bool Push(TRefObject *object) noexcept
    {
        if (size == capacity) {
            const std::size_t grown = capacity == 0 ? 64 : capacity * 2;
            void *more = std::realloc(items, grown * sizeof(TRefObject *));
            if (more == nullptr)
                return false;
            items = static_cast<TRefObject **>(more);
            capacity = grown;
        }
        items[size++] = object;
        return true;
    }
};

thread_local TPendingDestruction pendingDestruction;

} // namespace

void TRefObject::Destroy() noexcept
{
    // A balanced AddRef/Release made while the object is being destroyed must not destroy it again.
    refCount_ = 1;
    // Destroying an object releases what it holds, which may destroy more: a tree nested a hundred
    // thousand levels deep would overflow the stack if that went by recursion. So while one destruction
    // runs on this thread, the objects it frees wait and are destroyed one after another.
    TPendingDestruction &pending = pendingDestruction;
    if (pending.destroying) {
        if (!pending.Push(this))
            delete this; // out of memory for the waiting list: by recursion, then
        return;
    }
    pending.destroying = true;
    delete this;
    while (pending.size > 0)
        delete pending.items[--pending.size];
    std::free(pending.items);
    pending.items = nullptr;
    pending.capacity = 0;
    pending.destroying = false;
}

// ---- TTextReader ----

TTextReader::TTextReader(TStream &stream, std::uint16_t bufferSize)
    : stream_(stream)
    , buffer_(new char[std::max<std::size_t>(bufferSize, 1)]())
    , bufferSize_(bufferSize)
    , end_(buffer_.get())
    , pos_(buffer_.get())
    , streamStart_(stream.Position())
{
    Refill();
}

void TTextReader::Refill()
{
    char *const start = buffer_.get();
    blockStart_ += end_ - start;
    // At the end until the new block is in, also when reading it fails.
    end_ = start;
    pos_ = start;
    const std::int64_t left = stream_.Size() - stream_.Position();
    const std::int64_t count = std::clamp<std::int64_t>(left, 0, bufferSize_);
    stream_.ReadBuffer(start, static_cast<std::size_t>(count));
    end_ = start + count;
}

std::int64_t TTextReader::LineFeedsTaken() const noexcept
{
    try {
        const std::int64_t resume = stream_.Position();
        stream_.Seek(streamStart_);
        std::int64_t left = Offset();
        std::int64_t lineFeeds = 0;
        char chunk[4096];
        while (left > 0) {
            const std::size_t got = stream_.Read(chunk, static_cast<std::size_t>(std::min<std::int64_t>(left, sizeof chunk)));
            if (got == 0)
                break;
            lineFeeds += std::count(chunk, chunk + got, '\n');
            left -= static_cast<std::int64_t>(got);
        }
        stream_.Seek(resume);
        return left == 0 ? lineFeeds : -1;
    } catch (...) {
        return -1;
    }
}

char TTextReader::OemToAnsi(char c) noexcept
{
    // Code page 866 to Windows-1251 for 0x80..0xFF; the pseudo-graphics have no Windows-1251 character.
    static constexpr unsigned char table[128] = {
        0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF,
        0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF,
        0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF,
        0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
        0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
        0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
        0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,
        0xA8, 0xB8, 0xAA, 0xBA, 0xAF, 0xBF, 0xA1, 0xA2, 0xB0, 0x3F, 0xB7, 0x3F, 0xB9, 0xA4, 0x3F, 0xA0,
    };
    const auto code = static_cast<unsigned char>(c);
    return code < 0x80 ? c : static_cast<char>(table[code - 0x80]);
}

// ---- EscapeXml, UnescapeXml ----
//
// Both are defined as five replace-all passes in a fixed order. No search text can overlap another
// (each starts with "&" and ends with ";") and no replacement contains a character of a later search
// text, so one left-to-right pass that never re-reads its own output gives exactly the same result.

std::string EscapeXml(std::string_view text)
{
    std::size_t extra = 0;
    for (const char c : text) {
        switch (c) {
        case '&': extra += 4; break;
        case '<':
        case '>': extra += 3; break;
        case '"':
        case '\'': extra += 5; break;
        default: break;
        }
    }
    if (extra == 0)
        return std::string(text);
    std::string out;
    out.reserve(text.size() + extra);
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c; break;
        }
    }
    return out;
}

std::string UnescapeXml(std::string text)
{
    if (text.find('&') == std::string::npos)
        return text;
    // Decoding only shortens the text, so it is done in place.
    text.resize(UnescapeXmlInto(text, text.data()));
    return text;
}

std::size_t UnescapeXmlInto(std::string_view text, char *out) noexcept
{
    const char *read = text.data();
    const char *const end = read + text.size();
    char *write = out;
    while (read != end) {
        // The characters up to the next reference go over in one piece (Out may be Text itself).
        const auto *amp = static_cast<const char *>(std::memchr(read, '&', static_cast<std::size_t>(end - read)));
        if (amp == nullptr)
            amp = end;
        if (write != read)
            std::memmove(write, read, static_cast<std::size_t>(amp - read));
        write += amp - read;
        read = amp;
        if (read == end)
            break;
        const std::string_view rest(read + 1, static_cast<std::size_t>(end - read - 1));
        char decoded = '&';
        std::size_t length = 1;
        if (rest.starts_with("apos;")) {
            decoded = '\'';
            length = 6;
        } else if (rest.starts_with("quot;")) {
            decoded = '"';
            length = 6;
        } else if (rest.starts_with("gt;")) {
            decoded = '>';
            length = 4;
        } else if (rest.starts_with("lt;")) {
            decoded = '<';
            length = 4;
        } else if (rest.starts_with("amp;")) {
            length = 5;
        }
        *write++ = decoded;
        read += length;
    }
    return static_cast<std::size_t>(write - out);
}
