#pragma once
// How far this engine's run has got: the levels completed since the engine started.
// The game loop counts them; `forgeland --levels N` stops on the count and the state dump
// shows it. Kept in the engine, so every engine (a run, a test, a benchmark run) counts
// from 0.
namespace engine {
class Engine;
}

namespace game {

// Levels completed with this engine; 0 before the first.
int LevelsCompleted(engine::Engine& engine);
// One more level completed.
void CountCompletedLevel(engine::Engine& engine);

}  // namespace game
