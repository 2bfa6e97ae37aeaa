#pragma once
// Gives the run loop its autoplay agent: `forgeland --autoplay` then installs an
// AutoplayAgent on the engine before the scene loads. Call once at start-up, before the
// run (app/EngineTypes.cpp's RegisterAllTypes does).
namespace game {

void InstallAutoplay();

}  // namespace game
