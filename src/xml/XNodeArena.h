#pragma once
// Memory for the nodes that one load of a document creates: carved from large blocks, freed all at once
// when the last object placed in it is destroyed. Objects keep their own reference counts; the arena only
// decides where their bytes live, so a node that outlives its document keeps the arena alive.

#include "xml/XUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory_resource>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>

// The header of a piece of memory that an arena carves nodes from, or gives to one large request.
struct TArenaBlock {
    TArenaBlock *next;
    std::size_t size;
};

class TNodeArena final : public std::pmr::memory_resource {
public:
    // A new arena with one hold, that of its creator (dropped with Drop).
    static TNodeArena *Create() { return new TNodeArena; }

    // Constructs a T in the arena; its memory returns to the arena when it is destroyed.
    template <class T, class... Args>
    T *New(Args &&...args)
    {
        void *memory = AllocateSmall(sizeof(T), alignof(T));
        T *object = ::new (memory) T(std::forward<Args>(args)...);
        static_cast<TRefObject *>(object)->arena_ = this;
        ++holds_;
        return object;
    }

    // Room for Count objects of a trivially destructible type, or characters; freed with the arena.
    template <class T>
    T *NewArray(std::size_t count)
    {
        static_assert(std::is_trivially_destructible_v<T>);
        return static_cast<T *>(AllocateSmall(count * sizeof(T), alignof(T)));
    }
    // Room for Count characters, freed with the arena.
    char *NewChars(std::size_t count)
    {
        if (static_cast<std::size_t>(limit_ - cur_) < count)
            return static_cast<char *>(AllocateInNewBlock(count, 1));
        char *const chars = cur_;
        cur_ += count;
        return chars;
    }
    // A copy of the characters, freed with the arena.
    std::string_view Keep(std::string_view text)
    {
        char *const copy = NewChars(text.size());
        CopyChars(copy, text.data(), text.size());
        return {copy, text.size()};
    }

    // Takes one more hold on the arena.
    void Hold() noexcept { ++holds_; }
    // Drops a hold; the last one frees every block.
    void Drop() noexcept
    {
        if (--holds_ == 0)
            delete this;
    }

private:
    // Larger requests (the storage of long member lists) get blocks of their own, so that growing them
    // wastes nothing here.
    static constexpr std::size_t kLargest = 1024;
    static constexpr std::size_t kFirstBlock = 16 * 1024;
    static constexpr std::size_t kLargestBlock = 1024 * 1024;

    using Block = TArenaBlock;

    TNodeArena() = default;
    ~TNodeArena() override;

    void *AllocateSmall(std::size_t bytes, std::size_t alignment)
    {
        auto at = (reinterpret_cast<std::uintptr_t>(cur_) + alignment - 1) & ~(std::uintptr_t(alignment) - 1);
        if (at + bytes > reinterpret_cast<std::uintptr_t>(limit_))
            return AllocateInNewBlock(bytes, alignment);
        cur_ = reinterpret_cast<char *>(at + bytes);
        return reinterpret_cast<void *>(at);
    }
    void *AllocateInNewBlock(std::size_t bytes, std::size_t alignment);

    void *do_allocate(std::size_t bytes, std::size_t alignment) override;
    void do_deallocate(void *p, std::size_t bytes, std::size_t alignment) override;
    bool do_is_equal(const std::pmr::memory_resource &other) const noexcept override { return this == &other; }

    Block *blocks_ = nullptr;
    char *cur_ = nullptr;
    char *limit_ = nullptr;
    std::size_t nextBlockSize_ = kFirstBlock;
    std::size_t holds_ = 1;
};
