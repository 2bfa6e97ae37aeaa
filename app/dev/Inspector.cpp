/*
 * Draws one object's panel: its path, active box and tag, then a write button if the object has a
 * template file, then a section per component. Field edits go straight into the live component
 * through FieldEditor, while the active and enabled boxes edit a local copy and apply it through
 * the setter.
 */
#include "app/dev/Inspector.h"

#include <imgui.h>

#include "app/dev/FieldEditor.h"
#include "app/dev/ImGuiWidgets.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

namespace forgeland::dev {

std::string Inspector::WriteToFile(const engine::GameObject& object, const std::string& file) {
    std::string error;
    // The writer fills error on failure; the checks below supply a reason when there is no writer
    // or it left the text empty.
    if (writeBack && writeBack(object, error)) {
        engine::Log::Info("dev: " + object.Path() + " written to " + file);
        return "written to " + file;
    }
    if (!writeBack) error = "nothing can write template files in this build";
    if (error.empty()) error = "the writer gave no reason";
    engine::Log::Error("dev: " + object.Path() + " not written to " + file + ": " + error);
    return "not written: " + error;
}

void Inspector::Draw(engine::GameObject& object) {
    // The last write's result belongs to one object, so it is cleared when another is selected.
    if (shown_ != &object) {
        shown_ = &object;
        lastWrite_.clear();
    }
    ImGui::TextUnformatted(object.Path().c_str());
    bool active = object.activeSelf();
    if (ImGui::Checkbox("active", &active)) object.SetActive(active);
    ImGui::SameLine();
    ImGui::TextDisabled("tag %s", object.tag().c_str());

    // Both hooks are needed: one names the file, the other writes it. An empty name hides the
    // button.
    if (templateOf && writeBack) {
        const std::string file = templateOf(object);
        if (!file.empty()) {
            if (ImGui::Button("Write to file")) lastWrite_ = WriteToFile(object, file);
            ImGui::SameLine();
            ImGui::TextDisabled("%s", file.c_str());
            if (!lastWrite_.empty()) ImGui::TextWrapped("%s", lastWrite_.c_str());
        }
    }

    ImGuiWidgets widgets;
    int index = 0;
    for (auto& component : object.components()) {
        // The index keeps IDs apart when two components share a type or field names.
        ImGui::PushID(index++);
        const bool open = ImGui::CollapsingHeader(component->TypeName().c_str(), ImGuiTreeNodeFlags_DefaultOpen);
        if (auto* behaviour = dynamic_cast<engine::Behaviour*>(component.get())) {
            ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - 70);
            bool enabled = behaviour->enabled();
            if (ImGui::Checkbox("on", &enabled)) behaviour->SetEnabled(enabled);
        }
        if (open) FieldEditor::Edit(widgets, [&](engine::FieldVisitor& v) { component->Fields(v); });
        ImGui::PopID();
    }
}

}  // namespace forgeland::dev
