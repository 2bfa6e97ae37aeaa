/*
 * On Awake, hands its own object to the current engine's injector, passing async along.
 */
#include "game/injection/AutoInjectTarget.h"

#include "engine/loop/Engine.h"
#include "game/injection/Injector.h"

namespace tessik {

void AutoInjectTarget::Awake() { Injector::Of(engine::Engine::Current()).InjectToSceneObject(gameObject(), async); }

}  // namespace tessik
