/*
 * Turns the JSON of a scene or template file into a tree of GameObjects, handed out only when no
 * error was found. The path and text entry points parse first and pass the JSON to LoadSceneJson
 * or LoadTemplateJson, which run one HierarchyBuilder over it: Build for each root, then SetFields
 * once. Between the two steps the builder keeps raw pointers into the JSON and to the new
 * components, so both must stay alive until SetFields is done. Errors gather in the result's list
 * while loading goes on, so one run can show many. An object that names a template gets a copy of
 * it from AssetDatabase, and a per-thread list of templates in progress stops a template that
 * contains itself.
 */
#include "engine/assets/SceneLoader.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/JsonFieldReader.h"
#include "engine/assets/Template.h"
#include "engine/assets/JsonFile.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

using json = nlohmann::ordered_json;

// The order of the tests decides: a file with both "objects" and "template" counts as a scene.
// Only the presence of the member is tested, so {"objects": 5} is a Scene too, and LoadSceneJson
// then reports that a list was expected.
DataFileKind DetectDataFileKind(const json& file) {
    if (!file.is_object()) return DataFileKind::Unknown;
    if (file.contains("objects")) return DataFileKind::Scene;
    if (file.contains("template")) return DataFileKind::Template;
    if (file.contains("asset")) return DataFileKind::DataAsset;
    return DataFileKind::Unknown;
}

namespace {

// Deeper nesting than any real scene: past it, data is broken (and recursion must stop).
constexpr int kMaxDepth = 200;

// Templates being loaded on this thread, outermost first: a template that refers to itself
// (directly or through others) would otherwise recurse until the stack runs out.
thread_local std::vector<std::string> tLoadingTemplates;

// The transform's rotation field itself. SetLocalRotation normalises again, which may move a
// written-out unit quaternion by an ulp; ParseRotation already gives a unit quaternion.
glm::quat* LocalRotationOf(Transform& transform) {
    // Fields hands its visitor references to the transform's own members, so the address kept by
    // the quaternion overload can be written through after the visit. It is valid as long as the
    // transform is. The other overloads ignore what they are given.
    struct Finder final : FieldVisitor {
        glm::quat* rotation = nullptr;
        void Visit(const char* name, glm::quat& v) override {
            // The string_view makes this compare characters; two const char* would compare
            // addresses.
            if (std::string_view(name) == "localRotation") rotation = &v;
        }
        void Visit(const char*, bool&) override {}
        void Visit(const char*, int&) override {}
        void Visit(const char*, float&) override {}
        void Visit(const char*, std::string&) override {}
        void Visit(const char*, glm::vec2&) override {}
        void Visit(const char*, glm::vec3&) override {}
        void Visit(const char*, Color&) override {}
        void VisitEnum(const char*, int&, const EnumNames*) override {}
        void Visit(const char*, RefField&) override {}
        void Visit(const char*, AssetField&) override {}
        void Visit(const char*, ListField&) override {}
        void Visit(const char*, RecordField&) override {}
        void Visit(const char*, EventList&) override {}
    } finder;
    transform.Fields(finder);
    FL_ASSERT(finder.rotation, "Transform::Fields must list localRotation");
    return finder.rotation;
}

// A static object, because AddComponent stores its address in a Pending that is read only in pass
// two. A temporary would be gone by then.
const json& EmptyObject() {
    static const json empty = json::object();
    return empty;
}

// Builds detached hierarchies from object JSON: pass one creates every object and component
// and records the local ids; pass two (SetFields) fills the fields, so references may point
// forward.
class HierarchyBuilder {
public:
    // The error list is held by reference and must outlive the builder; the loaders pass the list
    // of the result they are filling.
    HierarchyBuilder(std::string file, LoadErrors& errors) : file_(std::move(file)), errors_(errors) {}

