#pragma once
// The run loop's way to the autoplay agent: `forgeland --autoplay` installs it on the
// engine before the scene loads, and asks it at the end whether the run failed.
namespace engine {
class Engine;
}

namespace game {

// Makes the engine's AutoplayAgent, which from then on drives the engine's input.
void InstallAutoplay(engine::Engine& engine);
// The engine's agent got stuck (the run then exits with 1); false without an agent.
bool AutoplayFailed(engine::Engine& engine);

}  // namespace game
