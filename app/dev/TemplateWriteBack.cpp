/*
 * Carries values tuned on a running template instance back into the template's JSON file.
 * WriteInstanceToTemplate loads the file, picks a baseline and lets WriteBack walk the file's
 * nodes beside three object trees; differences between baseline and running instance become edits
 * in one JsonTextEdit. Comparing with the baseline, not with the file, keeps unchanged values that
 * an enclosing file's overrides gave out of this one. On each node the overrides come before the
 * nested check, which reports only what no override covered. The edited text must load as a
 * template before it replaces the file.
 */
#include "app/dev/TemplateWriteBack.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>
#include <vector>

#include "engine/assets/JsonFieldWriter.h"
#include "engine/assets/JsonFile.h"
#include "engine/assets/JsonTextEdit.h"
#include "engine/assets/LoadError.h"
#include "engine/assets/SceneLoader.h"
#include "engine/assets/SceneWriter.h"
#include "engine/assets/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/ui/RectTransform.h"
#include "game/view/Movement.h"
#include "game/view/RotateAround.h"

namespace forgeland::dev {
namespace {

using json = nlohmann::ordered_json;
using engine::GameObject;
using engine::JsonPath;

// Takes the path by value and returns the longer copy, so a caller's path stays usable for the
// next sibling key or index.
JsonPath Then(JsonPath at, std::variant<std::string, size_t> step) {
    at.push_back(std::move(step));
    return at;
}

// The names from `root` down to `object`, or none when it lies outside.
std::optional<std::string> PathBelow(const GameObject& root, const GameObject& object) {
    // Collected from the object upwards, so the names are joined in reverse: B under A under the
    // root gives "A/B". The root itself gives an empty path, which is different from none.
    std::vector<const std::string*> names;
    for (const GameObject* o = &object; o; o = o->parent()) {
        if (o == &root) {
            std::string path;
            for (auto it = names.rbegin(); it != names.rend(); ++it) path += (path.empty() ? "" : "/") + **it;
            return path;
        }
        names.push_back(&o->name());
    }
    return std::nullopt;
}

// A component's fields as the scene writer writes them, with references written as paths
// below `root`, so the loaded template and the running instance write alike.
json FieldsOf(const engine::Component& c, const GameObject& root) {
    // Paths are relative to each tree's own root, so a reference to the same part compares equal
    // in baseline and running instance although the two objects differ. A component at index 2 of
    // A/B is written as "A/B:2".
    return engine::JsonFieldWriter::Write(
        [&](engine::FieldVisitor& v) { const_cast<engine::Component&>(c).Fields(v); },
        [&root](engine::Object& target) -> json {
            const GameObject* owner = dynamic_cast<GameObject*>(&target);
            std::string part;  // ":index" among the owner's components, for a component
            if (!owner) {
                auto& component = dynamic_cast<engine::Component&>(target);
                owner = &component.gameObject();
                const auto& list = owner->components();
                auto at = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &component; });
                part = std::to_string(at - list.begin());
                part.insert(part.begin(), ':');
            }
            auto path = PathBelow(root, *owner);
            return json{{"$ref", path ? *path + part : "outside"}};
        });
}

// Searches nested lists and objects too, so one reference deep inside a value marks the whole
// field as holding references.
bool HasRef(const json& v) {
    if (v.is_object() && v.contains("$ref")) return true;
    if (v.is_structured())
        for (auto& e : v) if (HasRef(e)) return true;
    return false;
}

// Turns channels from 0 to 1 into hex text. A missing channel counts as 1, so three numbers give
// an opaque colour. Six digits are used only while alpha is 255: with alpha 0.5, lround(127.5)
// gives 128 and the text ends in 80, even when six were asked for.
std::string HexColour(const json& rgba, size_t digits) {
    auto byte = [&](size_t i) {
        // The clamp keeps each channel within 0 to 255, hence two hex digits; a channel of 1.5 is
        // written as ff.
        const double c = i < rgba.size() ? rgba[i].get<double>() : 1.0;
        return static_cast<unsigned>(std::lround(std::clamp(c, 0.0, 1.0) * 255.0));
    };
    char buffer[16];
    if (digits == 6 && byte(3) == 255) std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", byte(0), byte(1), byte(2));
    else std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x%02x", byte(0), byte(1), byte(2), byte(3));
    return buffer;
}

