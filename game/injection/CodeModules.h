#pragma once
// The names of the game's code modules, as written in the type registry's `module` column
// (game/registry.cpp). The injector only looks for injectable classes in the modules it is
// told about, so a type registered under a misspelt module is silently never injected.
//
// - FirstPass: the framework code the game is built on (injection, player data, leveling).
// - Game: the game's own classes; the injectable ones (IntroScript, GameLoop, ...) live here.
// - FrameworkUi: a user-interface framework module; the game registers nothing there yet.
//
// "Load order" of the modules is the order in which their types first appear in the
// registry: the registry lists every first-pass type before any game type.
namespace tessik::modules {
inline constexpr const char* FirstPass = "Forgeland.FirstPass";
inline constexpr const char* Game = "Forgeland.Game";
inline constexpr const char* FrameworkUi = "Framework.UI";
}  // namespace tessik::modules
