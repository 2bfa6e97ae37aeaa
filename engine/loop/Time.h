#pragma once
// Frame time as components read it. Scaled values follow the time scale; unscaled and real
// ones do not. Inside FixedUpdate, deltaTime is the fixed step.
namespace engine::Time {

float deltaTime();
float unscaledDeltaTime();
float fixedDeltaTime();          // 0.02 s
float time();                    // game time since start (scaled)
float unscaledTime();
double realtimeSinceStartup();   // the Clock
float timeSinceLevelLoad();      // game time since the scene was loaded
float timeScale();
void SetTimeScale(float scale);  // [Limits: scale >= 0]
float maximumDeltaTime();        // cap on one frame's length
long frameCount();

}  // namespace engine::Time
