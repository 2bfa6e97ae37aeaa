#pragma once
// AutoInjectTarget: injects the components of its own object (not its children) at
// creation, with the engine's injector (Injector::Of). This is how components inside a
// level template get their services while the template is instantiated: the whole-scene
// pass ran long before the level existed.
//
// Keep `async` false for components that use their services right after creation: with
// it set, the Inject calls run later on worker threads, without a completion notice.
#include "engine/core/Behaviour.h"

namespace tessik {

class AutoInjectTarget : public engine::Behaviour {
public:
    bool async = false;  // editor-set

    void Fields(engine::FieldVisitor& v) override { v("async", async); }
    void Awake() override;
};

}  // namespace tessik