// True for an empty list as well, so the caller has to check the length itself.
bool IsNumberList(const json& v) {
    return v.is_array() && std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_number(); });
}

// Walks the file's objects together with three hierarchies of the same shape: the template
// as its file alone loads (where each of the file's components and children sits), the
// instance as it was made (the baseline), and the running instance.
class WriteBack {
public:
    // Keeps references only: the edit and both trees must outlive the walk.
    WriteBack(engine::JsonTextEdit& edit, const GameObject& baseRoot, const GameObject& liveRoot)
        : edit_(edit), baseRoot_(baseRoot), liveRoot_(liveRoot) {}

    // Notes on changes that were found but not recorded as edits. They do not stop the walk; the
    // caller logs them.
    std::vector<std::string> skipped;

    // Handles one file node and recurses into its children. `at` is the node's place in the JSON,
    // `where` the readable name used in notes; shape, base and live must be the same object in the
    // three trees.
    void Object(const JsonPath& at, const json& node, const GameObject& shape, const GameObject& base,
                const GameObject& live, const std::string& where, bool root) {
        // The root's placement and active state are not compared, so moving or hiding the whole
        // instance leaves the template alone.
        if (!root) {
            if (!MovedByPlay(live)) Placement(at, node, base, live);
            if (base.activeSelf() != live.activeSelf()) Set(at, node, "active", live.activeSelf());
        }
        const json* components = Member(node, "components");
        if (components && components->is_array()) {
            const size_t n = components->size();
            // The components a node lists sit at the end of the object's list, after those it has
            // from elsewhere. With 5 components in the shape and 2 in the file the offset is 3, so
            // entries 0 and 1 pair with components 3 and 4.
            const size_t offset = shape.components().size() - std::min(n, shape.components().size());
            for (size_t i = 0; i < n; ++i) {
                const size_t k = offset + i;
                const engine::Component* bp = k < base.components().size() ? &*base.components()[k] : nullptr;
                const engine::Component* lp = k < live.components().size() ? &*live.components()[k] : nullptr;
                // Pairing is by index, so a component added or removed in play would shift the
                // rest onto the wrong entries. The first missing or differently typed pair ends
                // the list.
                if (!bp || !lp || typeid(*bp) != typeid(*lp)) {
                    skipped.push_back(where + ": its components changed while the game ran; they are not written");
                    break;
                }
                const engine::Component& b = *bp;
                const engine::Component& l = *lp;
                const JsonPath componentAt = Then(Then(at, "components"), i);
                const json& entry = (*components)[i];
                // The enabled flag is a key of the component entry itself, beside "fields", so it
                // is compared apart from the fields.
                if (b.IsBehaviour() && static_cast<const engine::Behaviour&>(b).enabled() !=
                                           static_cast<const engine::Behaviour&>(l).enabled())
                    Set(componentAt, entry, "enabled", static_cast<const engine::Behaviour&>(l).enabled());
                Fields(componentAt, entry, FieldsOf(b, baseRoot_), FieldsOf(l, liveRoot_),
                       where + " (" + engine::ComponentTypeName(l) + ")");
            }
        }
        // Must run before Nested below: Override registers the components it covers, and Nested
        // would otherwise report them as not written.
        const json* overrides = Member(node, "overrides");
        if (node.contains("template") && overrides && overrides->is_array())
            for (size_t i = 0; i < overrides->size(); ++i) Override(Then(Then(at, "overrides"), i), (*overrides)[i], base, live, where);
        const json* children = Member(node, "children");
        if (children && children->is_array()) {
            const size_t n = children->size();
            // Children follow the same rule as components: the node's own come last, and the
            // offset skips those in front.
            const size_t offset = shape.children().size() - std::min(n, shape.children().size());
            for (size_t j = 0; j < n; ++j) {
                const size_t k = offset + j;
                // The shape is checked for its size only, while names are compared between
                // baseline and running instance. A renamed, missing or reordered child ends the
                // loop, since later indices could no longer be relied on.
                if (k >= shape.children().size() || k >= base.children().size() || k >= live.children().size() ||
                    live.children()[k]->name() != base.children()[k]->name()) {
                    skipped.push_back(where + ": its children changed while the game ran; they are not written");
                    break;
                }
                const GameObject& child = *base.children()[k];
                Object(Then(Then(at, "children"), j), (*children)[j], *shape.children()[k], child, *live.children()[k],
                       where + "/" + child.name(), false);
            }
        }
        // Instances of other files inside this one: changes there without an override entry
        // here cannot be written into this file.
        if (node.contains("template"))
            Nested(shape, base, live, components && components->is_array() ? components->size() : 0,
                   children && children->is_array() ? children->size() : 0, where);
    }

private:
    // Objects that move themselves all through play (drifting clouds, circling birds): where
    // they stand when the file is written is not a tuned placement.
    static bool MovedByPlay(const GameObject& live) {
        // One of these components on the object is enough to skip its position, rotation and
        // scale; its active state, fields and children are still compared.
        return live.GetComponent<Movement>() || live.GetComponent<RotateAround>();
    }

