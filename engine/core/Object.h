#pragma once
// Base of everything the scene owns (objects and components). An object's life token is
// shared with every Ref to it, so a Ref reads absent once the object is gone.
#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/tasks/LifeToken.h"

namespace engine {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<LifeToken>& Token() const { return token_; }
    // True once Destroy was called on it or above it (it still exists until the frame's end).
    bool IsDestroying() const { return destroying_; }
    uint64_t InstanceId() const { return id_; }
    // How many objects have been freed in this process so far. While it stays the same,
    // every Ref that was alive is still alive: a loop over many may skip their checks.
    static uint64_t FreedCount() { return freed_.load(std::memory_order_relaxed); }
    // Tops up the free list of life tokens to half of those in use (half a block at least):
    // called after a level's copy is made, so objects made in play take their tokens
    // without an allocation.
    static void KeepSpareTokens();

protected:
    friend class Scene;
    friend class World;
    bool destroying_ = false;

private:
    static std::atomic<uint64_t> freed_;
    std::shared_ptr<LifeToken> token_;
    uint64_t id_;
};

}  // namespace engine
