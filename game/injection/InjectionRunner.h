#pragma once
// InjectionRunner: runs the whole-scene injection pass of the engine's injector
// (Injector::Of) for its own scene at creation, so the scene's set-ups bind their services
// and every Inject in the scene receives them before any Start. Put one in each scene, on
// an active object.
#include "engine/core/Behaviour.h"

namespace tessik {

class InjectionRunner : public engine::Behaviour {
public:
    void Awake() override { Run(); }

private:
    void Run();
};

}  // namespace tessik