    // Null comes back only from the two checks at the top, before anything is made, so no Pending
    // can point into a dropped tree. Later errors are recorded and the object is still built,
    // which lets its components and children be checked in the same run. `where` names the object
    // by its place ("children[2]") while its name is not known.
    std::unique_ptr<GameObject> Build(const json& j, const std::string& parentPath, const std::string& where,
                                      int depth) {
        if (!j.is_object()) {
            Error(parentPath, "", where, "expected an object {...}, got " + JsonFieldReader::Describe(j));
            return nullptr;
        }
        // Roots start at depth 0, so an object at depth 200 is still built and one at 201 is
        // refused. A template file starts again from 0, since LoadTemplateJson runs a builder of
        // its own.
        if (depth > kMaxDepth) {
            Error(parentPath, "", where, "objects nested deeper than " + std::to_string(kMaxDepth));
            return nullptr;
        }
        std::string name = "GameObject";
        if (j.contains("name")) {
            if (j["name"].is_string()) name = j["name"].get<std::string>();
            else Error(parentPath.empty() ? where : parentPath + "/" + where, "", "name",
                       "expected a string, got " + JsonFieldReader::Describe(j["name"]));
        }
        // "template": an instance of a template file, copied in its loaded form; this object's
        // own members then override its name and placement and add components and children.
        std::unique_ptr<GameObject> object;
        // Set when the member is not a string or the load fails. The object is then made as a
        // plain one further down, so its other members are still checked.
        bool templateFailed = false;
        if (j.contains("template")) {
            const json& t = j["template"];
            // Made apart from `path` below because the name may still change: an instance without
            // a name of its own takes the template's, which is not known until the load succeeds.
            // Until then an unnamed one under Player is reported as "Player/GameObject".
            const std::string where2 = parentPath.empty() ? name : parentPath + "/" + name;
            if (!t.is_string()) {
                Error(where2, "", "template", "expected a template path, got " + JsonFieldReader::Describe(t));
                templateFailed = true;
            } else {
                std::string error;
                auto tmpl = AssetDatabase::Load<Template>(t.get<std::string>(), error);
                if (!tmpl) {
                    Error(where2, "", "template", error);
                    templateFailed = true;
                } else {
                    object = tmpl->CloneDetached();
                    // Called while the copy holds nothing but the template's own parts; this
                    // file's components and children are added further down.
                    tmpl->RecordOrigins(*object);
                    if (!j.contains("name")) name = object->name();
                    object->SetName(name);
                }
            }
        }
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        // Reached both without a template and after one failed to load.
        if (!object) object = std::make_unique<GameObject>(name);

        // Handles the members that need nothing but the object itself, in the order written. Those
        // skipped here are read before or after the loop in a fixed order (rect, components,
        // children, parts, overrides), so their order in the file does not matter.
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const json& value = it.value();
            if (key == "name" || key == "components" || key == "children" || key == "rect" || key == "template" ||
                key == "overrides")
                continue;
            // Checked here but applied after the children. "overrides" has no such check, as it
            // may also stand on an object without a template.
            if (key == "parts") {
                if (!j.contains("template")) Error(path, "", key, "only a template instance has \"" + key + "\"");
                continue;
            }
            if (key == "tag") {
                if (value.is_string()) object->SetTag(value.get<std::string>());
                else Error(path, "", key, "expected a string, got " + JsonFieldReader::Describe(value));
            } else if (key == "active") {
                if (value.is_boolean()) object->SetActive(value.get<bool>());
                else Error(path, "", key, "expected true or false, got " + JsonFieldReader::Describe(value));
            } else if (key == "id") {
                AddId(value, object.get(), path, "", key);
            } else if (key == "transform") {
                ReadTransform(value, object->transform(), path);
            } else {
                Error(path, "", key, "unknown member");
            }
        }

