/*
 * Registers the component types of the engine's core and of its modules by running one
 * registration function after another, behind a flag that makes repeat calls return at once.
 */
#include "engine/EngineTypes.h"

#include "engine/animation/AnimationTypes.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/InputTypes.h"
#include "engine/model/ModelTypes.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/tween/TweenTypes.h"
#include "engine/ui/UiTypes.h"

namespace engine {

void RegisterEngineTypes() {
    static bool done = false;
    if (done) return;
    // Set before the registrations run, so a call nested in one of them returns at once.
    done = true;
    TypeRegistry::Global().Register<Transform>("Transform", "Engine");
    RegisterPhysicsTypes();
    RegisterInputTypes();
    RegisterRenderTypes();
    RegisterModelTypes();
    RegisterUiTypes();
    RegisterAudioTypes();
    RegisterNavigationTypes();
    RegisterTweenTypes();
    RegisterAnimationTypes();
}

}  // namespace engine
