/*
 * Turns JSON members into field values while a Fields walk calls the Visit overloads one after
 * another. Each overload first asks Take for its value, which also sets path_, the location that
 * Error puts into the next error line. A value of the wrong form is reported and the walk goes on,
 * so one pass gathers many errors. Lists hand their elements on through element_, and records push
 * a Scope whose members the nested fields then read. Finish has to come after the walk, because
 * unknown members are found by comparing keys with the names taken so far.
 */
#include "engine/assets/JsonFieldReader.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

using json = nlohmann::ordered_json;

// emplace does not overwrite, so the first object added under an id keeps it. The map holds plain
// pointers and deletes nothing: the objects must outlive the lookups.
bool LocalIds::Add(const std::string& id, Object* target) { return ids_.emplace(id, target).second; }

Object* LocalIds::Find(const std::string& id) const {
    auto it = ids_.find(id);
    return it == ids_.end() ? nullptr : it->second;
}

namespace {

// The name a reference field's type goes by in messages: the file name when registered.
std::string RefTypeName(const RefField& f) {
    if (f.IsObjectRef()) return "object";
    if (f.Type() == typeid(Transform)) return "Transform";
    if (auto* t = TypeRegistry::Global().Find(f.Type()); t && t->registered) return t->name;
    // Reached when the registry has no registered entry for the type, so a message still has some
    // name to show.
    return f.TypeName();
}

// Reads an array of minCount to maxCount numbers. Entries of out beyond j.size() are not touched,
// so a caller that accepts a shorter array must preset them or not read them. On failure out may
// already be partly filled.
bool Numbers(const json& j, size_t minCount, size_t maxCount, float* out) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) return false;
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        double d = j[i].get<double>();
        // Tested after narrowing: 1e39 is finite as a double but becomes infinity as a float.
        if (!std::isfinite(static_cast<float>(d))) return false;
        out[i] = static_cast<float>(d);
    }
    return true;
}

