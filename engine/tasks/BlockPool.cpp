#include "engine/tasks/BlockPool.h"

#include <algorithm>

#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define FL_BLOCKPOOL_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FL_BLOCKPOOL_HEAP 1
#endif
#endif
#ifndef FL_BLOCKPOOL_HEAP
#define FL_BLOCKPOOL_HEAP 0
#endif

namespace engine::blockpool {
namespace {

constexpr std::size_t kAlign = alignof(std::max_align_t);
constexpr std::size_t kClasses = kMaxBlock / kAlign;
constexpr std::size_t kChunkBytes = 16 * 1024;

struct Free {
    Free* next;
};

std::size_t ClassOf(std::size_t size) { return (size + kAlign - 1) / kAlign - 1; }

// Every chunk ever taken from the heap, so they stay reachable.
std::vector<void*>& Chunks() {
    static auto* chunks = new std::vector<void*>;
    return *chunks;
}
std::mutex& ChunksLock() {
    static auto* lock = new std::mutex;
    return *lock;
}

struct Lists {
    Free* head[kClasses] = {};
    // Whole chunks taken ahead by KeepSpare and not yet cut into blocks, linked through
    // their first bytes: taking one costs no allocation, and cutting it waits until a block
    // of the class is wanted, so KeepSpare touches none of their pages.
    Free* ahead[kClasses] = {};
    // Blocks on the list or in chunks ahead, and blocks the thread's chunks ever held, by
    // class: their difference is what is in use (blocks let go across threads blur it).
    std::size_t held[kClasses] = {};
    std::size_t made[kClasses] = {};
};
thread_local Lists t_lists;

std::size_t BlocksPerChunk(std::size_t cls) { return kChunkBytes / ((cls + 1) * kAlign); }

unsigned char* NewChunk(std::size_t cls) {
    auto* chunk = static_cast<unsigned char*>(::operator new(kChunkBytes));
    {
        std::lock_guard hold(ChunksLock());
        Chunks().push_back(chunk);
    }
    t_lists.held[cls] += BlocksPerChunk(cls);
    t_lists.made[cls] += BlocksPerChunk(cls);
    return chunk;
}

void Refill(std::size_t cls) {
    const std::size_t stride = (cls + 1) * kAlign;
    unsigned char* chunk;
    if (Free* ahead = t_lists.ahead[cls]) {
        t_lists.ahead[cls] = ahead->next;
        chunk = reinterpret_cast<unsigned char*>(ahead);
    } else {
        chunk = NewChunk(cls);
    }
    Free*& head = t_lists.head[cls];
    for (std::size_t at = (kChunkBytes / stride) * stride; at >= stride; at -= stride) {
        auto* block = reinterpret_cast<Free*>(chunk + at - stride);
        block->next = head;
        head = block;
    }
}

}  // namespace

void* Take(std::size_t size) {
    if (FL_BLOCKPOOL_HEAP || size == 0 || size > kMaxBlock) return ::operator new(size);
    const std::size_t cls = ClassOf(size);
    Free*& head = t_lists.head[cls];
    if (!head) Refill(cls);
    Free* block = head;
    head = block->next;
    --t_lists.held[cls];
    return block;
}

void KeepSpare() {
    if (FL_BLOCKPOOL_HEAP) return;
    for (std::size_t cls = 0; cls < kClasses; ++cls) {
        if (t_lists.made[cls] == 0) continue;
        const std::size_t inUse = t_lists.made[cls] > t_lists.held[cls] ? t_lists.made[cls] - t_lists.held[cls] : 0;
        const std::size_t wanted = std::max(BlocksPerChunk(cls), inUse / 2);
        while (t_lists.held[cls] < wanted) {
            auto* chunk = reinterpret_cast<Free*>(NewChunk(cls));
            chunk->next = t_lists.ahead[cls];
            t_lists.ahead[cls] = chunk;
        }
    }
}

void Give(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (FL_BLOCKPOOL_HEAP || size == 0 || size > kMaxBlock) {
        ::operator delete(block);
        return;
    }
    const std::size_t cls = ClassOf(size);
    Free*& head = t_lists.head[cls];
    auto* f = static_cast<Free*>(block);
    f->next = head;
    head = f;
    ++t_lists.held[cls];
}

}  // namespace engine::blockpool
