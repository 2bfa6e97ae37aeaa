/*
 * Passes its own object to the injector when it awakes.
 */
#include "game/injection/AutoInjectTarget.h"

#include "game/injection/Injector.h"

namespace tessik {

void AutoInjectTarget::Awake() { Injector::InjectToSceneObject(gameObject(), async); }

}  // namespace tessik