    // Gives nullptr both for a missing key and for a node that is no object, so callers need one
    // test. The pointer leads into `node` and lives no longer than it.
    static const json* Member(const json& node, const char* key) {
        return node.is_object() && node.contains(key) ? &node[key] : nullptr;
    }

    // Replace needs a key that is already in the file and Insert one that is not, so the parsed
    // holder decides between them.
    void Set(const JsonPath& holderAt, const json& holder, const std::string& key, const json& value) {
        if (holder.contains(key)) edit_.Replace(Then(holderAt, key), value);
        else edit_.Insert(holderAt, key, value);
    }

    void Placement(const JsonPath& at, const json& node, const GameObject& base, const GameObject& live) {
        using engine::JsonFieldWriter;
        const engine::Transform& b = base.transform();
        const engine::Transform& l = live.transform();
        // Both sides are put into the writer's JSON form first, so the comparison and the written
        // value use the same representation.
        const std::pair<const char*, std::pair<json, json>> parts[] = {
            {"position", {JsonFieldWriter::Vec3(b.localPosition()), JsonFieldWriter::Vec3(l.localPosition())}},
            {"rotation", {JsonFieldWriter::Quat(b.localRotation()), JsonFieldWriter::Quat(l.localRotation())}},
            {"scale", {JsonFieldWriter::Vec3(b.localScale()), JsonFieldWriter::Vec3(l.localScale())}},
        };
        const json* transform = Member(node, "transform");
        // Gathers the parts when the node has no "transform" at all. They go in together at the
        // end, because an insert for each part would add the "transform" key more than once.
        json added = json::object();
        for (const auto& [key, values] : parts) {
            const auto& [bv, lv] = values;
            if (bv == lv) continue;
            json value = lv;
            const json* file = transform && transform->is_object() && transform->contains(key) ? &(*transform)[key] : nullptr;
            // A uniform scale written as one number stays one number.
            if (std::string_view(key) == "scale" && (!file || file->is_number()) && lv[0] == lv[1] && lv[1] == lv[2])
                value = lv[0];
            // Three cases: a part the file has is edited in place, one missing from an existing
            // "transform" is inserted there, and the others wait in `added`. With "scale": 1 in
            // the file and a running scale of 2, 2, 2, the 1 becomes 2.
            if (file) Value(Then(Then(at, "transform"), key), *file, bv, value);
            else if (transform) edit_.Insert(Then(at, "transform"), key, value);
            else added[key] = value;
        }
        if (!added.empty()) edit_.Insert(at, "transform", added);
    }

