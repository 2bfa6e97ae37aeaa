/*
 * Runs a set-up's bindings and walks the loaded scenes for the typed component searches declared
 * in the header.
 */
#include "game/injection/BaseInjectorSetup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/loop/Engine.h"
#include "game/injection/HideFlags.h"
#include "game/injection/Injector.h"

namespace tessik {

void BaseInjectorSetup::Setup(Injector& injector) {
    if (injected && !allowMultiInjection) return;
    BuildSetup(injector);
    injected = true;
}

void BaseInjectorSetup::Setup() { Setup(Injector::Of(engine::Engine::Current())); }

namespace {
void Walk(engine::GameObject& object, const std::function<void(engine::Component&)>& fn) {
    const int flags = HideFlags::Of(object);
    // Compares whole values, not bits: 8 or 61 hides the object's components, while 9 (NotEditable
    // with HideInHierarchy) does not. Children are walked either way, so a hidden parent doesn't
    // hide them.
    if (flags != HideFlags::NotEditable && flags != HideFlags::HideAndDontSave)
        for (auto& c : object.components()) fn(*c);
    for (auto& child : object.children()) Walk(*child, fn);
}
}  // namespace

void BaseInjectorSetup::ForEachInstancedComponent(const std::function<void(engine::Component&)>& fn) {
    for (auto& scene : engine::World::Current().scenes())
        for (auto& root : scene->roots()) Walk(*root, fn);
}

}  // namespace tessik
