#pragma once
// Scene: a named, ordered list of root objects. A loaded scene belongs to the World and its
// objects run hooks; objects added to it get their creation hooks at once.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

class World;

class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    bool isLoaded() const { return world_ != nullptr; }
    const ObjectList& roots() const { return roots_; }
    std::vector<GameObject*> GetRootGameObjects() const;

    // Adds a hierarchy as the last root. Its creation hooks run when the scene is loaded.
    GameObject& AddRoot(std::unique_ptr<GameObject> object);
    GameObject& CreateObject(const std::string& name) { return AddRoot(std::make_unique<GameObject>(name)); }
    // Depth-first search by name over all roots; null when absent.
    GameObject* Find(const std::string& name) const;

private:
    friend class World;
    friend class GameObject;
    friend class Transform;
    std::string name_;
    World* world_ = nullptr;
    ObjectList roots_;
};

}  // namespace engine
