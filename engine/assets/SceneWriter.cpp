/*
 * Builds the JSON of a scene or of one hierarchy, and puts JSON or plain text on disk. A writer
 * that lives for one call notes which objects and components lie under its roots, runs their field
 * descriptions once to find and name the reference targets, then builds the output with those
 * names at hand. The hierarchy must stay unchanged from the writer's construction until its output
 * is built, since the tables hold plain addresses. Building and saving are separate steps that the
 * caller joins.
 */
#include "engine/assets/SceneWriter.h"

#include <map>
#include <set>

#include "engine/assets/JsonFieldWriter.h"
#include "engine/assets/LoadError.h"
#include "engine/core/TypeRegistry.h"
#include "engine/io/OutputFile.h"
#include "engine/log/Log.h"

namespace engine {

using json = nlohmann::ordered_json;

namespace {

// Writes hierarchies with generated local ids for whatever their references name. Ids are
// handed out during a first walk of every field, so the second walk can write each id on
// its object or component before any reference to it is read back.
class HierarchyWriter {
public:
    // Collecting has to finish for all roots before the first walk starts: a reference from the
    // first root into the second would otherwise seem to leave the hierarchy and become null.
    explicit HierarchyWriter(std::vector<const GameObject*> roots) : roots_(std::move(roots)) {
        for (auto* r : roots_) Collect(*r);
        for (auto* r : roots_) Walk(*r);  // first walk: assigns ids, output dropped
        // From here on ids are only looked up; one made now could belong to an object already
        // written without it.
        assigning_ = false;
    }

    json Objects() {
        json list = json::array();
        for (auto* r : roots_) list.push_back(WriteObject(*r));
        return list;
    }

private:
    void Collect(const GameObject& o) {
        inside_.insert(&o);
        for (auto& c : o.components()) inside_.insert(c.get());
        for (auto& child : o.children()) Collect(*child);
    }

    void Walk(const GameObject& o) {
        for (auto& c : o.components()) FieldsOf(*c);
        for (auto& child : o.children()) Walk(*child);
    }

    // Fields is called on a non-const component, hence the cast. References go through RefTo in
    // both walks, so one path assigns the ids and later reads them.
    json FieldsOf(const Component& c) {
        return JsonFieldWriter::Write([&](FieldVisitor& v) { const_cast<Component&>(c).Fields(v); },
                                      [this](Object& target) { return RefTo(target); });
    }

    // With "Player" already taken, the next request for "Player" gives "Player#2", the one after
    // it "Player#3".
    std::string NewId(const std::string& base) {
        std::string id = base;
        for (int n = 2; usedIds_.count(id); ++n) id = base + "#" + std::to_string(n);
        usedIds_.insert(id);
        return id;
    }

    // The base matters only on the first request for a target; later ones return the stored id.
    // The returned reference stays valid while ids are added, because std::map does not move its
    // elements.
    const std::string& IdOf(const Object& target, const std::string& base) {
        auto it = ids_.find(&target);
        if (it != ids_.end()) return it->second;
        FL_ASSERT(assigning_, "a reference target was missed by the id walk");
        return ids_.emplace(&target, NewId(base)).first->second;
    }

