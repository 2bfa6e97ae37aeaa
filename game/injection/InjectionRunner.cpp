#include "game/injection/InjectionRunner.h"

#include "engine/core/GameObject.h"
#include "engine/loop/Engine.h"
#include "game/injection/Injector.h"

namespace tessik {

// Awake runs only for objects of a loaded scene, so the scene is there.
void InjectionRunner::Run() { Injector::Of(engine::Engine::Current()).InjectAll(*gameObject().scene()); }

}  // namespace tessik