        // A widget's "rect" is its RectTransform's fields, written next to the transform.
        if (j.contains("rect")) {
            // Kept alive until pass two reads the fields through a pointer.
            synthesized_.push_back(json{{"type", "RectTransform"}, {"fields", j["rect"]}});
            // The made-up description goes through the same path as a listed component, so a
            // "rect" that is not an object is reported by AddComponent as the "fields" of a
            // RectTransform. It is attached before those in "components".
            AddComponent(synthesized_.back(), *object, path, "rect");
        }
        if (j.contains("components")) {
            const json& list = j["components"];
            if (!list.is_array()) {
                Error(path, "", "components", "expected a list, got " + JsonFieldReader::Describe(list));
            } else {
                for (size_t i = 0; i < list.size(); ++i)
                    AddComponent(list[i], *object, path, "components[" + std::to_string(i) + "]");
            }
        }
        if (j.contains("children")) {
            const json& list = j["children"];
            if (!list.is_array()) {
                Error(path, "", "children", "expected a list, got " + JsonFieldReader::Describe(list));
            } else {
                // A null child has already been reported, so it is left out and the next one is
                // tried.
                for (size_t i = 0; i < list.size(); ++i)
                    if (auto child = Build(list[i], path, "children[" + std::to_string(i) + "]", depth + 1))
                        object->AdoptDetached(std::move(child));
            }
        }
        // Parts come after the children and before the overrides, so an override can reach a
        // component or child that a part has just added. Overrides also queue their fields last:
        // if a component here gives a field 5 and an override gives it 8, pass two sets 5 and then
        // 8.
        if (j.contains("template") && j.contains("parts")) ApplyParts(j["parts"], *object, path, depth);
        // Overrides of a template that did not load would only repeat its error.
        if (j.contains("overrides") && !templateFailed) ReadOverrides(j["overrides"], *object, path);
        return object;
    }

    // Pass two: every component's fields, through its Fields description.
    void SetFields() {
        // Runs once, after the last Build, when ids_ is complete: a component in objects[0] may
        // then refer to an id given in objects[3]. Entries are read in the order queued, and a
        // component may occur more than once, through its own fields and through overrides, where
        // the later entry wins.
        for (auto& p : pending_) {
            JsonFieldReader reader(*p.fields, FieldContext{file_, p.objectPath, p.typeName}, &ids_, errors_);
            p.component->Fields(reader);
            reader.Finish();
        }
    }

private:
    // Owns neither pointer. The component belongs to its GameObject and does not move when the
    // tree is handed over; the fields lie in the caller's JSON, in synthesized_ or in EmptyObject.
    // The strings are copies for error messages.
    struct Pending {
        Component* component;
        const json* fields;
        std::string objectPath;
        std::string typeName;
    };

    // Returns nothing, so that a void method can report and leave in one statement with `return
    // Error(...)`.
    void Error(const std::string& object, const std::string& component, const std::string& field,
               const std::string& message) {
        errors_.push_back(LoadError{file_, object, component, field, message});
    }

    // Objects and components share one table per file, so an object and a component cannot both be
    // called "door". The ids of a template do not clash with those of the file using it, since it
    // is loaded by another builder.
    void AddId(const json& value, Object* target, const std::string& path, const std::string& component,
               const std::string& field) {
        // The kind is tested first because get<std::string>() throws on other kinds; that would
        // end the whole load with one general error.
        if (!value.is_string() || value.get<std::string>().empty())
            return Error(path, component, field, "expected an id string, got " + JsonFieldReader::Describe(value));
        if (!ids_.Add(value.get<std::string>(), target))
            Error(path, component, field, "id \"" + value.get<std::string>() + "\" is used twice in this file");
    }