    json RefTo(Object& target) {
        if (!inside_.count(&target)) {
            // Both walks pass here, so warning in the first alone logs each such reference once.
            if (assigning_) Log::Warning("SceneWriter: a reference leaves the written objects; written as null");
            return json();
        }
        if (auto* object = dynamic_cast<GameObject*>(&target)) return json{{"ref", IdOf(*object, object->Path())}};
        // This cast cannot throw: inside_ holds only game objects and components, and game objects
        // were handled above.
        auto& component = dynamic_cast<Component&>(target);
        const GameObject& owner = component.gameObject();
        // The loader reads an object given for a Transform field as the object's transform.
        if (dynamic_cast<Transform*>(&component)) return json{{"ref", IdOf(owner, owner.Path())}};
        const std::string typeName = ComponentTypeName(component);
        // {"ref": object, "component": Type} reads back as the first component that is a
        // Type; when that is another one, the component needs its own id.
        const ComponentType* type = TypeRegistry::Global().FindByName(typeName);
        // Stays null when the registry does not know the name, which leads to the component's own
        // id below.
        const Component* first = nullptr;
        if (type)
            for (auto& c : owner.components())
                if (type->isInstance(*c)) { first = c.get(); break; }
        if (first == &component)
            return json{{"ref", IdOf(owner, owner.Path())}, {"component", typeName}};
        // For two Box components on "Player", the first is written as ref "Player" with component
        // "Box", the second as ref "Player:Box".
        return json{{"ref", IdOf(component, owner.Path() + ":" + typeName)}};
    }

    json WriteObject(const GameObject& o) {
        json j = json::object();
        j["name"] = o.name();
        if (o.tag() != "Untagged") j["tag"] = o.tag();
        if (!o.activeSelf()) j["active"] = false;
        if (auto it = ids_.find(&o); it != ids_.end()) j["id"] = it->second;
        const Transform& t = o.transform();
        j["transform"] = json{{"position", JsonFieldWriter::Vec3(t.localPosition())},
                              {"rotation", JsonFieldWriter::Quat(t.localRotation())},
                              {"scale", JsonFieldWriter::Vec3(t.localScale())}};
        json components = json::array();
        for (auto& c : o.components()) {
            // The transform's values already stand under "transform" above.
            if (dynamic_cast<const Transform*>(c.get())) continue;
            json cj = json::object();
            cj["type"] = ComponentTypeName(*c);
            const Component& component = *c;
            // Taken through a reference, typeid gives the concrete class, not Component. An
            // unregistered one is still written, after the warning.
            const ComponentType* type = TypeRegistry::Global().Find(typeid(component));
            if (!type || !type->registered)
                Log::Warning("SceneWriter: " + o.Path() + " has the unregistered component " + ComponentTypeName(*c) +
                             ", which cannot be loaded back");
            if (auto it = ids_.find(c.get()); it != ids_.end()) cj["id"] = it->second;
            if (c->IsBehaviour() && !static_cast<const Behaviour&>(*c).enabled()) cj["enabled"] = false;
            cj["fields"] = FieldsOf(*c);
            components.push_back(std::move(cj));
        }
        if (!components.empty()) j["components"] = std::move(components);
        if (!o.children().empty()) {
            json children = json::array();
            for (auto& child : o.children()) children.push_back(WriteObject(*child));
            j["children"] = std::move(children);
        }
        return j;
    }

    std::vector<const GameObject*> roots_;
    std::set<const Object*> inside_;
    std::map<const Object*, std::string> ids_;
    std::set<std::string> usedIds_;
    bool assigning_ = true;
};

}  // namespace

json SceneWriter::WriteScene(const Scene& scene) {
    std::vector<const GameObject*> roots;
    for (auto& r : scene.roots()) roots.push_back(r.get());
    HierarchyWriter writer(roots);
    return json{{"name", scene.name()}, {"objects", writer.Objects()}};
}

// Only what lies under `root` counts as inside, so a reference to its parent or a sibling comes
// out as null.
json SceneWriter::WriteTemplate(const GameObject& root) {
    HierarchyWriter writer({&root});
    return json{{"template", writer.Objects()[0]}};
}

bool SceneWriter::Save(const json& file, const std::filesystem::path& path) {
    std::string error;
    if (!WriteOutputFile(path, file.dump(2) + '\n', error)) {
        Log::Error("SceneWriter: " + error);
        return false;
    }
    return true;
}

// Writes the text as given, without the newline Save appends, and leaves reporting the error to
// the caller.
bool SceneWriter::SaveTextAtomic(const std::string& text, const std::filesystem::path& path, std::string& error) {
    return WriteOutputFile(path, text, error);
}

}  // namespace engine
