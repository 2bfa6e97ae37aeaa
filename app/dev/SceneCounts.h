#pragma once
// What the frame panel counts in the loaded scenes.
#include <cstddef>

namespace engine {
class World;
}

namespace forgeland::dev {

struct SceneCounts {
    size_t objects = 0;
    size_t activeObjects = 0;  // active in the hierarchy
    size_t behaviours = 0;
    size_t enabledBehaviours = 0;  // enabled, on an active object: these run
};

SceneCounts CountScene(engine::World& world);

}  // namespace forgeland::dev