    // Compares two written field sets and edits the "fields" object of `holder`, which is a
    // component entry or an override entry. Keys are taken from the running side.
    void Fields(const JsonPath& holderAt, const json& holder, const json& base, const json& live, const std::string& where) {
        const json* fields = Member(holder, "fields");
        json added = json::object();
        for (auto it = live.begin(); it != live.end(); ++it) {
            const json& lv = it.value();
            // A key the baseline lacks counts as null, so it is written unless the running value
            // is null too.
            const json bv = base.contains(it.key()) ? base[it.key()] : json();
            if (bv == lv) continue;
            // The paths made by FieldsOf serve comparison only, so they must not reach the file.
            // Unchanged references have already been passed over above and leave no note.
            if (HasRef(bv) || HasRef(lv)) {
                skipped.push_back(where + "." + it.key() + ": references are not written back");
                continue;
            }
            // A field the file leaves at its default is inserted on its first change; only a field
            // the file already names goes through Value.
            if (fields && fields->is_object() && fields->contains(it.key()))
                Value(Then(Then(holderAt, "fields"), it.key()), (*fields)[it.key()], bv, lv);
            else if (fields) edit_.Insert(Then(holderAt, "fields"), it.key(), lv);
            else added[it.key()] = lv;
        }
        // One insert for all new fields, for the same reason as with "transform" above.
        if (!added.empty()) edit_.Insert(holderAt, "fields", added);
    }

    // The smallest change that turns the file's value into the running one.
    void Value(const JsonPath& at, const json& file, const json& base, const json& live) {
        // The file's value may differ from both, for instance when an enclosing file overrides it.
        // It stays as it is as long as play changed nothing.
        if (base == live) return;
        // Descends only where all three sides are objects, so keys whose values did not change
        // keep what the file says.
        if (file.is_object() && base.is_object() && live.is_object()) {
            for (auto it = live.begin(); it != live.end(); ++it) {
                const json bv = base.contains(it.key()) ? base[it.key()] : json();
                if (bv == it.value()) continue;
                if (file.contains(it.key())) Value(Then(at, it.key()), file[it.key()], bv, it.value());
                else edit_.Insert(at, it.key(), it.value());
            }
            return;
        }
        // Elements are edited one by one only when the three lengths agree, which also keeps the
        // indexing in range. With [1, 2, 3] in file and baseline and [1, 5, 3] running, just
        // element 1 is replaced; a list that grew or shrank is replaced whole.
        if (file.is_array() && base.is_array() && live.is_array() && file.size() == live.size() &&
            base.size() == live.size()) {
            for (size_t i = 0; i < live.size(); ++i) Value(Then(at, i), file[i], base[i], live[i]);
            return;
        }
        // A colour written as "#rrggbb" stays in that form.
        if (file.is_string() && file.get<std::string>().rfind('#', 0) == 0 && IsNumberList(live) &&
            (live.size() == 3 || live.size() == 4)) {
            // Seven characters are the "#" and six digits. Any other length asks for eight, which
            // always spells out alpha.
            edit_.Replace(at, HexColour(live, file.get<std::string>().size() == 7 ? 6 : 8));
            return;
        }
        // Reached when the shapes differ or the value is a plain one, such as a number, flag or
        // text.
        edit_.Replace(at, live);
    }

    // Applies changes to a component that comes from another template but has an override entry in
    // this file. Fields the entry does not name yet are added to it, so later changes to that
    // component are kept here as well.
    void Override(const JsonPath& at, const json& entry, const GameObject& base, const GameObject& live,
                  const std::string& where) {
        if (!entry.is_object() || !entry.contains("component") || !entry["component"].is_string()) return;
        // An entry without a usable path or index falls back to an empty path and index 0, the
        // first component of the type.
        const std::string path = entry.contains("path") && entry["path"].is_string() ? entry["path"].get<std::string>() : "";
        const int index = entry.contains("index") && entry["index"].is_number_integer() ? entry["index"].get<int>() : 0;
        const std::string typeName = entry["component"].get<std::string>();
        const engine::ComponentType* type = engine::TypeRegistry::Global().FindByName(typeName);
        // Run on both trees with the same path, type and index, so it finds the two copies of one
        // component.
        auto pick = [&](const GameObject& root) -> const engine::Component* {
            engine::Transform* t = root.transform().FindPath(path);
            if (!t || !type) return nullptr;
            int seen = 0;
            // The count goes up only for components of the type, because && stops before it
            // otherwise. With index 1 the first match is passed over and the second returned.
            for (auto& c : t->gameObject().components())
                if (type->isInstance(*c) && seen++ == index) return c.get();
            return nullptr;
        };
        const engine::Component* b = pick(base);
        const engine::Component* l = pick(live);
        if (!b || !l) return;
        // Stores the baseline's pointer, since Report looks components up by their baseline side.
        // It is stored even if no field changed.
        overridden_.insert(b);
        Fields(at, entry, FieldsOf(*b, baseRoot_), FieldsOf(*l, liveRoot_),
               where + (path.empty() ? "" : "/" + path) + " (" + typeName + ")");
    }

