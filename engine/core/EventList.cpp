/*
 * Calls the scene listeners by looking up component type and operation by name on each call, then
 * raises the run-time event.
 */
#include "engine/core/EventList.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/log/Log.h"

namespace engine {

void EventList::Invoke() const {
    // Iterates a copy, so an operation that edits the list cannot invalidate the loop.
    auto snapshot = listeners;
    for (auto& l : snapshot) {
        GameObject* target = l.target.Get();
        if (!target) continue;
        const ComponentType* type = TypeRegistry::Global().FindByName(l.component);
        const std::function<void(Component&)>* op = type ? type->FindOperation(l.operation) : nullptr;
        Component* found = nullptr;
        // Only the first matching component in attach order is called.
        if (type)
            for (auto& c : target->components())
                if (type->isInstance(*c)) { found = c.get(); break; }
        if (!type || !op || !found) {
            Log::Warning("Event listener not found: " + target->Path() + " " + l.component + "." + l.operation);
            continue;
        }
        (*op)(*found);
    }
    runtime_.Raise();
}

}  // namespace engine
