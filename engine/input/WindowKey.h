#pragma once
// The keys a window reports, reduced to the few the game reads. Other is any key the game
// does not read: it still counts as "a key" (a press continues a paused game).
namespace engine {

enum class WindowKey { Space, C, E, Back, W, A, S, D, Up, Down, Left, Right, Other };

}  // namespace engine
