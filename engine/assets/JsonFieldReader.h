#pragma once
// JsonFieldReader: the loading FieldVisitor. Walks a component's (or a data asset's) Fields
// and takes, for each field, the JSON member of the same name; a member that is absent
// leaves the field at its default, and a member no field asked for is an unknown field.
// Every problem goes to the error list with the field's path ("prices[2].amount").
//
// Value rules (docs/scene-format.md): bool, numbers (ints must be whole and in range),
// strings, [x, y(, z)] vectors, rotations as [x, y, z] Euler degrees or [x, y, z, w],
// colours as [r, g, b(, a)] or "#rrggbb(aa)", enums by name or number, references
// {"ref": "id"} or {"ref": "objectId", "component": "Type"} (either with "path":
// "Child/Grandchild" to reach below the named object, into a template instance), assets as a path under assets/,
// lists as arrays, records as objects, event lists as [{"target", "component", "operation"}].
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/LoadError.h"
#include "engine/core/Fields.h"

namespace engine {

class Object;
class GameObject;

// The local ids of one file: what {"ref": "id"} may name.
class LocalIds {
public:
    // False when the id is already taken.
    bool Add(const std::string& id, Object* target);
    Object* Find(const std::string& id) const;

private:
    std::map<std::string, Object*> ids_;
};

// Where the fields being read sit, for error lines.
struct FieldContext {
    std::string file;
    std::string object;
    std::string component;
};

class JsonFieldReader final : public FieldVisitor {
public:
    // `fields` must be a JSON object. `ids` is null where references cannot appear (data
    // assets): any reference is then an error.
    JsonFieldReader(const nlohmann::ordered_json& fields, FieldContext context, const LocalIds* ids,
                    LoadErrors& errors);

    // Reports the members that no visited field took. Call once, after the Fields walk.
    void Finish();

    void Visit(const char* name, bool& v) override;
    void Visit(const char* name, int& v) override;
    void Visit(const char* name, float& v) override;
    void Visit(const char* name, std::string& v) override;
    void Visit(const char* name, glm::vec2& v) override;
    void Visit(const char* name, glm::vec3& v) override;
    void Visit(const char* name, glm::quat& v) override;
    void Visit(const char* name, Color& v) override;
    void VisitEnum(const char* name, int& v, const EnumNames* names) override;
    void Visit(const char* name, RefField& v) override;
    void Visit(const char* name, AssetField& v) override;
    void Visit(const char* name, ListField& v) override;
    void Visit(const char* name, RecordField& v) override;
    void Visit(const char* name, EventList& v) override;

    // Single values, shared with the object reader (transform members) so both parse alike.
    // Each returns false and fills `message` when the value does not fit.
    static bool ParseVec3(const nlohmann::ordered_json& j, glm::vec3& out, std::string& message);
    static bool ParseRotation(const nlohmann::ordered_json& j, glm::quat& out, std::string& message);
    // "got ..." text for a value, shortened.
    static std::string Describe(const nlohmann::ordered_json& j);

private:
    struct Scope {
        const nlohmann::ordered_json* members;
        std::string prefix;
        std::vector<std::string> taken;
    };
    // The value for the next field: the pending list element, or the scope's member `name`
    // (null when absent). Sets path_ for error lines.
    const nlohmann::ordered_json* Take(const char* name);
    void Error(const std::string& message);
    void CheckUnknown(const Scope& scope);
    Object* ResolveRef(const nlohmann::ordered_json& j, std::string& targetId, std::string& componentName);

    std::vector<Scope> scopes_;
    const nlohmann::ordered_json* element_ = nullptr;
    std::string elementPath_;
    std::string path_;
    FieldContext context_;
    const LocalIds* ids_;
    LoadErrors& errors_;
    bool finished_ = false;
};

}  // namespace engine
