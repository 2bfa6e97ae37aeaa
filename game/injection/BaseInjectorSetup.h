#pragma once
// BaseInjectorSetup: a component that makes an injector's bindings. The injection passes
// run every set-up they find on active objects before they inject anything, handing it
// their injector, so the bindings are in place for the first Inject call.
//
// A set-up runs once for the lifetime of the component unless `allowMultiInjection` is
// set; then every pass that reaches it (and every Setup call) runs BuildSetup again, and
// what that re-creates and re-binds is the subclass's business. Components injected
// earlier keep what they received.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace tessik {

class Injector;

class BaseInjectorSetup : public engine::Behaviour {
public:
    bool allowMultiInjection = false;  // editor-set
    bool injected = false;             // run state, not scene data: a copy starts un-run

    void Fields(engine::FieldVisitor& v) override { v("allowMultiInjection", allowMultiInjection); }

    // Runs BuildSetup with `injector` unless this set-up has run and may not run again. A
    // failure in BuildSetup leaves `injected` false and reaches the caller.
    void Setup(Injector& injector);
    // As above, with the engine's injector (Injector::Of): the "Setup" operation of script data.
    void Setup();

protected:
    // Binds this set-up's services in `injector`.
    virtual void BuildSetup(Injector& injector) = 0;

    // Components of class T in the loaded scenes (the World's scenes, persistent one
    // included), active or not, in scene and hierarchy order. Stored templates belong to no
    // scene and are never listed; nor are objects whose HideFlags are exactly NotEditable
    // or exactly HideAndDontSave. Each call returns a new list.
    template <class T>
    static std::vector<engine::Ref<T>> GetInstancedComponents() {
        return Collect<T>([](const engine::Component&) { return true; });
    }
    // As above, for objects named exactly `name`.
    template <class T>
    static std::vector<engine::Ref<T>> GetInstancedComponentsWithName(const std::string& name) {
        return Collect<T>([&](const engine::Component& c) { return c.gameObject().name() == name; });
    }
    // As above, for objects tagged `tag`.
    template <class T>
    static std::vector<engine::Ref<T>> GetInstancedComponentsWithTag(const std::string& tag) {
        return Collect<T>([&](const engine::Component& c) { return c.gameObject().CompareTag(tag); });
    }

private:
    // Every component of the loaded scenes that the hide flags leave visible, in order.
    static void ForEachInstancedComponent(const std::function<void(engine::Component&)>& fn);

    template <class T, class Keep>
    static std::vector<engine::Ref<T>> Collect(Keep keep) {
        std::vector<engine::Ref<T>> out;
        ForEachInstancedComponent([&](engine::Component& c) {
            if (auto* t = dynamic_cast<T*>(&c); t && keep(c)) out.emplace_back(t);
        });
        return out;
    }
};

}  // namespace tessik
