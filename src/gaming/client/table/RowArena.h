#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

namespace gaming::client {

// Room for the rows of one listing, keys and cells, handed out in order from
// slabs of a few dozen kilobytes: a listing of a hundred thousand rows makes
// as many keys and cell blocks, and one allocation from the heap for each
// pops a block of the listing before last off the allocator's free lists,
// one memory wait per block once the listings outgrow the cache. Filling
// slabs one after the other writes a listing's rows in order instead, each
// row's key next to its cells.
//
// What the arena hands out may outlive it, move to other threads and be
// dropped in any order: keys are shared pointers like any other (make() is
// allocate_shared), cell blocks are released with release(). A slab goes
// back to the heap once the arena has moved past it and the last block
// handed out of it is gone. One arena is used by one thread at a time.
class RowArena {
    struct Slab;

public:
    // Hands the key blocks out of the slab it was made for; a block that
    // does not fit there (never one of make()'s) comes from the heap.
    template <class T>
    class Allocator {
    public:
        using value_type = T;

        explicit Allocator(Slab* slab) : slab(slab) {}
        template <class U>
        Allocator(const Allocator<U>& other) : slab(other.slab) {}

        T* allocate(size_t n) {
            if (void* block = slab->take(n * sizeof(T), alignof(T))) return static_cast<T*>(block);
            return std::allocator<T>().allocate(n);
        }
        void deallocate(T* block, size_t n) {
            if (!slab->holds(block)) return std::allocator<T>().deallocate(block, n);
            slab->release();
        }

        template <class U>
        bool operator==(const Allocator<U>& other) const {
            return slab == other.slab;
        }

    private:
        template <class U>
        friend class Allocator;
        Slab* slab;
    };

    // A block of take(): where it starts, and how far that is from the start
    // of its slab, which release() needs. An offset of zero is no block.
    struct Block {
        char* bytes = nullptr;
        uint32_t offset = 0;
    };

    // The most take() hands out of a slab; larger blocks are the caller's to
    // take from the heap.
    static constexpr size_t MAX_BLOCK = 4096;

    RowArena() = default;
    RowArena(const RowArena&) = delete;
    RowArena& operator=(const RowArena&) = delete;
    ~RowArena() { leave(); }

    // A new T(args...) in the arena, as a shared pointer.
    template <class T, class... Args>
    std::shared_ptr<T> make(Args&&... args) {
        // The object, the shared pointer's counts and its copy of the
        // allocator, with room to spare.
        constexpr size_t NEEDED = sizeof(T) + 64;
        static_assert(NEEDED <= MAX_BLOCK);
        if (!current || current->room() < NEEDED) next();
        return std::allocate_shared<T>(Allocator<T>(current), std::forward<Args>(args)...);
    }

    // `size` bytes aligned to `alignment` (at most that of max_align_t), to be
    // given back with release(); `size` must be at most MAX_BLOCK.
    Block take(size_t size, size_t alignment) {
        if (!current || current->room() < size + alignment) next();
        char* bytes = static_cast<char*>(current->take(size, alignment));
        return {bytes, static_cast<uint32_t>(bytes - reinterpret_cast<char*>(current))};
    }

    // Gives back a block of take(), from any thread.
    static void release(const Block& block) {
        reinterpret_cast<Slab*>(block.bytes - block.offset)->release();
    }

private:
    static constexpr size_t SLAB_BYTES = 32 * 1024;

    struct Slab {
        // The arena's hold on the slab and one per block handed out.
        std::atomic<size_t> count{1};
        size_t used = 0;
        alignas(std::max_align_t) char bytes[SLAB_BYTES - 2 * sizeof(size_t)];

        static Slab* create() { return new Slab; }

        size_t room() const { return sizeof(bytes) - used; }
        bool holds(const void* block) const {
            const auto address = reinterpret_cast<uintptr_t>(block);
            const auto begin = reinterpret_cast<uintptr_t>(bytes);
            return address >= begin && address < begin + sizeof(bytes);
        }
        void* take(size_t size, size_t alignment) {
            const size_t start = (used + alignment - 1) / alignment * alignment;
            if (start > sizeof(bytes) || sizeof(bytes) - start < size) return nullptr;
            used = start + size;
            count.fetch_add(1, std::memory_order_relaxed);
            // The next blocks' lines, asked for while this one is written:
            // a slab comes from memory the cache no longer holds, and a
            // block written there waits for each of its lines otherwise.
            for (size_t ahead = 2 * size; ahead < 4 * size; ahead += 64) {
                if (used + ahead < sizeof(bytes)) __builtin_prefetch(bytes + used + ahead, 1);
            }
            return bytes + start;
        }
        void release() {
            if (count.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
        }
    };

    void next() {
        Slab* slab = Slab::create();
        leave();
        current = slab;
    }
    void leave() {
        if (current) current->release();
    }

    Slab* current = nullptr;
};

}  // namespace gaming::client
