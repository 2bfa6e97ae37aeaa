/*
 * Turns a walk over an object's fields into a JSON object. Write runs the walk with a fresh
 * writer, and each Visit hands its value to Put, which places it in the container on top of
 * stack_. Lists and records push their own container while their contents are visited and pop it
 * afterwards, so nesting in the JSON follows nesting in the fields.
 */
#include "engine/assets/JsonFieldWriter.h"

#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"

namespace engine {

using json = nlohmann::ordered_json;

JsonFieldWriter::JsonFieldWriter(RefWriter refs) : refs_(std::move(refs)) { stack_.push_back(&root_); }

json JsonFieldWriter::Write(const std::function<void(FieldVisitor&)>& walk, RefWriter refs) {
    JsonFieldWriter writer(std::move(refs));
    walk(writer);
    return writer.root_;
}

json JsonFieldWriter::Vec3(const glm::vec3& v) { return json::array({v.x, v.y, v.z}); }
json JsonFieldWriter::Quat(const glm::quat& q) { return json::array({q.x, q.y, q.z, q.w}); }

// The name is ignored inside a list: elements 1 and 2 visited under the same name are appended as
// [1, 2], where an object would keep a single member.
void JsonFieldWriter::Put(const char* name, json value) {
    json& top = *stack_.back();
    if (top.is_array()) top.push_back(std::move(value));
    else top[name] = std::move(value);
}

void JsonFieldWriter::Visit(const char* name, bool& v) { Put(name, v); }
void JsonFieldWriter::Visit(const char* name, int& v) { Put(name, v); }
void JsonFieldWriter::Visit(const char* name, float& v) { Put(name, v); }
void JsonFieldWriter::Visit(const char* name, std::string& v) { Put(name, v); }
void JsonFieldWriter::Visit(const char* name, glm::vec2& v) { Put(name, json::array({v.x, v.y})); }
void JsonFieldWriter::Visit(const char* name, glm::vec3& v) { Put(name, Vec3(v)); }
void JsonFieldWriter::Visit(const char* name, glm::quat& v) { Put(name, Quat(v)); }
void JsonFieldWriter::Visit(const char* name, Color& v) { Put(name, json::array({v.r, v.g, v.b, v.a})); }

// A value without a matching name, or an enum without names, is written as its number. When two
// names share a value, the first one listed is used.
void JsonFieldWriter::VisitEnum(const char* name, int& v, const EnumNames* names) {
    if (names)
        for (auto& [value, n] : names->values)
            if (value == v) return Put(name, n);
    Put(name, v);
}

void JsonFieldWriter::Visit(const char* name, RefField& v) {
    // A destroyed target reads as absent.
    Put(name, v.IsAlive() ? refs_(*v.Target()) : json());
}

void JsonFieldWriter::Visit(const char* name, AssetField& v) {
    Put(name, v.Path().empty() ? json() : json(v.Path()));
}

void JsonFieldWriter::Visit(const char* name, ListField& v) {
    Put(name, json::array());
    json& top = *stack_.back();
    // The pointer is taken after Put, since an append may move the parent's elements. It holds
    // until pop_back because only the new list grows while it is on top.
    json* list = top.is_array() ? &top.back() : &top[name];
    stack_.push_back(list);
    for (size_t i = 0; i < v.Size(); ++i) v.VisitElement(i, name, *this);
    stack_.pop_back();
}

void JsonFieldWriter::Visit(const char* name, RecordField& v) {
    Put(name, json::object());
    json& top = *stack_.back();
    json* record = top.is_array() ? &top.back() : &top[name];
    stack_.push_back(record);
    v.VisitFields(*this);
    stack_.pop_back();
}

void JsonFieldWriter::Visit(const char* name, EventList& v) {
    json listeners = json::array();
    // A listener whose target is gone keeps its entry, with a null target.
    for (auto& l : v.listeners) {
        GameObject* target = l.target.Get();
        listeners.push_back(json{{"target", target ? refs_(*target) : json()},
                                 {"component", l.component},
                                 {"operation", l.operation}});
    }
    Put(name, std::move(listeners));
}

}  // namespace engine
