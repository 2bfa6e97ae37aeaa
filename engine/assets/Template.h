#pragma once
// Template: a hierarchy kept in its loaded form, outside any scene (its objects never run
// hooks), copied into the scene on demand. Level, item, fighter and counter-widget
// templates are files under assets/templates/, referenced by fields as AssetRef<Template>.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"

namespace engine {

class Template {
public:
    // Takes a detached hierarchy (one that belongs to no scene).
    explicit Template(std::unique_ptr<GameObject> root);
    ~Template();
    Template(const Template&) = delete;
    Template& operator=(const Template&) = delete;

    // AssetDatabase entry point; `error` gets every load error, one per line.
    static std::shared_ptr<Template> LoadAsset(const std::filesystem::path& file, std::string& error);

    const GameObject& root() const { return *root_; }
    // The template's own name: its root object's name (a copy's name may be changed later).
    const std::string& name() const { return root_->name(); }

    // A copy under `parent` (or as a root of the active scene) whose internal references
    // point at the copy's own parts; its creation hooks run during the call. The copy keeps
    // the template's local placement.
    GameObject& Instantiate(Transform* parent = nullptr) const;

private:
    std::unique_ptr<GameObject> root_;
};

}  // namespace engine
