#include "xml/XNodeArena.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

// ---- TRefObject: freeing from an arena ----

void TRefObject::operator delete(TRefObject *object, std::destroying_delete_t)
{
    TNodeArena *arena = object->arena_;
    object->~TRefObject();
    if (arena != nullptr)
        arena->Drop();
    else
        ::operator delete(static_cast<void *>(object));
}

// ---- TNodeArena ----

namespace {

// Memory blocks that freed arenas gave back, kept on this thread for the arenas of later loads, up to a
// limit. Fresh memory costs a page fault on its first use, and on virtual machines that is several
// microseconds a page: more than parsing what fills it. A document loaded again (or another one of the
// same size) then writes to memory the system has already provided.
class TBlockPool {
public:
    using Block = TArenaBlock;

    ~TBlockPool()
    {
        while (blocks_ != nullptr)
            ::operator delete(static_cast<void *>(std::exchange(blocks_, blocks_->next)));
        bytes_ = 0;
        gone = true;
    }

    // A block of Need to Most bytes (its size in Size): the smallest kept one that fits, or a new one.
    Block *Take(std::size_t need, std::size_t most, std::size_t &size)
    {
        Block **best = nullptr;
        for (Block **link = &blocks_; *link != nullptr; link = &(*link)->next) {
            const std::size_t kept = (*link)->size;
            if (kept >= need && kept <= most && (best == nullptr || kept < (*best)->size))
                best = link;
        }
        if (best == nullptr) {
            size = need;
            return static_cast<Block *>(::operator new(need));
        }
        Block *const block = *best;
        *best = block->next;
        bytes_ -= block->size;
        size = block->size;
        return block;
    }

    // Keeps the block for a later Take, or frees it when the pool is full.
    void Give(Block *block, std::size_t size) noexcept
    {
        if (gone || bytes_ + size > kLimit) {
            ::operator delete(static_cast<void *>(block));
            return;
        }
        block->next = blocks_;
        block->size = size;
        blocks_ = block;
        bytes_ += size;
    }

    // Set once the pool of this thread has been destroyed (at thread exit): later blocks are freed at once.
    static thread_local bool gone;

private:
    static constexpr std::size_t kLimit = std::size_t(128) << 20;

    Block *blocks_ = nullptr;
    std::size_t bytes_ = 0;
};

thread_local bool TBlockPool::gone = false;
thread_local TBlockPool blockPool;

TArenaBlock *TakeBlock(std::size_t need, std::size_t most, std::size_t &size)
{
    if (TBlockPool::gone) {
        size = need;
        return static_cast<TArenaBlock *>(::operator new(need));
    }
    return blockPool.Take(need, most, size);
}

void GiveBlock(TArenaBlock *block, std::size_t size) noexcept
{
    if (TBlockPool::gone)
        ::operator delete(static_cast<void *>(block));
    else
        blockPool.Give(block, size);
}

} // namespace

TNodeArena::~TNodeArena()
{
    while (blocks_ != nullptr) {
        Block *next = blocks_->next;
        GiveBlock(blocks_, blocks_->size);
        blocks_ = next;
    }
}

void *TNodeArena::AllocateInNewBlock(std::size_t bytes, std::size_t alignment)
{
    const std::size_t need = std::max(sizeof(Block) + bytes + alignment, nextBlockSize_);
    nextBlockSize_ = std::min(nextBlockSize_ * 2, kLargestBlock);
    std::size_t size = 0;
    // Nodes fill the whole block, so a kept block of any larger size serves.
    Block *const block = TakeBlock(need, static_cast<std::size_t>(-1), size);
    block->next = blocks_;
    block->size = size;
    blocks_ = block;
    cur_ = reinterpret_cast<char *>(block + 1);
    limit_ = reinterpret_cast<char *>(block) + size;
    return AllocateSmall(bytes, alignment);
}

void *TNodeArena::do_allocate(std::size_t bytes, std::size_t alignment)
{
    if (bytes <= kLargest)
        return AllocateSmall(bytes, alignment);
    if (alignment > alignof(std::max_align_t))
        return std::pmr::new_delete_resource()->allocate(bytes, alignment);
    // Large pieces (the storage of long member lists) get blocks of their own, which go back as soon as a
    // list outgrows them, so that growing a list wastes nothing in the arena.
    const std::size_t need = sizeof(Block) + bytes;
    std::size_t size = 0;
    Block *const block = TakeBlock(need, 2 * need, size);
    block->size = size;
    return block + 1;
}

void TNodeArena::do_deallocate(void *p, std::size_t bytes, std::size_t alignment)
{
    // Small pieces go back with the whole arena.
    if (bytes <= kLargest)
        return;
    if (alignment > alignof(std::max_align_t)) {
        std::pmr::new_delete_resource()->deallocate(p, bytes, alignment);
        return;
    }
    Block *const block = static_cast<Block *>(p) - 1;
    GiveBlock(block, block->size);
}
