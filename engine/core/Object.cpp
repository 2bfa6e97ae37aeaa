#include "engine/core/Object.h"

namespace engine {
namespace {
std::atomic<uint64_t> g_nextId{1};
}
std::atomic<uint64_t> Object::freed_{0};
Object::Object() : token_(std::make_shared<LifeToken>()), id_(g_nextId.fetch_add(1)) {}
Object::~Object() {
    token_->alive.store(false);
    freed_.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace engine