// An integer JSON number that fits an int (checked in 64 bits, unsigned ones apart).
bool InIntRange(const json& j) {
    // Unsigned values are compared before any signed conversion: 18446744073709551615 read as
    // int64_t would turn into -1 and pass the range test.
    if (j.is_number_unsigned()) return j.get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max());
    int64_t i = j.get<int64_t>();
    return i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max();
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads "#rrggbb" or "#rrggbbaa". "#ff8000" gives 255/255 = 1, 128/255 = about 0.502 and 0, with
// alpha left at 1. out is written only once every digit has been read.
bool ParseHexColor(const std::string& s, Color& out) {
    // The two allowed lengths keep s[i + 1] inside the string and c below 4 in the loop below.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    float channels[4] = {1, 1, 1, 1};
    for (size_t i = 1, c = 0; i < s.size(); i += 2, ++c) {
        int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        channels[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = Color{channels[0], channels[1], channels[2], channels[3]};
    return true;
}

}  // namespace

JsonFieldReader::JsonFieldReader(const json& fields, FieldContext context, const LocalIds* ids, LoadErrors& errors)
    : context_(std::move(context)), ids_(ids), errors_(errors) {
    // Only the address of fields is kept, so the JSON must stay alive and unchanged until the
    // reader is done. The empty prefix makes top-level paths start with the bare field name.
    scopes_.push_back(Scope{&fields, "", {}});
}

void JsonFieldReader::Finish() {
    // The flag keeps a second call from reporting the same unknown members again. Nested records
    // are not looked at here, as their own Visit checks them when it leaves the scope.
    if (finished_) return;
    finished_ = true;
    CheckUnknown(scopes_.front());
}

namespace {
// Compact text of a value, cut short in depth and length: data may nest without bound,
// and an error line should stay one readable line.
void DescribeInto(const json& j, int depth, std::string& out) {
    // A soft limit, tested before a piece is added, so the last piece may run past it. Describe
    // makes the final cut.
    constexpr size_t kMax = 40;
    if (out.size() > kMax) return;
    if (j.is_array() || j.is_object()) {
        // Containers at the third level are not entered, which also bounds the recursion: [[[1,
        // 2]]] comes out as [[[...]]].
        if (depth >= 2) {
            out += j.is_array() ? "[...]" : "{...}";
            return;
        }
        out += j.is_array() ? '[' : '{';
        bool first = true;
        for (auto it = j.begin(); it != j.end() && out.size() <= kMax; ++it) {
            if (!first) out += ", ";
            first = false;
            // The replace handler matters because dump would otherwise throw on a string that is
            // not valid UTF-8, and building an error message must not fail.
            if (j.is_object()) out += json(it.key()).dump(-1, ' ', false, json::error_handler_t::replace) + ": ";
            DescribeInto(*it, depth + 1, out);
        }
        out += j.is_array() ? ']' : '}';
        return;
    }
    out += j.dump(-1, ' ', false, json::error_handler_t::replace);
}
}  // namespace

std::string JsonFieldReader::Describe(const json& j) {
    std::string text;
    DescribeInto(j, 0, text);
    constexpr size_t kMax = 48;
    if (text.size() > kMax) text = text.substr(0, kMax) + "...";
    return text;
}

const json* JsonFieldReader::Take(const char* name) {
    if (element_) {
        const json* v = element_;
        // Cleared as soon as it is handed out. If the element is a record, its fields call Take
        // next and must look in the record's scope instead of getting the whole element again.
        element_ = nullptr;
        path_ = elementPath_;
        return v;
    }
    Scope& s = scopes_.back();
    path_ = s.prefix.empty() ? std::string(name) : s.prefix + "." + name;
    // Noted even when the member is absent or its value turns out wrong, so a member with a bad
    // value is not also called unknown.
    s.taken.emplace_back(name);
    if (!s.members->is_object()) return nullptr;
    auto it = s.members->find(name);
    return it == s.members->end() ? nullptr : &*it;
}

void JsonFieldReader::Error(const std::string& message) {
    // The line gets whatever path_ holds at this moment. Code that visits nested values or checks
    // several members must set path_ again before it reports.
    errors_.push_back(LoadError{context_.file, context_.object, context_.component, path_, message});
}

void JsonFieldReader::CheckUnknown(const Scope& scope) {
    if (!scope.members->is_object()) return;
    for (auto it = scope.members->begin(); it != scope.members->end(); ++it) {
        if (std::find(scope.taken.begin(), scope.taken.end(), it.key()) != scope.taken.end()) continue;
        // Built from the scope's own prefix, since path_ still points at the last field visited.
        // With the prefix "prices[2]" and the key "amout" the line names "prices[2].amout".
        path_ = scope.prefix.empty() ? it.key() : scope.prefix + "." + it.key();
        Error("unknown field");
    }
}

void JsonFieldReader::Visit(const char* name, bool& v) {
    const json* j = Take(name);
    if (!j) return;
    // As in the other simple overloads, v is assigned only from a fitting value, so after an error
    // it still holds what it had before.
    if (j->is_boolean()) v = j->get<bool>();
    else Error("expected true or false, got " + Describe(*j));
}

void JsonFieldReader::Visit(const char* name, int& v) {
    const json* j = Take(name);
    if (!j) return;
    if (!j->is_number()) return Error("expected a number, got " + Describe(*j));
    double d = j->get<double>();
    // Integer tokens are checked as integers and do not go through the double.
    if (j->is_number_integer()) {
        if (!InIntRange(*j)) return Error("integer out of range: " + Describe(*j));
        v = static_cast<int>(j->get<int64_t>());
        return;
    }
    // A number written with a fraction or exponent is accepted when it is whole: 3.0 is read as 3,
    // while 2.5 is refused.
    if (d != std::floor(d)) return Error("expected an integer, got " + Describe(*j));
    // Must come before the cast, because converting a double that does not fit an int is undefined
    // behaviour. Both int limits are exact as doubles.
    if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
        return Error("integer out of range: " + Describe(*j));
    v = static_cast<int>(d);
}

void JsonFieldReader::Visit(const char* name, float& v) {
    const json* j = Take(name);
    if (!j) return;
    if (!j->is_number()) return Error("expected a number, got " + Describe(*j));
    float f = static_cast<float>(j->get<double>());
    if (!std::isfinite(f)) return Error("number out of range: " + Describe(*j));
    v = f;
}

void JsonFieldReader::Visit(const char* name, std::string& v) {
    const json* j = Take(name);
    if (!j) return;
    if (j->is_string()) v = j->get<std::string>();
    else Error("expected a string, got " + Describe(*j));
}

void JsonFieldReader::Visit(const char* name, glm::vec2& v) {
    const json* j = Take(name);
    if (!j) return;
    float f[2];
    if (Numbers(*j, 2, 2, f)) v = {f[0], f[1]};
    else Error("expected [x, y], got " + Describe(*j));
}

bool JsonFieldReader::ParseVec3(const json& j, glm::vec3& out, std::string& message) {
    float f[3];
    if (!Numbers(j, 3, 3, f)) {
        message = "expected [x, y, z], got " + Describe(j);
        return false;
    }
    out = {f[0], f[1], f[2]};
    return true;
}

bool JsonFieldReader::ParseRotation(const json& j, glm::quat& out, std::string& message) {
    float f[4];
    if (!Numbers(j, 3, 4, f)) {
        message = "expected Euler degrees [x, y, z] or a quaternion [x, y, z, w], got " + Describe(j);
        return false;
    }
    // Three numbers leave f[3] unset, so this case has to return before the length is computed.
    if (j.size() == 3) {
        out = QuatFromEuler({f[0], f[1], f[2]});
        return true;
    }
    // The length in double: squares of large floats overflow a float.
    double len = std::sqrt(double(f[0]) * f[0] + double(f[1]) * f[1] + double(f[2]) * f[2] + double(f[3]) * f[3]);
    // A near-zero length gives no direction and would blow up in the division below. Written as a
    // negated "greater than" so that a NaN would be refused too.
    if (!(len > 1e-6)) {
        message = "a rotation quaternion cannot be zero";
        return false;
    }
    // Only a quaternion that is visibly off unit length is normalised, so a written-out
    // unit quaternion reads back bit for bit.
    if (std::abs(len - 1.0) <= 1e-5) {
        // glm's constructor takes w first, while the JSON order is x, y, z, w; hence f[3] leads.
        out = glm::quat(f[3], f[0], f[1], f[2]);
    } else {
        // For example [0, 0, 0, 2] has length 2 and becomes w = 1 with x, y and z at 0.
        out = glm::quat(float(f[3] / len), float(f[0] / len), float(f[1] / len), float(f[2] / len));
    }
    return true;
}

void JsonFieldReader::Visit(const char* name, glm::vec3& v) {
    const json* j = Take(name);
    if (!j) return;
    std::string message;
    if (!ParseVec3(*j, v, message)) Error(message);
}

void JsonFieldReader::Visit(const char* name, glm::quat& v) {
    const json* j = Take(name);
    if (!j) return;
    std::string message;
    if (!ParseRotation(*j, v, message)) Error(message);
}

void JsonFieldReader::Visit(const char* name, Color& v) {
    const json* j = Take(name);
    if (!j) return;
    // Alpha is preset to 1, because Numbers leaves f[3] alone when the array has three entries.
    float f[4] = {1, 1, 1, 1};
    // A string that is no hex colour falls through: Numbers refuses it as a non-array, and the
    // shared error at the end is reported.
    if (j->is_string() && ParseHexColor(j->get<std::string>(), v)) return;
    if (Numbers(*j, 3, 4, f)) {
        v = Color{f[0], f[1], f[2], f[3]};
        return;
    }
    Error("expected a colour [r, g, b(, a)] or \"#rrggbb(aa)\", got " + Describe(*j));
}

void JsonFieldReader::VisitEnum(const char* name, int& v, const EnumNames* names) {
    const json* j = Take(name);
    if (!j) return;
    if (j->is_string()) {
        if (names) {
            for (auto& [value, n] : names->values)
                if (j->get<std::string>() == n) {
                    v = value;
                    return;
                }
        }
        std::string known;
        // The accepted names are listed in the message to make a misspelt one easy to correct.
        // Without a name table the list stays empty and the hint is dropped.
        if (names)
            for (auto& [value, n] : names->values) known += (known.empty() ? "" : ", ") + std::string(n);
        return Error("unknown value " + Describe(*j) + (known.empty() ? "" : " (one of: " + known + ")"));
    }
    // Only integer tokens count here, so 2.0 is refused although an int field would take it. With
    // a name table the number must be one of its values; without one, whatever fits an int is
    // accepted.
    if (j->is_number_integer() && InIntRange(*j)) {
        int i = static_cast<int>(j->get<int64_t>());
        if (names && std::none_of(names->values.begin(), names->values.end(), [&](auto& p) { return p.first == i; }))
            return Error("unknown value " + Describe(*j));
        v = i;
        return;
    }
    Error("expected a name or an integer, got " + Describe(*j));
}

// Finds what {"ref": "id"(, "component": "Type")} names. Fills the error itself.
Object* JsonFieldReader::ResolveRef(const json& j, std::string& targetId, std::string& componentName) {
    if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string()) {
        Error("expected a reference {\"ref\": \"id\"}, got " + Describe(j));
        return nullptr;
    }
    // Strict on purpose of the format: a misspelt "component" or "path" would otherwise be dropped
    // silently and the reference would point at something else.
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "ref" || it.key() == "component" || it.key() == "path") continue;
        Error("unknown member \"" + it.key() + "\" in a reference");
        return nullptr;
    }
    targetId = j["ref"].get<std::string>();
    if (j.contains("path") && !j["path"].is_string()) {
        Error("expected a path \"Child/Grandchild\", got " + Describe(j["path"]));
        return nullptr;
    }
    if (j.contains("component")) {
        if (!j["component"].is_string()) {
            Error("expected a component type name, got " + Describe(j["component"]));
            return nullptr;
        }
        componentName = j["component"].get<std::string>();
    }
    if (!ids_) {
        Error("a reference to \"" + targetId + "\" has nothing to name here: only scenes and templates hold objects");
        return nullptr;
    }
    Object* target = ids_->Find(targetId);
    if (!target) {
        Error("no object or component with id \"" + targetId + "\"");
        return nullptr;
    }
    if (!j.contains("path")) return target;
    // A path reaches into a template instance, whose own ids the outer file cannot see.
    const std::string path = j["path"].get<std::string>();
    GameObject* at = dynamic_cast<GameObject*>(target);
    // An id that names a component starts the path at the object that owns it.
    if (auto* component = dynamic_cast<Component*>(target)) at = &component->gameObject();
    if (!at) {
        Error("\"" + targetId + "\" names nothing a path can start from");
        return nullptr;
    }
    Transform* foundAt = at->transform().FindPath(path);
    GameObject* found = foundAt ? &foundAt->gameObject() : nullptr;
    if (!found) Error("\"" + targetId + "\" has no object at path \"" + path + "\"");
    // With a path the result is an object even if the id named a component, so the caller may
    // still apply "component" to it.
    return found;
}