    // A template instance's changes to its copy's parts. The template's ids stay private, so a
    // file that must wire into a copy (add a component to a pile, target a site from an event
    // list) names the part by its path of child names and gives it an id of its own; it may
    // also move the part (the members of "transform" given), switch it, add components or
    // add children (a sword held at a model's hand socket).
    // Field values go through "overrides", which can also pick the second component of a type.
    void ApplyParts(const json& parts, GameObject& root, const std::string& rootPath, int depth) {
        if (!parts.is_object())
            return Error(rootPath, "", "parts", "expected an object {\"Child/Path\": {...}}, got " +
                                                    JsonFieldReader::Describe(parts));
        for (auto it = parts.begin(); it != parts.end(); ++it) {
            const std::string where = "parts." + it.key();
            // An empty key is refused, since the instance itself is changed by its own members. In
            // "overrides", by contrast, an empty path means the object itself.
            Transform* partAt = it.key().empty() ? nullptr : root.transform().FindPath(it.key());
            GameObject* part = partAt ? &partAt->gameObject() : nullptr;
            if (!part) {
                Error(rootPath, "", where, "the template has no object at \"" + it.key() + "\"");
                continue;
            }
            // Part of the error messages, and the parent path for children built below the part:
            // key "Rig/Hand" on Player gives "Player/Rig/Hand".
            const std::string path = rootPath + "/" + it.key();
            const json& p = it.value();
            if (!p.is_object()) {
                Error(rootPath, "", where, "expected an object {...}, got " + JsonFieldReader::Describe(p));
                continue;
            }
            for (auto m = p.begin(); m != p.end(); ++m) {
                if (m.key() == "id") {
                    AddId(*m, part, path, "", "id");
                } else if (m.key() == "active") {
                    if (m->is_boolean()) part->SetActive(m->get<bool>());
                    else Error(path, "", "active", "expected true or false, got " + JsonFieldReader::Describe(*m));
                } else if (m.key() == "components") {
                    if (!m->is_array()) {
                        Error(path, "", "components", "expected a list, got " + JsonFieldReader::Describe(*m));
                        continue;
                    }
                    // These queue their fields in the same list as the rest of the file, so they
                    // may refer to ids given anywhere in it.
                    for (size_t i = 0; i < m->size(); ++i)
                        AddComponent((*m)[i], *part, path, "components[" + std::to_string(i) + "]");
                } else if (m.key() == "transform") {
                    ReadTransform(*m, part->transform(), path);
                } else if (m.key() == "children") {
                    if (!m->is_array()) {
                        Error(path, "", "children", "expected a list, got " + JsonFieldReader::Describe(*m));
                        continue;
                    }
                    // The depth counts on from the instance, however far below it the part lies in
                    // the template.
                    for (size_t i = 0; i < m->size(); ++i)
                        if (auto child = Build((*m)[i], path, "children[" + std::to_string(i) + "]", depth + 1))
                            part->AdoptDetached(std::move(child));
                } else {
                    Error(path, "", m.key(), "unknown member of a part");
                }
            }
        }
    }

    // Changes only the members given, so an instance that writes just "rotation" keeps the
    // template's position and scale. Each branch leaves `message` empty on success and fills it on
    // failure, and the single test at the end of the loop reports it; a value that fails to parse
    // leaves the old one in place.
    void ReadTransform(const json& t, Transform& transform, const std::string& path) {
        if (!t.is_object())
            return Error(path, "", "transform", "expected an object {...}, got " + JsonFieldReader::Describe(t));
        for (auto it = t.begin(); it != t.end(); ++it) {
            const std::string field = "transform." + it.key();
            std::string message;
            if (it.key() == "position") {
                glm::vec3 p;
                if (JsonFieldReader::ParseVec3(*it, p, message)) transform.SetLocalPosition(p);
            } else if (it.key() == "rotation") {
                glm::quat q;
                if (JsonFieldReader::ParseRotation(*it, q, message)) *LocalRotationOf(transform) = q;
            } else if (it.key() == "scale") {
                glm::vec3 s;
                // A single number scales all axes alike: 2 gives (2, 2, 2). The test is on the
                // float, because a number such as 1e39 is finite as a double but not as a float;
                // it then goes on to ParseVec3 and the error below.
                if (it->is_number() && std::isfinite(static_cast<float>(it->get<double>()))) {
                    s = glm::vec3(static_cast<float>(it->get<double>()));
                    transform.SetLocalScale(s);
                } else if (JsonFieldReader::ParseVec3(*it, s, message)) {
                    transform.SetLocalScale(s);
                } else {
                    // Replaces the message from ParseVec3, so that the error names both accepted
                    // forms.
                    message = "expected a number or [x, y, z], got " + JsonFieldReader::Describe(*it);
                }
            } else {
                message = "unknown field";
            }
            if (!message.empty()) Error(path, "", field, message);
        }
    }

