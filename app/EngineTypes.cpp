/*
 * Registers Transform directly and the other component types through one function per subsystem,
 * with the game's own last because they build on the engine's.
 */
#include "app/EngineTypes.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/audio/AudioSource.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/input/InputTypes.h"
#include "engine/tween/TweenTypes.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiTypes.h"
#include "game/registry.h"

namespace forgeland {

void RegisterAllTypes() {
    static bool done = false;
    if (done) return;
    // Set before the registrations run, so a repeated call, even one made from inside them,
    // returns without registering anything twice.
    done = true;
    // Engine types first: game types name them as bases.
    engine::TypeRegistry::Global().Register<engine::Transform>("Transform", "Engine");
    engine::RegisterPhysicsTypes();
    engine::RegisterInputTypes();
    engine::RegisterRenderTypes();
    engine::RegisterUiTypes();
    engine::RegisterAudioTypes();
    engine::RegisterNavigationTypes();
    engine::RegisterTweenTypes();
    engine::RegisterAnimationTypes();
    game::RegisterGameTypes();
}

}  // namespace forgeland