void JsonFieldReader::Visit(const char* name, RefField& v) {
    const json* j = Take(name);
    if (!j) return;
    // An explicit null empties the reference, whereas an absent member leaves the default in
    // place.
    if (j->is_null()) return v.Clear();
    std::string id, componentName;
    Object* target = ResolveRef(*j, id, componentName);
    if (!target) return;
    const std::string wanted = RefTypeName(v);

    if (auto* component = dynamic_cast<Component*>(target)) {
        if (!componentName.empty()) return Error("\"" + id + "\" is a component: a component id takes no \"component\"");
        // Set is the type check: it returns false when the component does not suit the field.
        if (!v.Set(component))
            Error("\"" + id + "\" is a " + ComponentTypeName(*component) + ", expected " +
                  (v.IsObjectRef() ? "an object" : "a " + wanted));
        return;
    }
    auto* object = dynamic_cast<GameObject*>(target);
    if (!object) return Error("\"" + id + "\" names nothing a reference can hold");
    if (v.IsObjectRef()) {
        if (!componentName.empty()) return Error("the field takes an object, not a " + componentName + " component");
        v.Set(object);
        return;
    }
    if (!componentName.empty()) {
        const ComponentType* type = TypeRegistry::Global().FindByName(componentName);
        if (!type) return Error("unknown component type \"" + componentName + "\"");
        // Only the first component of the named type is tried. If the field refuses it, that is an
        // error, and later ones are not searched.
        for (auto& c : object->components()) {
            if (!type->isInstance(*c)) continue;
            if (!v.Set(c.get())) Error(componentName + " on \"" + id + "\" is not a " + wanted);
            return;
        }
        return Error("object \"" + id + "\" has no " + componentName + " component");
    }
    // An object given for a component field: its first component of the field's type.
    for (auto& c : object->components())
        if (v.Set(c.get())) return;
    Error("object \"" + id + "\" has no " + wanted + " component");
}