    // "overrides": field values for components below an object, mostly inside a template
    // instance (a level sets its own merchant's prices). Each names the object by a path of
    // child names ("" for the object itself) and the component by type (and "index" among
    // several of that type, from 0); the fields given
    // replace the instance's, the rest stay as the template has them. References in them
    // are this file's.
    void ReadOverrides(const json& list, GameObject& object, const std::string& path) {
        if (!list.is_array())
            return Error(path, "", "overrides", "expected a list, got " + JsonFieldReader::Describe(list));
        for (size_t i = 0; i < list.size(); ++i) {
            const json& o = list[i];
            const std::string where = "overrides[" + std::to_string(i) + "]";
            if (!o.is_object())
                return Error(path, "", where, "expected {\"path\", \"component\", \"fields\"}, got " +
                                                  JsonFieldReader::Describe(o));
            // Collects the errors in the form of one entry, so that a wrong path and a missing
            // component show together. The entry is skipped before the lookups below, which rely
            // on "component" being a string and "fields" an object.
            bool bad = false;
            for (auto it = o.begin(); it != o.end(); ++it)
                if (it.key() != "path" && it.key() != "component" && it.key() != "index" && it.key() != "fields") {
                    Error(path, "", where + "." + it.key(), "unknown member");
                    bad = true;
                }
            std::string at;
            if (o.contains("path")) {
                if (o["path"].is_string()) at = o["path"].get<std::string>();
                else {
                    Error(path, "", where + ".path", "expected a path \"Child/Grandchild\", got " +
                                                         JsonFieldReader::Describe(o["path"]));
                    bad = true;
                }
            }
            if (!o.contains("component") || !o["component"].is_string()) {
                Error(path, "", where + ".component", "missing component type name");
                bad = true;
            }
            if (!o.contains("fields") || !o["fields"].is_object()) {
                Error(path, "", where + ".fields", "expected an object {...}");
                bad = true;
            }
            int index = 0;
            if (o.contains("index")) {
                // Accepts 0 to 999, tested before the cast to int so that a huge number cannot
                // wrap into a valid one. A number written 1.0 is not an integer to the parser and
                // is refused.
                if (o["index"].is_number_integer() && o["index"].get<int64_t>() >= 0 && o["index"].get<int64_t>() < 1000)
                    index = static_cast<int>(o["index"].get<int64_t>());
                else {
                    Error(path, "", where + ".index", "expected a whole number from 0, got " +
                                                          JsonFieldReader::Describe(o["index"]));
                    bad = true;
                }
            }
            if (bad) continue;
            // The path starts at the object holding the list, not at the root of the file.
            Transform* targetAt = object.transform().FindPath(at);
            GameObject* target = targetAt ? &targetAt->gameObject() : nullptr;
            if (!target) {
                Error(path, "", where + ".path", "no object at path \"" + at + "\"");
                continue;
            }
            const std::string typeName = o["component"].get<std::string>();
            const ComponentType* type = TypeRegistry::Global().FindByName(typeName);
            if (!type) {
                Error(path, "", where + ".component", "unknown component type \"" + typeName + "\"");
                continue;
            }
            Component* component = nullptr;
            // Counts only components of the wanted type, because && skips the increment for
            // others. With components A, B, A and index 1, the first A compares 0 and raises seen
            // to 1, B is passed over, and the second A matches.
            int seen = 0;
            for (auto& c : target->components())
                if (type->isInstance(*c) && seen++ == index) {
                    component = c.get();
                    break;
                }
            const std::string targetPath = at.empty() ? path : path + "/" + at;
            if (!component) {
                Error(targetPath, typeName, "", index == 0 ? "no " + typeName + " component to override"
                                                           : "no " + typeName + " component number " +
                                                                 std::to_string(index) + " to override");
                continue;
            }
            // Only queued here, so references in the fields are resolved against this file's ids
            // in pass two.
            pending_.push_back(Pending{component, &o["fields"], targetPath, typeName});
        }
    }

