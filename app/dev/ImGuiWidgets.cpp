/*
 * Draws each field kind with an ImGui control and passes back whether it changed the value. The
 * calls are immediate mode: they must run inside an ImGui frame, and the label also serves as the
 * control's ID within the current ID scope.
 */
#include "app/dev/ImGuiWidgets.h"

#include <algorithm>
#include <cstring>

#include <imgui.h>

#include "engine/core/Color.h"

namespace forgeland::dev {

bool ImGuiWidgets::Bool(const std::string& label, bool& v) { return ImGui::Checkbox(label.c_str(), &v); }
bool ImGuiWidgets::Int(const std::string& label, int& v) { return ImGui::DragInt(label.c_str(), &v); }
bool ImGuiWidgets::Float(const std::string& label, float& v) {
    // Equal minimum and maximum mean no limits to ImGui. At 0.01 per pixel, a 100 pixel drag moves
    // the value by about 1.
    return ImGui::DragFloat(label.c_str(), &v, 0.01f, 0.0f, 0.0f, "%.4g");
}

bool ImGuiWidgets::Text(const std::string& label, std::string& v) {
    // The ImGui build here has no std::string input: edit a copy with room to grow.
    char buffer[512];
    // Copies at most 511 bytes, leaving the last one for the terminator.
    const size_t n = std::min(v.size(), sizeof buffer - 1);
    std::memcpy(buffer, v.data(), n);
    buffer[n] = '\0';
    if (!ImGui::InputText(label.c_str(), buffer, sizeof buffer)) return false;
    v = buffer;
    return true;
}

bool ImGuiWidgets::Vec2(const std::string& label, glm::vec2& v) {
    return ImGui::DragFloat2(label.c_str(), &v.x, 0.01f, 0.0f, 0.0f, "%.4g");
}
bool ImGuiWidgets::Vec3(const std::string& label, glm::vec3& v) {
    return ImGui::DragFloat3(label.c_str(), &v.x, 0.01f, 0.0f, 0.0f, "%.4g");
}
bool ImGuiWidgets::Rotation(const std::string& label, glm::vec3& eulerDegrees) {
    return ImGui::DragFloat3((label + " (deg)").c_str(), &eulerDegrees.x, 0.5f, 0.0f, 0.0f, "%.2f");
}
bool ImGuiWidgets::Colour(const std::string& label, engine::Color& v) {
    // ColorEdit4 reads and writes four floats starting at r.
    return ImGui::ColorEdit4(label.c_str(), &v.r, ImGuiColorEditFlags_Float);
}

bool ImGuiWidgets::Choice(const std::string& label, int& v, const std::vector<std::pair<int, std::string>>& choices) {
    // Stays "?" when v matches none of the choices; v itself is left alone until one is picked.
    const char* shown = "?";
    for (auto& [value, name] : choices)
        if (value == v) shown = name.c_str();
    bool changed = false;
    if (ImGui::BeginCombo(label.c_str(), shown)) {
        for (auto& [value, name] : choices) {
            // Clicking the entry already selected also returns true, so the second test keeps that
            // from counting as a change.
            if (ImGui::Selectable(name.c_str(), value == v) && value != v) {
                v = value;
                changed = true;
            }
        }
        ImGui::EndCombo();
    }
    return changed;
}

void ImGuiWidgets::ReadOnly(const std::string& label, const std::string& text) {
    // The fixed "%s" keeps a percent sign in the text from being read as a format.
    ImGui::LabelText(label.c_str(), "%s", text.c_str());
}

bool ImGuiWidgets::BeginGroup(const std::string& label) { return ImGui::TreeNode(label.c_str()); }
void ImGuiWidgets::EndGroup() { ImGui::TreePop(); }

}  // namespace forgeland::dev
