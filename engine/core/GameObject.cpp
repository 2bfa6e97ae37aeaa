/*
 * Keeps a tree of objects consistent: parent links, scene pointers and the cached
 * activeInHierarchy_ flag. AddComponent, SetActive and Reattach also tell the world, but only when
 * the object's scene is loaded. AttachDetached and AdoptDetached touch the tree alone, so a
 * subtree taken in by AdoptDetached has a null scene until a later call such as Reattach gives it
 * one.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(std::string name) : GameObject(std::move(name), 1) {}

GameObject::GameObject(std::string name, size_t componentSlots) : name_(std::move(name)) {
    // The Transform takes a slot itself, so a request for 0 still reserves 1.
    components_.reserve(std::max<size_t>(componentSlots, 1));
    auto t = std::make_unique<Transform>();
    t->gameObject_ = this;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Children first, then components in reverse order, so a component outlives nothing
    // that was added after it.
    children_.clear();
    while (!components_.empty()) components_.pop_back();
}

std::string GameObject::Path() const {
    if (!parent_) return name_;
    return parent_->Path() + "/" + name_;
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component) {
    FL_ASSERT(component, "AddComponent needs a component");
    FL_ASSERT(!dynamic_cast<Transform*>(component.get()), "an object has exactly one Transform");
    component->gameObject_ = this;
    // Taken before the move empties the pointer; it stays valid when the list grows, since the
    // list holds pointers.
    Component& ref = *component;
    components_.push_back(std::move(component));
    if (scene_ && scene_->isLoaded()) {
        // The object's behaviours are placed again, the new one among them: no rebuild.
        scene_->world_->Moved(*this);
        scene_->world_->SyncComponent(ref);
    }
    return ref;
}

void GameObject::AttachDetached(std::unique_ptr<Component> component) {
    component->gameObject_ = this;
    components_.push_back(std::move(component));
}

void GameObject::AdoptDetached(std::unique_ptr<GameObject> child) {
    child->parent_ = this;
    child->transform().Touch();
    SetSceneRecursive(*child, nullptr);
    children_.push_back(std::move(child));
    // Needs parent_ set above: a self-active child under an inactive parent becomes inactive in
    // the hierarchy.
    RefreshActive(*children_.back());
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive(*this);
    if (scene_ && scene_->isLoaded()) {
        scene_->world_->ActivationChanged();
        scene_->world_->SyncHooks(*this);
    }
}

void GameObject::RefreshActive(GameObject& o) {
    bool parentActive = o.parent_ ? o.parent_->activeInHierarchy_ : true;
    o.activeInHierarchy_ = parentActive && o.activeSelf_;
    // Parent before children, as each child reads the flag just computed here.
    for (auto& c : o.children_) RefreshActive(*c);
}

void GameObject::SetSceneRecursive(GameObject& o, Scene* scene) {
    o.scene_ = scene;
    for (auto& c : o.children_) SetSceneRecursive(*c, scene);
}

void GameObject::Reattach(GameObject& o, Scene* scene, bool fresh) {
    // Scene and flags are settled for the whole subtree before the world is told and hooks are
    // synced.
    SetSceneRecursive(o, scene);
    RefreshActive(o);
    if (scene && scene->isLoaded()) {
        if (fresh) scene->world_->Added(o);
        else scene->world_->Changed();
        scene->world_->SyncHooks(o);
    }
}

}  // namespace engine
