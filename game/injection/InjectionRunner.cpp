#include "game/injection/InjectionRunner.h"

#include "engine/core/GameObject.h"
#include "game/injection/Injector.h"

namespace tessik {

// Awake runs only for objects of a loaded scene, so the scene is there.
void InjectionRunner::Run() { Injector::InjectAll(*gameObject().scene()); }

}  // namespace tessik