    // Changes under an instance of another file that no override entry of this file covers:
    // the parts of this object and its children that come from the other file.
    void Nested(const GameObject& shape, const GameObject& base, const GameObject& live, size_t fileComponents,
                size_t fileChildren, const std::string& where) {
        // The part in front of the file's own entries: with 5 components in the shape and 2 in the
        // file, indices 0 to 2 are checked here, while 3 and 4 were handled by Object.
        const size_t ownComponents = shape.components().size() - std::min(fileComponents, shape.components().size());
        for (size_t k = 0; k < ownComponents && k < base.components().size() && k < live.components().size(); ++k)
            Report(*base.components()[k], *live.components()[k], where);
        const size_t ownChildren = shape.children().size() - std::min(fileChildren, shape.children().size());
        // These children have no node in this file, so their whole subtrees are only compared and
        // reported, never edited.
        for (size_t k = 0; k < ownChildren && k < base.children().size() && k < live.children().size(); ++k)
            ReportAll(*base.children()[k], *live.children()[k], where + "/" + base.children()[k]->name());
    }

    void ReportAll(const GameObject& base, const GameObject& live, const std::string& where) {
        // Another name at the same index means another object, and comparing the two would report
        // differences nobody tuned.
        if (base.name() != live.name()) return;
        for (size_t k = 0; k < base.components().size() && k < live.components().size(); ++k)
            Report(*base.components()[k], *live.components()[k], where);
        for (size_t k = 0; k < base.children().size() && k < live.children().size(); ++k)
            ReportAll(*base.children()[k], *live.children()[k], where + "/" + base.children()[k]->name());
    }

    void Report(const engine::Component& b, const engine::Component& l, const std::string& where) {
        // Covered components had their changes handled by Override; components of different types
        // have no common fields to compare.
        if (overridden_.count(&b) || typeid(b) != typeid(l)) return;
        // Parts of other files move in play (animation, facing the camera): not taken for tuning.
        if (dynamic_cast<const engine::Transform*>(&b) || dynamic_cast<const engine::RectTransform*>(&b)) return;
        // Each side is written against its own root, or every reference inside the instance would
        // look changed.
        if (FieldsOf(b, baseRoot_) != FieldsOf(l, liveRoot_))
            skipped.push_back(where + " (" + engine::ComponentTypeName(l) +
                              "): changed, but this file gives none of its values; not written");
    }

    engine::JsonTextEdit& edit_;
    const GameObject& baseRoot_;
    const GameObject& liveRoot_;
    // Baseline components that an override entry of this file names; filled by Override, read by
    // Report.
    std::set<const engine::Component*> overridden_;
};

}  // namespace

