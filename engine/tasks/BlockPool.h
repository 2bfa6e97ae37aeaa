#pragma once
// BlockPool: memory for the small things play makes and lets go of all the time (scene
// objects, components, coroutine frames), from free lists by size class rather than from
// the heap, so a steady frame that copies an item or starts a coroutine asks the heap for
// nothing once the lists hold enough. Each thread keeps its own lists and takes from them
// without a lock; a block let go on another thread joins that thread's lists. Chunks are
// kept for the whole process (a global list holds them, so leak checks see them as held).
//
// In an AddressSanitizer build every block comes straight from the heap, so a use after
// free is still reported where it happens.
#include <cstddef>

namespace engine::blockpool {

// [Limits: larger blocks come from the heap]
inline constexpr std::size_t kMaxBlock = 512;

// A block of at least `size` bytes, aligned for any standard type.
void* Take(std::size_t size);
// `size` must be the size Take was asked for.
void Give(void* block, std::size_t size) noexcept;
// Tops up the free list of every size class this thread has used to half of what is in
// use (and at least half a chunk): called after a level's copy is made, where an allocation
// costs nothing that shows, so that what play makes next (items, their components,
// coroutines) finds its blocks waiting.
void KeepSpare();

// A standard allocator over the pool, for the small lists play grows and drops all the time
// (an object's components and children).
template <class T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (alignof(T) > alignof(std::max_align_t)) return static_cast<T*>(::operator new(n * sizeof(T)));
        return static_cast<T*>(Take(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (alignof(T) > alignof(std::max_align_t)) ::operator delete(p);
        else Give(p, n * sizeof(T));
    }
    template <class U>
    bool operator==(const Allocator<U>&) const noexcept { return true; }
};

}  // namespace engine::blockpool
