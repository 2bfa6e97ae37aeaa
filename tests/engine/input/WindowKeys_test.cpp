// The window's keys as the input reads them: each key the game reads reaches the input as
// its own key, and a key the game ignores reaches it as none.
#include "engine/input/WindowKeys.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

namespace {

using engine::Key;
using engine::WindowKey;

struct Case {
    WindowKey window;
    std::optional<Key> key;
};

// Every window key, in the enum's order.
const Case kCases[] = {
    {WindowKey::Space, Key::Space},    {WindowKey::C, Key::C},
    {WindowKey::E, Key::E},            {WindowKey::Back, Key::Escape},
    {WindowKey::W, Key::W},            {WindowKey::A, Key::A},
    {WindowKey::S, Key::S},            {WindowKey::D, Key::D},
    {WindowKey::Up, Key::UpArrow},     {WindowKey::Down, Key::DownArrow},
    {WindowKey::Left, Key::LeftArrow}, {WindowKey::Right, Key::RightArrow},
    {WindowKey::Enter, std::nullopt},  {WindowKey::Other, std::nullopt},
};

TEST(WindowKeysTest, EachWindowKeyReachesTheInputAsItsOwnKey) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(static_cast<int>(c.window));
        EXPECT_EQ(engine::KeyForWindowKey(c.window), c.key);
    }
}

TEST(WindowKeysTest, EveryInputKeyHasExactlyOneWindowKey) {
    // The table lists every window key: Other is the last of the enum.
    ASSERT_EQ(std::size(kCases), static_cast<size_t>(WindowKey::Other) + 1);
    std::multiset<Key> reached;
    for (int i = 0; i <= static_cast<int>(WindowKey::Other); ++i)
        if (auto key = engine::KeyForWindowKey(static_cast<WindowKey>(i))) reached.insert(*key);
    for (size_t k = 0; k < engine::kKeyCount; ++k)
        EXPECT_EQ(reached.count(static_cast<Key>(k)), 1u) << engine::KeyName(static_cast<Key>(k));
}

}  // namespace