void JsonFieldReader::Visit(const char* name, AssetField& v) {
    const json* j = Take(name);
    if (!j) return;
    // Null and an empty path both return without a load or an error and leave the field as it was.
    if (j->is_null()) return;
    if (!j->is_string()) return Error("expected an asset path, got " + Describe(*j));
    std::string path = j->get<std::string>();
    if (path.empty()) return;
    std::string error;
    if (v.Load(path, error)) return;
    // A nested file's own error lines follow the line that names the reference.
    // A nested file with several errors: one line naming the reference, then its own lines.
    if (error.find('\n') == std::string::npos) return Error(error);
    Error("cannot load \"" + path + "\":");
    size_t start = 0;
    // Splits at newlines and skips empty lines. For "a\nb" (size 3) start runs 0, 2, 4 and the
    // loop ends after two lines. The location members stay blank since the heading line above
    // already carries them.
    while (start <= error.size()) {
        size_t end = error.find('\n', start);
        if (end == std::string::npos) end = error.size();
        if (end > start) errors_.push_back(LoadError{"", "", "", "", "  " + error.substr(start, end - start)});
        start = end + 1;
    }
}

void JsonFieldReader::Visit(const char* name, ListField& v) {
    const json* j = Take(name);
    if (!j) return;
    if (!j->is_array()) return Error("expected a list, got " + Describe(*j));
    // A copy, because visiting an element overwrites path_, and the next index must be added to
    // the list's path and not to the element's.
    const std::string base = path_;
    // The list takes the array's length before its elements are visited, so the indices passed to
    // VisitElement match the JSON.
    v.Resize(j->size());
    for (size_t i = 0; i < j->size(); ++i) {
        element_ = &(*j)[i];
        elementPath_ = base + "[" + std::to_string(i) + "]";
        v.VisitElement(i, name, *this);
        // Drops an element that was not taken, which the next unrelated field would otherwise
        // receive as its value.
        element_ = nullptr;
    }
}

