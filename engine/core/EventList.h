#pragma once
// EventList: an editor-bound event. Scene data lists listeners as (object, component type,
// operation name), resolved through the type registry; code may add listeners at run time.
// Invoke calls the scene listeners in their order, then the run-time ones.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;

struct PersistentListener {
    Ref<GameObject> target;
    std::string component;  // registered type name; a base type name finds derived ones
    std::string operation;  // an argument-less operation registered for that type
};

class EventList {
public:
    std::vector<PersistentListener> listeners;

    EventToken AddListener(std::function<void()> fn) { return runtime_.Subscribe(std::move(fn)); }
    template <class C, class M>
    EventToken AddListener(C* obj, M C::*member) { return runtime_.Subscribe(obj, member); }
    void RemoveListener(EventToken token) { runtime_.Unsubscribe(token); }
    template <class C, class M>
    void RemoveListener(C* obj, M C::*member) { runtime_.Unsubscribe(obj, member); }

    // A listener whose object is gone is skipped; one whose component or operation cannot
    // be found logs a warning.
    void Invoke() const;

    // Copies the scene listeners only (like a copied component, run-time ones stay behind).
    EventList() = default;
    EventList(const EventList& o) : listeners(o.listeners) {}
    EventList& operator=(const EventList& o) {
        listeners = o.listeners;
        return *this;
    }

private:
    Event<> runtime_;
};

}  // namespace engine
