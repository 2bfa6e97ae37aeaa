#pragma once
// The keys a window reports, reduced to the few the game and the window read. Enter is the
// window's own (it answers a dialog); the game never sees it. Other is any key nobody reads:
// it still counts as "a key" (a press continues a paused game).
namespace engine {

enum class WindowKey { Space, C, E, Back, W, A, S, D, Up, Down, Left, Right, Enter, Other };

}  // namespace engine
