#pragma once
// The alive flag that scheduled work checks before it resumes: an owner (a scene object, a
// service) holds one, and whatever runs on its behalf keeps a shared copy. Owners clear it
// when they go, so a coroutine or callback of a destroyed owner never runs again.
#include <atomic>
#include <concepts>
#include <memory>

namespace engine {

struct LifeToken {
    std::atomic<bool> alive{true};
};

// Anything that hands out its life token: scene objects, through Object::Token().
template <class T>
concept HasLifeToken = requires(const T& owner) {
    { owner.Token() } -> std::convertible_to<const std::shared_ptr<LifeToken>&>;
};

}  // namespace engine
