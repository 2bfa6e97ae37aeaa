/*
 * Keeps a scene's root objects in order: adding one takes ownership and attaches its hierarchy,
 * and lookups go from the first root to the last.
 */
#include "engine/core/Scene.h"

#include "engine/core/World.h"

namespace engine {

Scene::Scene(std::string name) : name_(std::move(name)) {}
Scene::~Scene() { roots_.clear(); }

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    for (auto& r : roots_) out.push_back(r.get());
    return out;
}

GameObject& Scene::AddRoot(std::unique_ptr<GameObject> object) {
    FL_ASSERT(object && !object->parent(), "AddRoot takes a parentless object");
    GameObject& ref = *object;
    roots_.push_back(std::move(object));
    GameObject::Reattach(ref, this, true);
    return ref;
}

GameObject* Scene::Find(const std::string& name) const {
    for (auto& r : roots_) {
        // A root's whole subtree is searched before the next root, so a deep match there beats a
        // later root of that name.
        if (r->name() == name) return r.get();
        if (auto* t = r->transform().Find(name)) return &t->gameObject();
    }
    return nullptr;
}

}  // namespace engine
