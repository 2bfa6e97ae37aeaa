/*
 * Implements the widget interface without any state of its own: values stay with the caller, and
 * what is folded or being dragged is kept by ImGui. An instance can therefore be made afresh for
 * each draw.
 */
#pragma once
// The inspector's widgets drawn with ImGui, one row per field.
#include "app/dev/FieldEditor.h"

namespace forgeland::dev {

class ImGuiWidgets final : public FieldWidgets {
public:
    bool Bool(const std::string& label, bool& v) override;
    bool Int(const std::string& label, int& v) override;
    bool Float(const std::string& label, float& v) override;
    bool Text(const std::string& label, std::string& v) override;
    bool Vec2(const std::string& label, glm::vec2& v) override;
    bool Vec3(const std::string& label, glm::vec3& v) override;
    bool Rotation(const std::string& label, glm::vec3& eulerDegrees) override;
    bool Colour(const std::string& label, engine::Color& v) override;
    bool Choice(const std::string& label, int& v, const std::vector<std::pair<int, std::string>>& choices) override;
    void ReadOnly(const std::string& label, const std::string& text) override;
    // True means a tree node was pushed, which EndGroup must pop.
    bool BeginGroup(const std::string& label) override;
    void EndGroup() override;
};

}  // namespace forgeland::dev
