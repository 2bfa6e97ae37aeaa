#pragma once
// Template: a hierarchy kept in its loaded form, outside any scene (its objects never run
// hooks), copied into the scene on demand. Level, item, fighter and counter-widget
// templates are files under assets/templates/, referenced by fields as AssetRef<Template>.
//
// Every copy of a template file remembers the file it came from (the level tools write
// tuned values back into it). The record sits in a table beside the objects, keyed by
// their instance id, so copies carry no extra component and the state dump stays as it is.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <mutex>

#include "engine/core/CopyPlan.h"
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
    // The file it was loaded from; empty for one built in memory.
    const std::string& file() const;
    void SetFile(const std::filesystem::path& file);

    // A copy under `parent` (or as a root of the active scene) whose internal references
    // point at the copy's own parts; its creation hooks run during the call. The copy keeps
    // the template's local placement.
    GameObject& Instantiate(Transform* parent = nullptr) const;
    // A copy of root() detached from any scene (no hooks run), its origins not recorded.
    std::unique_ptr<GameObject> CloneDetached() const;
    // Records `copy`, a copy of root(), as an instance of this file, and the instances of
    // other files inside it as theirs.
    void RecordOrigins(const GameObject& copy) const;

private:
    const CopyPlan& Plan() const;

    std::unique_ptr<GameObject> root_;
    std::shared_ptr<const std::string> file_;
    // How to copy root_, read from it on the first copy: a template's objects do not change
    // once it is made.
    mutable std::once_flag planned_;
    mutable std::unique_ptr<const CopyPlan> plan_;
    // Instances of other template files inside this one: the child indices from the root
    // down to each, and its file, so copies of them are recorded too.
    std::vector<std::pair<std::vector<size_t>, std::shared_ptr<const std::string>>> nested_;
};

// Templates made from files that are not template files (a model's .glb): the module that
// reads them registers how to build one, and Template::LoadAsset hands it every file whose
// name ends in one of `extensions` (lower case, with the dot; any case matches). Such a
// template records no file of its own: there is no JSON to write tuned values back into.
using TemplateSource = std::function<std::shared_ptr<Template>(const std::filesystem::path& file, std::string& error)>;
void RegisterTemplateSource(std::vector<std::string> extensions, TemplateSource source);

// Records `instanceRoot` as a copy of the template file `file` (the loader and
// Template::Instantiate do; an empty file records nothing).
void RecordTemplateOrigin(const GameObject& instanceRoot, std::shared_ptr<const std::string> file);
// The innermost template instance holding `object` (the object itself or an ancestor), or
// null when it belongs to none.
const GameObject* TemplateInstanceRootOf(const GameObject& object);
// That instance's template file, or "".
std::string TemplateFileOf(const GameObject& object);

// While on (the dev tools turn it on), each copy Template::Instantiate makes also keeps a
// detached copy of itself as it stood when made (after its creation hooks), so the level
// tools can tell tuned values from those the files and the hooks gave.
void KeepTemplateBaselines(bool keep);
// Takes the kept copy of `instanceRoot` again, as it stands now: for a loader whose hand-over
// (after the copy is made) belongs to making it. Nothing when no copy is kept.
void RetakeTemplateBaseline(const GameObject& instanceRoot);
// The counterpart of `object` in the kept copy of the innermost instance holding it that
// has one; null when none was kept.
const GameObject* TemplateBaselineOf(const GameObject& object);

}  // namespace engine