void JsonFieldReader::Visit(const char* name, RecordField& v) {
    const json* j = Take(name);
    if (!j) return;
    if (!j->is_object()) return Error("expected a record {...}, got " + Describe(*j));
    scopes_.push_back(Scope{j, path_, {}});
    v.VisitFields(*this);
    // Moved out and popped before the check, so the enclosing record or component is current again
    // when the walk continues.
    Scope scope = std::move(scopes_.back());
    scopes_.pop_back();
    CheckUnknown(scope);
}

void JsonFieldReader::Visit(const char* name, EventList& v) {
    const json* j = Take(name);
    if (!j) return;
    if (!j->is_array()) return Error("expected a list of listeners, got " + Describe(*j));
    const std::string base = path_;
    // Collected apart and moved into the field at the end: listeners with errors are left out, the
    // valid ones keep their order, and the old list is replaced as a whole.
    std::vector<PersistentListener> listeners;
    for (size_t i = 0; i < j->size(); ++i) {
        const json& l = (*j)[i];
        const std::string at = base + "[" + std::to_string(i) + "]";
        path_ = at;
        if (!l.is_object()) {
            Error("expected a listener {\"target\", \"component\", \"operation\"}, got " + Describe(l));
            continue;
        }
        // Set instead of leaving at once, so that all unknown and missing members of one listener
        // are reported together. Past this point the three members are known to exist.
        bool bad = false;
        for (auto it = l.begin(); it != l.end(); ++it) {
            if (it.key() == "target" || it.key() == "component" || it.key() == "operation") continue;
            path_ = at + "." + it.key();
            Error("unknown field");
            bad = true;
        }
        for (const char* member : {"target", "component", "operation"}) {
            if (l.contains(member)) continue;
            path_ = at + "." + member;
            Error("missing");
            bad = true;
        }
        if (bad) continue;
        path_ = at + ".target";
        std::string id, ignored;
        // A "component" inside the target reference lands in ignored and is refused just below,
        // since the listener names its component in a member of its own.
        Object* target = ResolveRef(l["target"], id, ignored);
        if (!target) continue;
        auto* object = dynamic_cast<GameObject*>(target);
        if (!object || !ignored.empty()) {
            Error("a listener's target is an object, not a component");
            continue;
        }
        path_ = at + ".component";
        if (!l["component"].is_string()) {
            Error("expected a component type name, got " + Describe(l["component"]));
            continue;
        }
        std::string componentName = l["component"].get<std::string>();
        const ComponentType* type = TypeRegistry::Global().FindByName(componentName);
        if (!type) {
            Error("unknown component type \"" + componentName + "\"");
            continue;
        }
        // Checked while loading, so that a listener whose target lacks the component is reported
        // with its path in the file.
        if (std::none_of(object->components().begin(), object->components().end(),
                         [&](auto& c) { return type->isInstance(*c); })) {
            Error("object \"" + id + "\" has no " + componentName + " component");
            continue;
        }
        path_ = at + ".operation";
        if (!l["operation"].is_string()) {
            Error("expected an operation name, got " + Describe(l["operation"]));
            continue;
        }
        std::string operation = l["operation"].get<std::string>();
        if (!type->FindOperation(operation)) {
            Error(componentName + " has no operation \"" + operation + "\"");
            continue;
        }
        listeners.push_back(PersistentListener{Ref<GameObject>(object), componentName, operation});
    }
    v.listeners = std::move(listeners);
}

}  // namespace engine
