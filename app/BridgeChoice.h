#pragma once
// The Java layer's backend for a run (`--bridge desktop|jvm`): the in-process simulation of
// the ad bridge, or JNI into a JVM running the Java stand-in of the bridge library. Either
// way the bridge's timers follow the engine's clock, stepped at the start of every frame, and
// its exit flow asks the player through the quit dialog.
#include <functional>
#include <memory>
#include <optional>

#include "app/Options.h"
#include "game/platform_bridge/QuitDialog.h"

namespace engine {
class Engine;
namespace java {
class JavaBackend;
}
}  // namespace engine

namespace forgeland {

struct BridgeChoice {
    std::shared_ptr<engine::java::JavaBackend> backend;
    std::function<void(double realTimeSeconds)> step;
    game::bridge::ExitPrompt exitPrompt;
};

// Empty, with the reason logged as an error, when the chosen backend cannot start (no JVM,
// or a build without a JDK).
std::optional<BridgeChoice> MakeBridge(const Options& options, engine::Engine& engine);

}  // namespace forgeland
