// BlockPool: blocks of every size class are aligned, do not overlap while held, and come
// back for reuse once given back, also from another thread.
#include "engine/tasks/BlockPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

namespace blockpool = engine::blockpool;

TEST(BlockPool, HeldBlocksAreAlignedAndApartAndGivenBackOnesAreTakenAgain) {
    struct Held {
        unsigned char* at;
        size_t size;
    };
    std::vector<Held> held;
    for (size_t size = 1; size <= blockpool::kMaxBlock + 64; size += 7) {
        for (int copy = 0; copy < 3; ++copy) {
            auto* p = static_cast<unsigned char*>(blockpool::Take(size));
            ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u) << size;
            std::memset(p, static_cast<int>(held.size() & 0xff), size);
            held.push_back({p, size});
        }
    }
    // Each block still holds its own pattern: none was handed out twice or overlaps another.
    for (size_t i = 0; i < held.size(); ++i)
        for (size_t k = 0; k < held[i].size; ++k)
            ASSERT_EQ(held[i].at[k], static_cast<unsigned char>(i & 0xff)) << "block " << i << ", size " << held[i].size;

    // A block given back, even by another thread, is reused by that thread's next take of
    // its size (except in sanitizer builds, where blocks come from the heap).
    void* block = blockpool::Take(96);
    std::thread([block] {
        blockpool::Give(block, 96);
        void* again = blockpool::Take(96);
#if !defined(__SANITIZE_ADDRESS__)
        EXPECT_EQ(again, block);
#endif
        blockpool::Give(again, 96);
    }).join();
    for (const Held& h : held) blockpool::Give(h.at, h.size);
}

}  // namespace
