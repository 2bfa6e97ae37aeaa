#pragma once

namespace engine {
// Registers Joystick for scene files. Call once at start-up, before loading scenes.
void RegisterInputTypes();
}  // namespace engine
