#pragma once
// Support classes of the XML library: hooked object lists, reference counting, the buffered text
// reader and the conversion between plain text and text with XML entity references.

#include "xml/XStreams.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <memory_resource>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TNodeArena;

// The root of the library's classes: an object that can be destroyed through a base pointer.
class TObject {
public:
    TObject() = default;
    TObject(const TObject &) = delete;
    TObject &operator=(const TObject &) = delete;
    virtual ~TObject() = default;
};

// An ordered list of objects that calls hooks when items go in, come out and are disposed of.
class TXList {
public:
    // An empty list whose storage comes from the given memory resource.
    explicit TXList(std::pmr::memory_resource *memory = std::pmr::get_default_resource());
    TXList(const TXList &) = delete;
    TXList &operator=(const TXList &) = delete;
    // Clears the list through its hooks; a derived class must call Clear in its own destructor for its hooks to run.
    virtual ~TXList();

    // Number of items.
    int Count() const noexcept { return static_cast<int>(items_.size()); }
    // The item at Index (0-based); EListError outside 0..Count-1.
    TObject *Get(int index) const
    {
        if (static_cast<unsigned>(index) >= items_.size())
            RaiseIndexError(index);
        return items_[static_cast<std::size_t>(index)];
    }
    // Position of the first occurrence of Item, or -1.
    int IndexOf(const TObject *item) const noexcept;
    // Inserts Item at Index (0..Count, else EListError), then calls ItemAdded if Item is not null.
    void Insert(int index, TObject *item);
    // Inserts Item after the last item.
    void Add(TObject *item) { Insert(Count(), item); }
    // Takes the item at Index out of the list (EListError if out of range), calls ItemRemoved if it is not null
    // and returns it; FreeItem is not called.
    TObject *Delete(int index);
    // Takes the items out from the last to the first, calling ItemRemoved and then FreeItem for each that is not
    // null, and releases the storage.
    virtual void Clear();

protected:
    // Puts a non-null item after the last one without calling ItemAdded, for a caller that does its work itself.
    void PushBack(TObject *item) { items_.push_back(item); }

    // Called after a non-null item has been inserted.
    virtual void ItemAdded(TObject *item);
    // Called after a non-null item has been taken out.
    virtual void ItemRemoved(TObject *item);
    // Called by Clear after ItemRemoved; destroys the item.
    virtual void FreeItem(TObject *item);

private:
    [[noreturn]] void RaiseIndexError(int index) const;

    std::pmr::vector<TObject *> items_;
};

// An object that lives as long as references to it are held.
class TRefObject : public TObject {
public:
    TRefObject() = default;

    // Takes a reference.
    void AddRef() noexcept { ++refCount_; }
    // Drops a reference; the last one destroys the object (see ReleaseRef for a variable that may be null).
    void Release() noexcept
    {
        if (--refCount_ == 0)
            Destroy();
    }
    // Number of references held; 0 for an object that has just been constructed.
    std::int32_t RefCount() const noexcept { return refCount_; }

    // Frees objects from the heap or from a document's node arena alike.
    static void operator delete(TRefObject *object, std::destroying_delete_t);

protected:
    // The node arena that holds this object's memory, or null when it lives on the heap or elsewhere.
    TNodeArena *Arena() const noexcept { return arena_; }

private:
    friend class TNodeArena;
    void Destroy() noexcept;

    std::int32_t refCount_ = 0;
    // The arena that holds this object's memory, or null for the heap.
    TNodeArena *arena_ = nullptr;
};

// Drops a reference to Object when it is not null.
inline void ReleaseObject(TRefObject *object) noexcept
{
    if (object != nullptr)
        object->Release();
}

// Stores Object into the empty variable Ref and takes a reference to it when it is not null; returns whether it is.
template <class T>
bool InitRef(T *&ref, T *object) noexcept
{
    ref = object;
    if (object == nullptr)
        return false;
    object->AddRef();
    return true;
}

// Releases the object in Ref, if any, and empties Ref.
template <class T>
void ReleaseRef(T *&ref) noexcept
{
    if (ref != nullptr) {
        T *object = ref;
        ref = nullptr;
        object->Release();
    }
}

