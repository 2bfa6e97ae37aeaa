#include "app/App.h"

#include <cstdio>

#include "engine/core/World.h"
#include "engine/time/Engine.h"

namespace forgeland {
int RunApp(int, char**) {
    engine::Engine engine;
    engine.world().CreateScene("Empty");
    engine.RunFrames(60);
    return 0;
}
}  // namespace forgeland
