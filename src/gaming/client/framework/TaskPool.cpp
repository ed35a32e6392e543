#include "gaming/client/framework/TaskPool.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

// Under the address sanitizer a block in the pool is poisoned, so that a use
// of a task after it was dropped is still caught although its memory is not
// given back; elsewhere the macros are empty. The pool keeps its lists outside
// the blocks, where the leak checker sees them.
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

namespace gaming::client {

namespace {

// Pooled blocks start a cache line: a task then spans as few lines as its size
// allows, and shares none with a task that another thread is making or dropping.
constexpr std::align_val_t BLOCK_ALIGN{TaskPool::BLOCK_STEP};

constexpr std::size_t classOf(std::size_t bytes) {
    return bytes == 0 ? 0 : (bytes - 1) / TaskPool::BLOCK_STEP;
}
constexpr std::size_t classBytes(std::size_t c) {
    return (c + 1) * TaskPool::BLOCK_STEP;
}
constexpr std::size_t depotCap(std::size_t c) {
    return TaskPool::DEPOT_BYTES / classBytes(c);
}
constexpr std::size_t keptCap(std::size_t c) {
    return TaskPool::KEPT_BYTES / classBytes(c);
}

void* newBlock(std::size_t c) {
    return ::operator new(classBytes(c), BLOCK_ALIGN);
}
void deleteBlock(void* block) {
    ::operator delete(block, BLOCK_ALIGN);
}

// Free blocks are listed by address, never linked through their own memory:
// taking a block or putting one back reads and writes nothing in it, so the
// block's lines stay where the thread that last used it left them until the
// next task is written into it.
struct Batch {
    Batch* next = nullptr;
    std::size_t count = 0;
    std::array<void*, TaskPool::BATCH> blocks;
};

void freeBatches(Batch* batch) {
    while (batch) {
        Batch* next = batch->next;
        for (std::size_t i = 0; i < batch->count; ++i) deleteBlock(batch->blocks[i]);
        delete batch;
        batch = next;
    }
}

struct alignas(64) Shelf {
    std::mutex lock;
    // Under lock: full batches, and empty ones kept for reuse.
    Batch* full = nullptr;
    Batch* empty = nullptr;
    // The fewest blocks held since the period began: so many lay unused all along.
    std::size_t fewest = 0;
    std::chrono::steady_clock::time_point periodStart{};
    // Written under lock; read without it to skip an empty shelf.
    std::atomic<std::size_t> blocks{0};
};

std::array<Shelf, TaskPool::CLASSES>& depot() {
    // Never destroyed: threads end, and drop tasks, after static objects go.
    static auto* shelves = new std::array<Shelf, TaskPool::CLASSES>();
    return *shelves;
}

// Under the shelf's lock, at most once an idle period: takes off the shelf the
// batches that lay unused for the whole period, beyond what is always kept,
// and the empty batches, for the caller to free outside the lock. So the room
// a burst needed goes back to the general allocator a period after the burst.
Batch* takeIdle(Shelf& shelf, std::size_t c, std::chrono::steady_clock::time_point now) {
    if (now - shelf.periodStart < TaskPool::IDLE_PERIOD) return nullptr;
    std::size_t held = shelf.blocks.load(std::memory_order_relaxed);
    std::size_t idle = std::min(shelf.fewest, held > keptCap(c) ? held - keptCap(c) : 0);
    Batch* taken = std::exchange(shelf.empty, nullptr);
    while (shelf.full && shelf.full->count <= idle) {
        Batch* batch = shelf.full;
        shelf.full = batch->next;
        batch->next = taken;
        taken = batch;
        held -= batch->count;
        idle -= batch->count;
    }
    shelf.blocks.store(held, std::memory_order_relaxed);
    shelf.fewest = held;
    shelf.periodStart = now;
    return taken;
}

// Puts `count` (at most BATCH) blocks on the shelf of class c, or gives them
// back to the general allocator when the shelf is full.
void shelve(std::size_t c, void* const* blocks, std::size_t count) {
    Shelf& shelf = depot()[c];
    const auto now = std::chrono::steady_clock::now();
    Batch* spare = nullptr;  // made outside the lock when the shelf has no empty batch
    Batch* idle = nullptr;
    bool shelved = false, full = false;
    for (;;) {
        {
            std::lock_guard lock(shelf.lock);
            const std::size_t held = shelf.blocks.load(std::memory_order_relaxed);
            full = held + count > depotCap(c);
            Batch* batch = spare ? std::exchange(spare, nullptr) : shelf.empty;
            if (!full && batch) {
                if (batch == shelf.empty) shelf.empty = batch->next;
                std::memcpy(batch->blocks.data(), blocks, count * sizeof(void*));
                batch->count = count;
                batch->next = shelf.full;
                shelf.full = batch;
                shelf.blocks.store(held + count, std::memory_order_relaxed);
                shelved = true;
            } else if (batch && batch != shelf.empty) {
                spare = batch;
            }
            if (shelved || full) idle = takeIdle(shelf, c, now);
        }
        if (shelved || full) break;
        spare = new (std::nothrow) Batch();
        if (!spare) {
            full = true;
            break;
        }
    }
    freeBatches(idle);
    delete spare;
    if (full)
        for (std::size_t i = 0; i < count; ++i) deleteBlock(blocks[i]);
}

// A thread's own free blocks, by size; plain data, so that it stays usable
// while the thread ends and its other thread-local objects drop their tasks.
struct FreeList {
    std::size_t count = 0;
    std::array<void*, 2 * TaskPool::BATCH> blocks;
};
struct ThreadCache {
    std::array<FreeList, TaskPool::CLASSES> lists;
    bool armed = false;  // the hand-back at thread end is registered
    bool ended = false;  // handed back: blocks now go straight to the allocator
};
constinit thread_local ThreadCache cache{};

void handBack(ThreadCache& tc) {
    tc.ended = true;
    for (std::size_t c = 0; c < TaskPool::CLASSES; ++c) {
        FreeList& list = tc.lists[c];
        for (std::size_t from = 0; from < list.count; from += TaskPool::BATCH)
            shelve(c, list.blocks.data() + from, std::min(TaskPool::BATCH, list.count - from));
        list.count = 0;
    }
}

struct CacheHandBack {
    ~CacheHandBack() { handBack(cache); }
    void arm() {}
};
thread_local CacheHandBack cacheHandBack;

void arm(ThreadCache& tc) {
    if (!tc.armed) {
        tc.armed = true;
        cacheHandBack.arm();  // constructs it, which registers its destructor
    }
}

// Takes one batch from the depot into the thread's empty list of class c.
void refill(ThreadCache& tc, std::size_t c) {
    Shelf& shelf = depot()[c];
    if (shelf.blocks.load(std::memory_order_relaxed) == 0) return;
    const auto now = std::chrono::steady_clock::now();
    FreeList& list = tc.lists[c];
    Batch* idle;
    {
        std::lock_guard lock(shelf.lock);
        if (Batch* batch = shelf.full) {
            shelf.full = batch->next;
            std::memcpy(list.blocks.data(), batch->blocks.data(), batch->count * sizeof(void*));
            list.count = std::exchange(batch->count, 0);
            batch->next = shelf.empty;
            shelf.empty = batch;
            const std::size_t held = shelf.blocks.load(std::memory_order_relaxed) - list.count;
            shelf.blocks.store(held, std::memory_order_relaxed);
            shelf.fewest = std::min(shelf.fewest, held);
        }
        idle = takeIdle(shelf, c, now);
    }
    freeBatches(idle);
    if (list.count) arm(tc);
}

}  // namespace

void* TaskPool::allocate(std::size_t bytes) {
    if (bytes > MAX_BLOCK) return ::operator new(bytes);
    const std::size_t c = classOf(bytes);
    ThreadCache& tc = cache;
    void* block = nullptr;
    if (!tc.ended) {
        FreeList& list = tc.lists[c];
        if (list.count == 0) refill(tc, c);
        if (list.count) block = list.blocks[--list.count];
        // The next task's block was last used on another thread: claiming
        // its lines now lets that overlap whatever this thread does until
        // it makes the next task.
        if (list.count) {
            const auto next = reinterpret_cast<std::uintptr_t>(list.blocks[list.count - 1]);
            for (std::size_t line = 0; line < classBytes(c); line += TaskPool::BLOCK_STEP)
                __builtin_prefetch(reinterpret_cast<const void*>(next + line), 1);
        }
    }
    if (!block) block = newBlock(c);
    // The rest of the block stays poisoned: an overrun into it is caught.
    ASAN_POISON_MEMORY_REGION(block, classBytes(c));
    ASAN_UNPOISON_MEMORY_REGION(block, bytes);
    return block;
}

void TaskPool::deallocate(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    if (bytes > MAX_BLOCK) {
        ::operator delete(block);
        return;
    }
    const std::size_t c = classOf(bytes);
    ThreadCache& tc = cache;
    if (tc.ended) {
        deleteBlock(block);
        return;
    }
    ASAN_POISON_MEMORY_REGION(block, classBytes(c));
    arm(tc);
    FreeList& list = tc.lists[c];
    if (list.count == list.blocks.size()) {
        // The older half goes to the depot; the blocks freed last stay here.
        shelve(c, list.blocks.data(), BATCH);
        std::memmove(list.blocks.data(), list.blocks.data() + BATCH, (list.count - BATCH) * sizeof(void*));
        list.count -= BATCH;
    }
    list.blocks[list.count++] = block;
}

std::size_t TaskPool::depotBlocks(std::size_t bytes) {
    if (bytes > MAX_BLOCK) return 0;
    Shelf& shelf = depot()[classOf(bytes)];
    std::lock_guard lock(shelf.lock);
    return shelf.blocks.load(std::memory_order_relaxed);
}

}  // namespace gaming::client
