#pragma once
// The run loop's way to the autoplay agent: `forgeland --autoplay` installs it on the
// engine before the scene loads, and asks it at the end whether the run failed.
#include <cstdint>

namespace engine {
class Engine;
}

namespace game {

struct BotProfile;

// Makes the engine's AutoplayAgent, which from then on drives the engine's input.
void InstallAutoplay(engine::Engine& engine);
// The same, playing as `profile` with the chances of `seed` (`--profile`, `--seed`).
void InstallAutoplay(engine::Engine& engine, const BotProfile& profile, uint64_t seed);
// The engine's agent got stuck (the run then exits with 1); false without an agent.
bool AutoplayFailed(engine::Engine& engine);

}  // namespace game
