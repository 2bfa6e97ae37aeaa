/*
 * Registers TweenAnimation globally and binds its three operations as member pointers; the quoted
 * names are separate strings, so renaming a method leaves them unchanged.
 */
#include "engine/tween/TweenTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/tween/TweenAnimation.h"

namespace engine {

void RegisterTweenTypes() {
    TypeRegistry::Global()
        .Register<TweenAnimation>("TweenAnimation", "Engine")
        .Operation("Restart", &TweenAnimation::Restart)
        .Operation("Pause", &TweenAnimation::Pause)
        .Operation("Play", &TweenAnimation::Play);
}

}  // namespace engine