// Returns true also when there was nothing to change. On false the reason is in `error`; the save
// is the last step that can fail, so every earlier failure leaves the file untouched.
bool WriteInstanceToTemplate(const GameObject& instanceRoot, std::string& error) {
    // An object inside an instance is refused, because the walk pairs the file's top node with the
    // object given here.
    if (engine::TemplateInstanceRootOf(instanceRoot) != &instanceRoot) {
        error = instanceRoot.Path() + " is not the root of a template instance";
        return false;
    }
    const std::string file = engine::TemplateFileOf(instanceRoot);
    const std::string label = engine::DisplayPath(file);
    std::string text;
    if (!engine::ReadTextFile(file, text)) {
        error = "cannot read " + label;
        return false;
    }
    engine::JsonTextEdit edit;
    std::string parseError;
    if (!edit.Parse(text, parseError)) {
        error = label + " is not JSON: " + parseError;
        return false;
    }
    // Parsed a second time as a tree to walk, while `edit` records changes to the text. Parsing
    // throws on bad input, so it has to follow the check above.
    const json parsed = json::parse(text);
    // Shows how many components and children each node really has, which the offsets in WriteBack
    // are worked out from. It also serves as the last choice of baseline.
    engine::TemplateLoadResult shape = engine::SceneLoader::LoadTemplate(file);
    if (!shape.ok()) {
        error = label + " has errors; fix them first:\n" + engine::JoinErrors(shape.errors);
        return false;
    }
    // The baseline is the instance as it was made: the copy kept then (dev tools on), or
    // else, inside another file's instance (a level), as that file, loaded afresh, makes
    // it, its overrides included.
    engine::TemplateLoadResult outer;
    const GameObject* base = engine::TemplateBaselineOf(instanceRoot);
    const GameObject* outermost = nullptr;
    // Jumps from one enclosing instance to the next until none is left, so the outermost is used:
    // for a lamp in a house in a level, that is the level. Skipped when a kept copy exists.
    for (const GameObject* p = instanceRoot.parent(); p && !base; p = p->parent()) {
        const GameObject* enclosing = engine::TemplateInstanceRootOf(*p);
        if (!enclosing) break;
        outermost = enclosing;
        p = enclosing;
    }
    if (!base && outermost) {
        outer = engine::SceneLoader::LoadTemplate(engine::TemplateFileOf(*outermost));
        auto path = PathBelow(*outermost, instanceRoot);
        // The path is taken in the running tree and looked up in the fresh one, so an instance
        // that was renamed or moved to another parent in play may not be found, and the write ends
        // with an error.
        engine::Transform* found = outer.ok() && path ? outer.loaded->root().transform().FindPath(*path) : nullptr;
        if (!found) {
            error = "cannot find " + instanceRoot.Path() + " in " + engine::DisplayPath(engine::TemplateFileOf(*outermost)) +
                    " as it is now";
            return false;
        }
        base = &found->gameObject();
    }
    // No kept copy and no enclosing instance: the template as its file alone loads is what the
    // instance started from.
    if (!base) base = &shape.loaded->root();

    // `base` may point into `outer` or `shape`, so both results have to stay alive until the walk
    // is done.
    WriteBack walk(edit, *base, instanceRoot);
    walk.Object({"template"}, parsed["template"], shape.loaded->root(), *base, instanceRoot, instanceRoot.name(), true);
    // Logged before the early return below, so changes that could not be written are mentioned
    // even if no edit was made.
    for (const std::string& note : walk.skipped) engine::Log::Warning("[dev] " + note);
    if (edit.ChangeCount() == 0) {
        engine::Log::Info("[dev] " + label + " already holds the instance's values");
        return true;
    }
    const std::string written = edit.Result();
    // Checked before the file is touched: what is written must load.
    engine::TemplateLoadResult check = engine::SceneLoader::LoadTemplateText(written, label);
    if (!check.ok()) {
        error = "the new " + label + " would not load, so it was not written:\n" + engine::JoinErrors(check.errors);
        return false;
    }
    // SaveTextAtomic gets `error` directly, so its own message reaches the caller.
    if (!engine::SceneWriter::SaveTextAtomic(written, file, error)) return false;
    engine::Log::Info("[dev] wrote " + std::to_string(edit.ChangeCount()) + " value(s) to " + label);
    return true;
}

// Accepts any object within an instance and writes the whole instance it belongs to, not just that
// object's values.
bool WriteInstanceHoldingToTemplate(const GameObject& object, std::string& error) {
    const GameObject* root = engine::TemplateInstanceRootOf(object);
    if (!root) {
        error = object.Path() + " is part of no template instance";
        return false;
    }
    return WriteInstanceToTemplate(*root, error);
}

}  // namespace forgeland::dev