// A variable that holds one reference to a TRefObject for as long as it holds the object.
template <class T>
class TRef {
public:
    TRef() noexcept = default;
    TRef(std::nullptr_t) noexcept {}
    // Holds Object (a reference is taken).
    explicit TRef(T *object) noexcept { InitRef(object_, object); }
    TRef(const TRef &other) noexcept { InitRef(object_, other.object_); }
    TRef(TRef &&other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    template <class U>
    TRef(const TRef<U> &other) noexcept { InitRef<T>(object_, other.get()); }
    template <class U>
    TRef(TRef<U> &&other) noexcept : object_(other.Detach()) {}
    ~TRef() { ReleaseRef(object_); }

    TRef &operator=(TRef other) noexcept
    {
        std::swap(object_, other.object_);
        return *this;
    }

    // The object, or null.
    T *get() const noexcept { return object_; }
    T *operator->() const noexcept { return object_; }
    T &operator*() const noexcept { return *object_; }
    explicit operator bool() const noexcept { return object_ != nullptr; }
    // Holds Object instead (a reference is taken; the old one is released).
    void reset(T *object = nullptr) noexcept { TRef(object).swap(*this); }
    // Empties the variable and hands its reference to the caller.
    T *Detach() noexcept { return std::exchange(object_, nullptr); }
    void swap(TRef &other) noexcept { std::swap(object_, other.object_); }

private:
    T *object_ = nullptr;
};

// Constructs a T and holds it.
template <class T, class... Args>
TRef<T> MakeRef(Args &&...args)
{
    return TRef<T>(new T(std::forward<Args>(args)...));
}

// A TXList of TRefObjects that holds exactly one reference to every item it contains.
class TRefObjectList : public TXList {
public:
    using TXList::TXList;
    ~TRefObjectList() override { Clear(); }

    // The item at Index (0-based); EListError outside 0..Count-1.
    TRefObject *Item(int index) const { return static_cast<TRefObject *>(Get(index)); }
    // Adds a non-null item at the end, as Insert does, taking the list's reference to it.
    void Append(TRefObject *item)
    {
        PushBack(item);
        item->AddRef();
    }

protected:
    void ItemAdded(TObject *item) override { static_cast<TRefObject *>(item)->AddRef(); }
    void ItemRemoved(TObject *item) override { static_cast<TRefObject *>(item)->Release(); }
    void FreeItem(TObject *) override {}
};

// Reads single-byte characters from a stream in blocks; the stream stays with its owner.
class TTextReader {
public:
    // Reads the first block at once, from the stream's current position (the stream is not rewound).
    TTextReader(TStream &stream, std::uint16_t bufferSize);
    TTextReader(const TTextReader &) = delete;
    TTextReader &operator=(const TTextReader &) = delete;

    // The next character, or NUL (code 0) at the end, any number of times.
    char ReadChar()
    {
        if (pos_ == end_)
            return '\0';
        char c = *pos_;
        Advance();
        return oemConvert_ ? OemToAnsi(c) : c;
    }
    // Whether no character is left.
    bool AtEnd() const noexcept { return pos_ == end_; }

    // Whether ReadChar turns characters of the DOS Cyrillic code page (866) into Windows-1251; false at first.
    bool OemConvert() const noexcept { return oemConvert_; }
    void SetOemConvert(bool convert) noexcept { oemConvert_ = convert; }
    // Bytes per block.
    std::uint16_t BufferSize() const noexcept { return bufferSize_; }

    // Number of characters taken so far.
    std::int64_t Offset() const noexcept { return blockStart_ + (pos_ - buffer_.get()); }
    // Number of line feeds among the characters taken so far, or -1 when the stream cannot be read again.
    // Counted on demand (for error messages) by reading the stream again and returning to where it was.
    std::int64_t LineFeedsTaken() const noexcept;

    // The Windows-1251 character for a character of code page 866 (characters without one become "?").
    static char OemToAnsi(char c) noexcept;

private:
    friend class TXmlReaderStream;

    // Moves past the current byte; when the block is used up, reads the next one at once.
    void Advance()
    {
        if (++pos_ == end_)
            Refill();
    }
    void Refill();

    TStream &stream_;
    std::unique_ptr<char[]> buffer_;
    std::uint16_t bufferSize_;
    bool oemConvert_ = false;
    char *end_;
    char *pos_;
    std::int64_t streamStart_;
    std::int64_t blockStart_ = 0;
};

// Copies Count characters. Names and values are mostly a few characters long, too short to pay for a
// call to memcpy.
inline void CopyChars(char *to, const char *from, std::size_t count) noexcept
{
    if (count > 16) {
        std::memcpy(to, from, count);
    } else if (count >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + count - 8, from + count - 8, 8);
    } else if (count >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + count - 4, from + count - 4, 4);
    } else {
        for (std::size_t i = 0; i < count; ++i)
            to[i] = from[i];
    }
}

// Text with &, <, >, " and ' replaced by &amp;, &lt;, &gt;, &quot; and &apos; (each character once).
std::string EscapeXml(std::string_view text);

// Text with the five references &apos; &quot; &gt; &lt; &amp; turned back into characters, exactly and
// case-sensitively; one level of escaping is undone, and every other reference stays as written.
std::string UnescapeXml(std::string text);

// Writes UnescapeXml of Text to Out, which has room for Text's size (or is Text's own first character),
// and returns its length.
std::size_t UnescapeXmlInto(std::string_view text, char *out) noexcept;
