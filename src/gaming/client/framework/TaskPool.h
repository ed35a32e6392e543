#pragma once

#include <chrono>
#include <cstddef>
#include <new>

namespace gaming::client {

// Storage for tasks, which are nearly always made on one thread and destroyed
// on another: a worker makes a task, the UI thread (or an executor's thread)
// runs it and drops it. Through the general allocator each such free lands in
// the maker's arena and takes that arena's lock while the maker allocates from
// it, and a burst of tasks faults in fresh pages.
//
// The pool keeps freed blocks of a few sizes (multiples of 64 bytes up to
// MAX_BLOCK) and hands them to whichever thread makes the next task. Each
// thread caches a few blocks of its own, without a lock; whole batches move
// between the threads' caches through a shared depot, one lock per batch. So
// once a thread's traffic has warmed the pool, making and dropping a task
// allocates nothing. A block larger than MAX_BLOCK, and one the full depot has
// no room for, goes back to the general allocator, and so does the room a
// burst took once it has lain unused for a while. A thread's cache returns to
// the depot when the thread ends.
class TaskPool {
public:
    static constexpr std::size_t BLOCK_STEP = 64;
    static constexpr std::size_t CLASSES = 4;
    static constexpr std::size_t MAX_BLOCK = BLOCK_STEP * CLASSES;
    // Blocks that move between a thread's cache and the depot at once.
    static constexpr std::size_t BATCH = 32;
    // The depot holds at most DEPOT_BYTES of each size; of those, blocks
    // beyond KEPT_BYTES that lay unused for a whole IDLE_PERIOD go back to
    // the general allocator with the next batch that moves.
    static constexpr std::size_t DEPOT_BYTES = std::size_t{8} << 20;
    static constexpr std::size_t KEPT_BYTES = std::size_t{512} << 10;
    static constexpr std::chrono::milliseconds IDLE_PERIOD{1000};

    // Memory for `bytes`, aligned as the general allocator aligns; never null
    // (throws std::bad_alloc as operator new does).
    static void* allocate(std::size_t bytes);
    // Gives back a block from allocate() with the same `bytes`, from any thread.
    static void deallocate(void* block, std::size_t bytes) noexcept;

    // Blocks of the size that serves `bytes` held in the depot now (not in
    // threads' caches); 0 above MAX_BLOCK.
    static std::size_t depotBlocks(std::size_t bytes);
};

// An allocator over the pool, for std::allocate_shared. Types aligned beyond
// what the general allocator gives bypass the pool.
template <class T>
class TaskAllocator {
public:
    using value_type = T;

    TaskAllocator() noexcept = default;
    template <class U>
    TaskAllocator(const TaskAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
            return static_cast<T*>(::operator new (n * sizeof(T), std::align_val_t{alignof(T)}));
        } else {
            return static_cast<T*>(TaskPool::allocate(n * sizeof(T)));
        }
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
            ::operator delete (p, n * sizeof(T), std::align_val_t{alignof(T)});
        } else {
            TaskPool::deallocate(p, n * sizeof(T));
        }
    }

    template <class U>
    bool operator==(const TaskAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace gaming::client
