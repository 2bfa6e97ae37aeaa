#include "engine/core/Object.h"

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

namespace engine {
namespace {
std::atomic<uint64_t> g_nextId{1};

// Life tokens (with their shared counts) come from a free list: every object and component
// has one, and things made during play would otherwise cost an allocation each for it.
// Tokens may be let go on any thread, hence the lock. The slots are never given back.
class TokenPool;
std::mutex& PoolsLock() {
    static auto* lock = new std::mutex;
    return *lock;
}
std::vector<TokenPool*>& Pools() {  // every pool made, for KeepSpareTokens
    static auto* pools = new std::vector<TokenPool*>;
    return *pools;
}

class TokenPool {
public:
    TokenPool() {
        std::lock_guard lock(PoolsLock());
        Pools().push_back(this);
    }
    void* Take(size_t size) {
        std::lock_guard lock(mutex_);
        if (!free_) Grow(size);
        Slot* s = free_;
        free_ = s->next;
        --held_;
        return s;
    }
    // Free slots for half of those in use, and half a block at least, in blocks taken
    // ahead: cut into slots only when wanted, so this touches none of their pages.
    void KeepSpare() {
        std::lock_guard lock(mutex_);
        if (!size_) return;
        const size_t inUse = made_ > held_ ? made_ - held_ : 0;
        while (held_ < std::max(kSlotsPerBlock / 2, inUse / 2)) {
            auto* block = static_cast<Slot*>(::operator new(Stride(size_) * kSlotsPerBlock));
            block->next = ahead_;
            ahead_ = block;
            held_ += kSlotsPerBlock;
            made_ += kSlotsPerBlock;
        }
    }
    void Give(void* p) {
        std::lock_guard lock(mutex_);
        Push(p);
    }

private:
    struct Slot {
        Slot* next;
    };
    static constexpr size_t kSlotsPerBlock = 256;
    static size_t Stride(size_t size) {
        return (std::max(size, sizeof(Slot)) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) *
               alignof(std::max_align_t);
    }
    void Grow(size_t size) {
        const size_t stride = Stride(size);
        unsigned char* block;
        if (ahead_) {
            block = reinterpret_cast<unsigned char*>(ahead_);
            ahead_ = ahead_->next;
            held_ -= kSlotsPerBlock;  // counted again as its slots are pushed
        } else {
            block = static_cast<unsigned char*>(::operator new(stride * kSlotsPerBlock));
            made_ += kSlotsPerBlock;
        }
        for (size_t i = kSlotsPerBlock; i-- > 0;) Push(block + i * stride);
        size_ = size;
    }
    void Push(void* p) {  // under the lock
        auto* s = static_cast<Slot*>(p);
        s->next = free_;
        free_ = s;
        ++held_;
    }
    std::mutex mutex_;
    Slot* free_ = nullptr;
    Slot* ahead_ = nullptr;  // blocks taken ahead by KeepSpare, not yet cut into slots
    size_t held_ = 0;  // slots on the free list and in blocks ahead
    size_t made_ = 0;  // slots ever made
    size_t size_ = 0;  // the block size asked for, once known
};

// allocate_shared asks for one block of its own type: a token with its counts.
template <class T>
struct TokenAllocator {
    using value_type = T;
    TokenAllocator() = default;
    template <class U>
    TokenAllocator(const TokenAllocator<U>&) {}
    T* allocate(size_t n) {
        if (n != 1 || alignof(T) > alignof(std::max_align_t)) return static_cast<T*>(::operator new(n * sizeof(T)));
        static_assert(sizeof(T) <= 64, "a token's block is small");
        return static_cast<T*>(Pool().Take(sizeof(T)));
    }
    void deallocate(T* p, size_t n) {
        if (n != 1 || alignof(T) > alignof(std::max_align_t)) ::operator delete(p);
        else Pool().Give(p);
    }
    // One pool per block type, so every slot of a pool has one size. Never destroyed:
    // tokens can outlive every static.
    static TokenPool& Pool() {
        static TokenPool* pool = new TokenPool;
        return *pool;
    }
    template <class U>
    bool operator==(const TokenAllocator<U>&) const { return true; }
};

}  // namespace
std::atomic<uint64_t> Object::freed_{0};

void Object::KeepSpareTokens() {
    std::vector<TokenPool*> pools;
    {
        std::lock_guard lock(PoolsLock());
        pools = Pools();
    }
    for (TokenPool* pool : pools) pool->KeepSpare();
}
Object::Object()
    : token_(std::allocate_shared<LifeToken>(TokenAllocator<LifeToken>{})), id_(g_nextId.fetch_add(1)) {}
Object::~Object() {
    token_->alive.store(false);
    freed_.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace engine