    // Creates the component and attaches it with the values it was made with; its fields are
    // filled later by SetFields. A wrong type leaves the object without the component, while an
    // error in another member is reported with the component in place.
    void AddComponent(const json& c, GameObject& object, const std::string& path, const std::string& where) {
        if (!c.is_object())
            return Error(path, "", where, "expected a component {\"type\": ...}, got " + JsonFieldReader::Describe(c));
        if (!c.contains("type") || !c["type"].is_string())
            return Error(path, "", where + ".type", "missing component type name");
        const std::string typeName = c["type"].get<std::string>();
        if (typeName == "Transform")
            return Error(path, typeName, "", "an object's Transform is written as its \"transform\" member");
        const ComponentType* type = TypeRegistry::Global().FindByName(typeName);
        if (!type) return Error(path, typeName, "", "unknown component type \"" + typeName + "\"");
        // `create` is empty for a type that can be looked up but not made. ReadOverrides does not
        // test it, since it looks for a component already there.
        if (!type->create) return Error(path, typeName, "", typeName + " is abstract: name a concrete type");
        auto owned = type->create();
        // Taken before the move, after which the object owns the component and `owned` is empty.
        Component* component = owned.get();
        object.AttachDetached(std::move(owned));

        for (auto it = c.begin(); it != c.end(); ++it) {
            const std::string& key = it.key();
            if (key == "type" || key == "fields") continue;
            if (key == "id") {
                AddId(*it, component, path, typeName, key);
            } else if (key == "enabled") {
                // The order matters: the static_cast in the last branch is valid only once
                // IsBehaviour has said yes.
                if (!it->is_boolean())
                    Error(path, typeName, key, "expected true or false, got " + JsonFieldReader::Describe(*it));
                else if (!component->IsBehaviour())
                    Error(path, typeName, key, typeName + " has no enabled flag");
                else
                    static_cast<Behaviour*>(component)->SetEnabled(it->get<bool>());
            } else {
                Error(path, typeName, key, "unknown member");
            }
        }
        // A component without usable "fields" is queued all the same, with an empty object, so
        // Fields and Finish run for it too.
        const json* fields = &EmptyObject();
        if (c.contains("fields")) {
            if (c["fields"].is_object()) fields = &c["fields"];
            else Error(path, typeName, "fields", "expected an object {...}, got " + JsonFieldReader::Describe(c["fields"]));
        }
        pending_.push_back(Pending{component, fields, path, typeName});
    }

    std::string file_;
    LoadErrors& errors_;
    LocalIds ids_;
    std::vector<Pending> pending_;
    // A deque, because push_back leaves the addresses of earlier elements as they are; in a
    // vector, growth would break the pointers held in pending_.
    std::deque<json> synthesized_;  // component descriptions made up by the loader
};

// Records the error and lets the load go on, though a single unknown member is enough for the
// result to be refused at the end. `it.key()` is a std::string, so the comparison is by
// characters.
void UnknownTopLevel(const json& file, std::initializer_list<const char*> known, const std::string& fileLabel,
                     LoadErrors& errors) {
    for (auto it = file.begin(); it != file.end(); ++it)
        if (std::none_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; }))
            errors.push_back(LoadError{fileLabel, "", "", it.key(), "unknown member"});
}

// Any exception escaping a component's constructor or Fields becomes an error, not a crash.
template <class F>
void Guarded(const std::string& fileLabel, LoadErrors& errors, F&& fn) {
    // Errors recorded before the exception stay in the list, and the new one is added after them
    // without an object path, as it is not known here which object was being built.
    try {
        fn();
    } catch (const std::exception& e) {
        errors.push_back(LoadError{fileLabel, "", "", "", std::string("load failed: ") + e.what()});
    }
}

}  // namespace

// The result holds either errors or a scene, never both.
SceneLoadResult SceneLoader::LoadSceneJson(const json& file, const std::string& fileLabel) {
    SceneLoadResult result;
    if (!file.is_object() || !file.contains("objects")) {
        result.errors.push_back(LoadError{fileLabel, "", "", "", "not a scene file: expected {\"name\": ..., \"objects\": [...]}"});
        return result;
    }
    Guarded(fileLabel, result.errors, [&] {
        UnknownTopLevel(file, {"name", "objects"}, fileLabel, result.errors);
        std::string name = "Scene";
        if (file.contains("name")) {
            if (file["name"].is_string()) name = file["name"].get<std::string>();
            else result.errors.push_back(LoadError{fileLabel, "", "", "name", "expected a string, got " + JsonFieldReader::Describe(file["name"])});
        }
        const json& objects = file["objects"];
        if (!objects.is_array()) {
            result.errors.push_back(LoadError{fileLabel, "", "", "objects", "expected a list, got " + JsonFieldReader::Describe(objects)});
            // Leaves only the lambda; the checks after Guarded still run.
            return;
        }
        auto scene = std::make_unique<Scene>(name);
        HierarchyBuilder builder(fileLabel, result.errors);
        // A root that could not be built is skipped and the rest are still read. All roots must be
        // in place before SetFields, since a field may refer to an object in a later root.
        for (size_t i = 0; i < objects.size(); ++i)
            if (auto root = builder.Build(objects[i], "", "objects[" + std::to_string(i) + "]", 0))
                scene->AddRoot(std::move(root));
        builder.SetFields();
        if (result.errors.empty()) result.scene = std::move(scene);
    });
    if (!result.errors.empty()) result.scene.reset();
    return result;
}

