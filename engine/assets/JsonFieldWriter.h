#pragma once
// JsonFieldWriter: the dumping FieldVisitor, the loader's mirror. It writes each field in
// the form JsonFieldReader reads back (floats exactly, rotations as [x, y, z, w], colours as
// [r, g, b, a], enums by name when they have names, assets as their path). How a reference
// is written depends on the caller: the scene writer gives local ids, the state dump paths.
#include <functional>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Fields.h"

namespace engine {

class Object;

class JsonFieldWriter final : public FieldVisitor {
public:
    // Writes a live (non-null) reference target: a GameObject or a Component.
    using RefWriter = std::function<nlohmann::ordered_json(Object& target)>;

    explicit JsonFieldWriter(RefWriter refs);

    // The fields of one Fields walk, as a JSON object.
    static nlohmann::ordered_json Write(const std::function<void(FieldVisitor&)>& walk, RefWriter refs);
    const nlohmann::ordered_json& result() const { return root_; }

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

    static nlohmann::ordered_json Vec3(const glm::vec3& v);
    static nlohmann::ordered_json Quat(const glm::quat& q);

private:
    // Puts a value as member `name` of the current object, or appends it inside a list.
    void Put(const char* name, nlohmann::ordered_json value);

    nlohmann::ordered_json root_ = nlohmann::ordered_json::object();
    std::vector<nlohmann::ordered_json*> stack_;
    RefWriter refs_;
};

}  // namespace engine
