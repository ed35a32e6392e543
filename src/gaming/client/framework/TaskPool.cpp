#include "gaming/client/framework/TaskPool.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <mutex>

// Under the address sanitizer a block in the pool is poisoned past its link
// words, so that a use of a task after it was dropped is still caught although
// its memory is not given back; elsewhere the macros are empty. (The link
// words stay open: the leak checker follows no pointer in poisoned memory.)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

namespace gaming::client {

namespace {

// A free block's first words. In the depot the first block of a batch also
// holds the next batch and the batch's length.
struct Block {
    Block* next;
    Block* nextBatch;
    std::size_t count;
};
static_assert(sizeof(Block) <= TaskPool::BLOCK_STEP);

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

struct Shelf {
    std::mutex lock;
    // Under lock: batches linked through their first blocks.
    Block* batches = nullptr;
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

void freeChain(Block* head) {
    while (head) {
        Block* next = head->next;
        ::operator delete(head);
        head = next;
    }
}
void freeBatches(Block* batch) {
    while (batch) {
        Block* next = batch->nextBatch;
        freeChain(batch);
        batch = next;
    }
}

// Under the shelf's lock, at most once an idle period: takes off the shelf the
// batches that lay unused for the whole period, beyond what is always kept,
// for the caller to free outside the lock. So the room a burst needed goes
// back to the general allocator a period after the burst.
Block* takeIdle(Shelf& shelf, std::size_t c, std::chrono::steady_clock::time_point now) {
    if (now - shelf.periodStart < TaskPool::IDLE_PERIOD) return nullptr;
    std::size_t held = shelf.blocks.load(std::memory_order_relaxed);
    std::size_t idle = std::min(shelf.fewest, held > keptCap(c) ? held - keptCap(c) : 0);
    Block* taken = nullptr;
    while (shelf.batches) {
        Block* batch = shelf.batches;
        const std::size_t count = batch->count;
        if (count > idle) break;
        shelf.batches = batch->nextBatch;
        batch->nextBatch = taken;
        taken = batch;
        held -= count;
        idle -= count;
    }
    shelf.blocks.store(held, std::memory_order_relaxed);
    shelf.fewest = held;
    shelf.periodStart = now;
    return taken;
}

// Puts a chain of `count` blocks on the shelf of class c, or gives it back to
// the general allocator when the shelf is full.
void shelve(std::size_t c, Block* head, std::size_t count) {
    Shelf& shelf = depot()[c];
    const auto now = std::chrono::steady_clock::now();
    Block* idle;
    {
        std::lock_guard lock(shelf.lock);
        const std::size_t held = shelf.blocks.load(std::memory_order_relaxed);
        if (held + count <= depotCap(c)) {
            head->nextBatch = shelf.batches;
            head->count = count;
            shelf.batches = head;
            shelf.blocks.store(held + count, std::memory_order_relaxed);
            head = nullptr;
        }
        idle = takeIdle(shelf, c, now);
    }
    freeChain(head);
    freeBatches(idle);
}

struct FreeList {
    Block* head = nullptr;
    std::size_t count = 0;
};

// A thread's own blocks; plain data, so that it stays usable while the thread
// ends and its other thread-local objects drop their tasks.
struct ThreadCache {
    std::array<FreeList, TaskPool::CLASSES> lists{};
    bool armed = false;  // the hand-back at thread end is registered
    bool ended = false;  // handed back: blocks now go straight to the allocator
};
constinit thread_local ThreadCache cache;

void handBack(ThreadCache& tc) {
    for (std::size_t c = 0; c < TaskPool::CLASSES; ++c) {
        FreeList& list = tc.lists[c];
        if (list.head) shelve(c, list.head, list.count);
        list = {};
    }
    tc.ended = true;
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
    Block* batch;
    std::size_t count = 0;
    Block* idle;
    {
        std::lock_guard lock(shelf.lock);
        batch = shelf.batches;
        if (batch) {
            count = batch->count;
            shelf.batches = batch->nextBatch;
            const std::size_t held = shelf.blocks.load(std::memory_order_relaxed) - count;
            shelf.blocks.store(held, std::memory_order_relaxed);
            shelf.fewest = std::min(shelf.fewest, held);
        }
        idle = takeIdle(shelf, c, now);
    }
    freeBatches(idle);
    if (!batch) return;
    arm(tc);
    tc.lists[c] = {batch, count};
}

// Moves BATCH blocks from the thread's list of class c to the depot.
void spill(ThreadCache& tc, std::size_t c) {
    FreeList& list = tc.lists[c];
    Block* head = list.head;
    Block* tail = head;
    for (std::size_t i = 1; i < TaskPool::BATCH; ++i) tail = tail->next;
    list.head = tail->next;
    list.count -= TaskPool::BATCH;
    tail->next = nullptr;
    shelve(c, head, TaskPool::BATCH);
}

}  // namespace

void* TaskPool::allocate(std::size_t bytes) {
    if (bytes > MAX_BLOCK) return ::operator new(bytes);
    const std::size_t c = classOf(bytes);
    ThreadCache& tc = cache;
    if (!tc.ended) {
        FreeList& list = tc.lists[c];
        if (!list.head) refill(tc, c);
        if (Block* block = list.head) {
            list.head = block->next;
            --list.count;
            // The rest of the block stays poisoned: an overrun into it is caught.
            ASAN_UNPOISON_MEMORY_REGION(block, bytes);
            ASAN_POISON_MEMORY_REGION(reinterpret_cast<char*>(block) + bytes,
                                      bytes < sizeof(Block) ? sizeof(Block) - bytes : 0);
            return block;
        }
    }
    void* block = ::operator new(classBytes(c));
    ASAN_POISON_MEMORY_REGION(static_cast<char*>(block) + bytes, classBytes(c) - bytes);
    return block;
}

void TaskPool::deallocate(void* p, std::size_t bytes) noexcept {
    if (!p) return;
    if (bytes > MAX_BLOCK) {
        ::operator delete(p);
        return;
    }
    ThreadCache& tc = cache;
    if (tc.ended) {
        ::operator delete(p);
        return;
    }
    const std::size_t c = classOf(bytes);
    ASAN_UNPOISON_MEMORY_REGION(p, sizeof(Block));
    ASAN_POISON_MEMORY_REGION(static_cast<char*>(p) + sizeof(Block), classBytes(c) - sizeof(Block));
    auto* block = ::new (p) Block;
    arm(tc);
    FreeList& list = tc.lists[c];
    block->next = list.head;
    list.head = block;
    if (++list.count >= 2 * BATCH) spill(tc, c);
}

std::size_t TaskPool::depotBlocks(std::size_t bytes) {
    if (bytes > MAX_BLOCK) return 0;
    Shelf& shelf = depot()[classOf(bytes)];
    std::lock_guard lock(shelf.lock);
    return shelf.blocks.load(std::memory_order_relaxed);
}

}  // namespace gaming::client
