#pragma once
// Component: a piece of behaviour or data attached to a GameObject. Behaviour adds the
// enabled flag and the lifecycle hooks; plain components (Transform) have neither.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Fields.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;

    // The editor-set fields; see Fields.h.
    virtual void Fields(FieldVisitor&) {}
    // Run-time state a component adds to the state dump (counts and the like).
    virtual void DumpState(nlohmann::ordered_json&) const {}

    // Registered type name (from the type registry), or the C++ name when unregistered.
    const std::string& TypeName() const;

    virtual bool IsBehaviour() const { return false; }

    template <class T> T* GetComponent() const;

private:
    friend class GameObject;
    friend class Scene;
    friend class World;
    friend class Transform;
    GameObject* gameObject_ = nullptr;
};

}  // namespace engine
