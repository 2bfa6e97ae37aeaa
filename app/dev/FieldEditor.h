#pragma once
// FieldEditor: the inspector's FieldVisitor. It walks a component's Fields, as the scene
// loader and the state dump do, and hands each field to a widget of its kind; a widget
// edits the value in place, through the reference the walk gave, so the game sees the
// change at once. The widgets are an interface: the overlay draws them with ImGui, tests
// script them, and the mapping from field kind to widget is the same for both.
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Fields.h"

namespace engine {
class Object;
}

namespace forgeland::dev {

class FieldWidgets {
public:
    virtual ~FieldWidgets() = default;
    // Each editing widget returns true when it changed the value.
    virtual bool Bool(const std::string& label, bool& v) = 0;
    virtual bool Int(const std::string& label, int& v) = 0;
    virtual bool Float(const std::string& label, float& v) = 0;
    virtual bool Text(const std::string& label, std::string& v) = 0;
    virtual bool Vec2(const std::string& label, glm::vec2& v) = 0;
    virtual bool Vec3(const std::string& label, glm::vec3& v) = 0;
    // A rotation, as Euler angles in degrees (x, y, z): what a person types.
    virtual bool Rotation(const std::string& label, glm::vec3& eulerDegrees) = 0;
    virtual bool Colour(const std::string& label, engine::Color& v) = 0;
    // An enum with names: v is one of the choices' values.
    virtual bool Choice(const std::string& label, int& v, const std::vector<std::pair<int, std::string>>& choices) = 0;
    // Shown, not edited: references (by path), assets (by file), event lists.
    virtual void ReadOnly(const std::string& label, const std::string& text) = 0;
    // Lists and records open a group; false when it is folded (its fields are skipped,
    // and EndGroup is not called).
    virtual bool BeginGroup(const std::string& label) = 0;
    virtual void EndGroup() = 0;
};

// How a reference is shown: "Root/Child" for an object, "Root/Child (Type)" for a
// component, "none" when empty or destroyed.
std::string RefText(const engine::RefField& ref);

class FieldEditor final : public engine::FieldVisitor {
public:
    explicit FieldEditor(FieldWidgets& widgets) : widgets_(widgets) {}

    // Draws every field of `walk` (a component's Fields). True when any value changed.
    static bool Edit(FieldWidgets& widgets, const std::function<void(engine::FieldVisitor&)>& walk);
    bool changed() const { return changed_; }

    void Visit(const char* name, bool& v) override;
    void Visit(const char* name, int& v) override;
    void Visit(const char* name, float& v) override;
    void Visit(const char* name, std::string& v) override;
    void Visit(const char* name, glm::vec2& v) override;
    void Visit(const char* name, glm::vec3& v) override;
    void Visit(const char* name, glm::quat& v) override;
    void Visit(const char* name, engine::Color& v) override;
    void VisitEnum(const char* name, int& v, const engine::EnumNames* names) override;
    void Visit(const char* name, engine::RefField& v) override;
    void Visit(const char* name, engine::AssetField& v) override;
    void Visit(const char* name, engine::ListField& v) override;
    void Visit(const char* name, engine::RecordField& v) override;
    void Visit(const char* name, engine::EventList& v) override;

private:
    void Note(bool changed) { changed_ = changed_ || changed; }

    FieldWidgets& widgets_;
    bool changed_ = false;
};

}  // namespace forgeland::dev
