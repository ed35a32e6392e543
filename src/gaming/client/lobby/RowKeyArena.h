#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>

namespace gaming::client {

// Room for the row keys of one listing, handed out in order from slabs of
// a few dozen kilobytes: a listing of a hundred thousand rows makes as many
// keys, and one allocation from the heap per key pops a block of the listing
// before last off the allocator's free lists, one memory wait per row once
// the listings outgrow the cache. Filling slabs one after the other writes
// the keys in order instead.
//
// The keys are shared pointers like any other (make() is allocate_shared):
// they may outlive the arena, move to other threads and be dropped in any
// order. A slab goes back to the heap once the arena has moved past it and
// its last key is gone. One arena is used by one thread at a time.
class RowKeyArena {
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

    RowKeyArena() = default;
    RowKeyArena(const RowKeyArena&) = delete;
    RowKeyArena& operator=(const RowKeyArena&) = delete;
    ~RowKeyArena() {
        if (current) current->release();
    }

    // A new T(args...) in the arena, as a shared pointer.
    template <class T, class... Args>
    std::shared_ptr<T> make(Args&&... args) {
        // The object, the shared pointer's counts and its copy of the
        // allocator, with room to spare.
        constexpr size_t NEEDED = sizeof(T) + 64;
        static_assert(NEEDED <= SLAB_BYTES / 4);
        if (!current || current->room() < NEEDED) {
            Slab* next = Slab::create();
            if (current) current->release();
            current = next;
        }
        return std::allocate_shared<T>(Allocator<T>(current), std::forward<Args>(args)...);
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
            // a slab comes from memory the cache no longer holds, and a key
            // written there waits for each of its lines otherwise.
            for (size_t ahead = 2 * size; ahead < 4 * size; ahead += 64) {
                if (used + ahead < sizeof(bytes)) __builtin_prefetch(bytes + used + ahead, 1);
            }
            return bytes + start;
        }
        void release() {
            if (count.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
        }
    };

    Slab* current = nullptr;
};

}  // namespace gaming::client