// Works as LoadSceneJson does, but with a single root. That root may itself have a "template"
// member, which makes this template an extension of another one.
TemplateLoadResult SceneLoader::LoadTemplateJson(const json& file, const std::string& fileLabel) {
    TemplateLoadResult result;
    if (!file.is_object() || !file.contains("template")) {
        result.errors.push_back(LoadError{fileLabel, "", "", "", "not a template file: expected {\"template\": {...}}"});
        return result;
    }
    Guarded(fileLabel, result.errors, [&] {
        UnknownTopLevel(file, {"template"}, fileLabel, result.errors);
        HierarchyBuilder builder(fileLabel, result.errors);
        // `root` keeps the tree alive while SetFields writes through the queued pointers. When it
        // is null nothing was queued, and SetFields does nothing.
        auto root = builder.Build(file["template"], "", "template", 0);
        builder.SetFields();
        if (root && result.errors.empty()) result.loaded = std::make_shared<Template>(std::move(root));
    });
    if (!result.errors.empty()) result.loaded.reset();
    return result;
}

SceneLoadResult SceneLoader::LoadSceneText(std::string_view text, const std::string& fileLabel) {
    SceneLoadResult result;
    json file;
    // On a parse error the result goes back with its errors and no scene. Otherwise `file` lives
    // until LoadSceneJson returns, which covers the builder's pointers into it.
    if (!ParseJsonText(text, fileLabel, file, result.errors)) return result;
    return LoadSceneJson(file, fileLabel);
}

// Text has no path, so nothing is added to tLoadingTemplates and SetFile is not called on the
// result.
TemplateLoadResult SceneLoader::LoadTemplateText(std::string_view text, const std::string& fileLabel) {
    TemplateLoadResult result;
    json file;
    if (!ParseJsonText(text, fileLabel, file, result.errors)) return result;
    return LoadTemplateJson(file, fileLabel);
}

SceneLoadResult SceneLoader::LoadScene(const std::filesystem::path& file) {
    const std::string label = DisplayPath(file);
    SceneLoadResult result;
    json parsed;
    if (!ReadJsonFile(file, label, parsed, result.errors)) return result;
    return LoadSceneJson(parsed, label);
}

TemplateLoadResult SceneLoader::LoadTemplate(const std::filesystem::path& file) {
    const std::string label = DisplayPath(file);
    std::error_code ec;
    // The canonical path makes different spellings of one file ("a/../b.json" and "b.json")
    // compare equal in the list. The error_code overload reports trouble through `ec` and does not
    // throw for file system errors.
    const std::string key = std::filesystem::weakly_canonical(file, ec).string();
    if (std::find(tLoadingTemplates.begin(), tLoadingTemplates.end(), key) != tLoadingTemplates.end()) {
        std::string chain;
        // The list runs from the outermost template inwards. If A uses B and B uses A, it holds A
        // and B when A comes up again, and the message ends in "A -> B -> A".
        for (auto& f : tLoadingTemplates) chain += DisplayPath(f) + " -> ";
        return TemplateLoadResult{nullptr, {LoadError{label, "", "", "", "template contains itself: " + chain + label}}};
    }
    TemplateLoadResult result;
    json parsed;
    if (!ReadJsonFile(file, label, parsed, result.errors)) return result;
    // Listed only while its objects are built, which is when other templates get loaded. The
    // matching pop is reached even if a component throws a std::exception, because Guarded turns
    // that into an error inside LoadTemplateJson; an entry left behind would make the next load of
    // this file look like a cycle.
    tLoadingTemplates.push_back(key);
    result = LoadTemplateJson(parsed, label);
    tLoadingTemplates.pop_back();
    if (result.loaded) result.loaded->SetFile(file);
    return result;
}

}  // namespace engine
