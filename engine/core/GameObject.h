#pragma once
// GameObject: a named node of the scene with a tag, an own active flag, a Transform (always
// its first component) and an ordered list of components. It owns its components and its
// child objects; the scene owns its roots. Objects outside any scene (templates) never run
// hooks.
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class Scene;
class GameObject;

// An object's components and children, and a scene's roots: small lists made and dropped
// with every item, so from the block pool.
using ComponentList = std::vector<std::unique_ptr<Component>, blockpool::Allocator<std::unique_ptr<Component>>>;
using ObjectList = std::vector<std::unique_ptr<GameObject>, blockpool::Allocator<std::unique_ptr<GameObject>>>;

class GameObject : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    // With room for `componentSlots` components (its Transform counted), so a copy whose
    // size is known fills its list without growing it.
    GameObject(std::string name, size_t componentSlots);
    ~GameObject() override;
    // Made and freed all through play (items, effects): from the block pool, not the heap.
    static void* operator new(std::size_t size) { return blockpool::Take(size); }
    static void operator delete(void* p, std::size_t size) noexcept { blockpool::Give(p, size); }
    static void* operator new(std::size_t size, std::align_val_t a) { return ::operator new(size, a); }
    static void operator delete(void* p, std::size_t, std::align_val_t a) noexcept { ::operator delete(p, a); }

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() const { return *transform_; }
    Scene* scene() const { return scene_; }
    // "Root/Child/Grandchild", for error messages and the state dump.
    std::string Path() const;

    // Adds a component; in a scene and active, its creation hooks run at once.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        TypeRegistry::Global().EnsureFactory<T>();
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        AddComponent(std::move(owned));
        return ref;
    }
    Component& AddComponent(std::unique_ptr<Component> component);

    // First component that is a T (exact class or derived), or null.
    template <class T> T* GetComponent() const;
    // First component whose exact class is T, or null.
    template <class T> T* GetComponentExact() const;
    template <class T> std::vector<T*> GetComponents() const;
    // Depth-first over this object and its descendants.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object, then its parents.
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;

    const ComponentList& components() const { return components_; }
    // Building blocks for loaders and copies: add without running any hook. The caller
    // brings the hierarchy into a scene afterwards.
    void AttachDetached(std::unique_ptr<Component> component);
    void AdoptDetached(std::unique_ptr<GameObject> child);
    void ReserveChildren(size_t n) { children_.reserve(n); }
    static void RefreshActive(GameObject& o);
    static void SetSceneRecursive(GameObject& o, Scene* scene);
    // After a move: new scene for the subtree, active flags recomputed, hooks brought in line.
    // `fresh`: the hierarchy is new to the world (not moved within it).
    static void Reattach(GameObject& o, Scene* scene, bool fresh = false);
    // Entered a loaded scene but not yet the world's behaviour lists.
    bool listPending() const { return listPending_; }
    const ObjectList& children() const { return children_; }
    GameObject* parent() const { return parent_; }

private:
    friend class Transform;
    friend class Scene;
    friend class World;

    template <class T, class F>
    bool WalkComponents(bool includeInactive, F&& fn) const;

    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    Scene* scene_ = nullptr;
    GameObject* parent_ = nullptr;
    Transform* transform_ = nullptr;
    uint32_t removeOrder_ = 0;  // place in the current destroy pass; 0 outside one
    bool listPending_ = false;
    ComponentList components_;
    ObjectList children_;
};

// ---- template definitions ----

namespace detail {
// Where a search for T starts: past the transform (always first) when T cannot be one: a
// skeleton's bones are objects holding nothing else.
template <class T>
constexpr size_t FirstCandidate() {
    return std::is_base_of_v<T, Transform> ? 0 : 1;
}
}  // namespace detail

template <class T>
T* GameObject::GetComponent() const {
    for (size_t i = detail::FirstCandidate<T>(); i < components_.size(); ++i)
        if (auto* t = components_[i]->template As<T>()) return t;
    return nullptr;
}
template <class T>
T* GameObject::GetComponentExact() const {
    for (auto& c : components_) {
        const Component& component = *c;  // typeid of a plain reference: no call inside it
        if (typeid(component) == typeid(T)) return static_cast<T*>(c.get());
    }
    return nullptr;
}
template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (size_t i = detail::FirstCandidate<T>(); i < components_.size(); ++i)
        if (auto* t = components_[i]->template As<T>()) out.push_back(t);
    return out;
}
template <class T, class F>
bool GameObject::WalkComponents(bool includeInactive, F&& fn) const {
    if (!includeInactive && !activeInHierarchy_) return false;
    for (size_t i = detail::FirstCandidate<T>(); i < components_.size(); ++i)
        if (auto* t = components_[i]->template As<T>())
            if (fn(t)) return true;
    for (auto& child : children_)
        if (child->WalkComponents<T>(includeInactive, fn)) return true;
    return false;
}
template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    WalkComponents<T>(includeInactive, [&](T* t) { found = t; return true; });
    return found;
}
template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    WalkComponents<T>(includeInactive, [&](T* t) { out.push_back(t); return false; });
    return out;
}
template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const GameObject* o = this; o; o = o->parent_) {
        if (!includeInactive && !o->activeInHierarchy_) continue;
        if (auto* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }

template <class T>
const std::string& RefFieldOf<T>::TypeName() const { return engine::TypeName<T>(); }
template <class T>
Object* RefFieldOf<T>::Target() const {
    T* p = ref_.Raw();
    if (!p) return nullptr;
    if constexpr (std::is_base_of_v<Object, T>) return p;
    else return dynamic_cast<Object*>(p);
}
template <class T>
bool RefFieldOf<T>::Set(Object* target) {
    if (!target) { ref_.Reset(); return true; }
    T* p;
    // Most targets are of exactly the field's class; the cast walks the bases by name.
    if constexpr (std::is_base_of_v<Object, T>) p = typeid(*target) == typeid(T) ? static_cast<T*>(target) : dynamic_cast<T*>(target);
    else p = dynamic_cast<T*>(target);
    if (!p) return false;
    ref_ = Ref<T>(p, target->Token());
    return true;
}

}  // namespace engine
