/*
 * Turns a walk over a component's fields into widget calls and one answer: did any value change.
 * Edit makes a fresh visitor and hands it to the caller's walk, which calls back one Visit
 * overload per field. Lists and records pass the same visitor down to their contents, so a nested
 * edit sets the same flag.
 */
#include "app/dev/FieldEditor.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"

namespace forgeland::dev {

std::string RefText(const engine::RefField& ref) {
    // Target() of a destroyed object dangles: ask IsAlive first.
    if (!ref.IsAlive() || !ref.Target()) return "none";
    engine::Object* target = ref.Target();
    if (auto* object = dynamic_cast<engine::GameObject*>(target)) return object->Path();
    if (auto* component = dynamic_cast<engine::Component*>(target))
        return component->gameObject().Path() + " (" + component->TypeName() + ")";
    // Reached by a live target that is neither a game object nor a component.
    return "none";
}

bool FieldEditor::Edit(FieldWidgets& widgets, const std::function<void(engine::FieldVisitor&)>& walk) {
    FieldEditor editor(widgets);
    walk(editor);
    return editor.changed();
}

void FieldEditor::Visit(const char* name, bool& v) { Note(widgets_.Bool(name, v)); }
void FieldEditor::Visit(const char* name, int& v) { Note(widgets_.Int(name, v)); }
void FieldEditor::Visit(const char* name, float& v) { Note(widgets_.Float(name, v)); }
void FieldEditor::Visit(const char* name, std::string& v) { Note(widgets_.Text(name, v)); }
void FieldEditor::Visit(const char* name, glm::vec2& v) { Note(widgets_.Vec2(name, v)); }
void FieldEditor::Visit(const char* name, glm::vec3& v) { Note(widgets_.Vec3(name, v)); }
void FieldEditor::Visit(const char* name, engine::Color& v) { Note(widgets_.Colour(name, v)); }

// The widget works on a copy in degrees, while glm's angles are in radians: a stored quarter turn
// about x shows as about 90 and goes back as about 1.57.
void FieldEditor::Visit(const char* name, glm::quat& v) {
    glm::vec3 degrees = glm::degrees(glm::eulerAngles(v));
    // Only an edit writes back: Euler angles do not round-trip a quaternion bit for bit.
    if (!widgets_.Rotation(name, degrees)) return;
    v = glm::quat(glm::radians(degrees));
    Note(true);
}

void FieldEditor::VisitEnum(const char* name, int& v, const engine::EnumNames* names) {
    // Without a name table the enum is edited as a plain integer, so any value can be entered.
    if (!names) return Note(widgets_.Int(name, v));
    std::vector<std::pair<int, std::string>> choices;
    choices.reserve(names->values.size());
    for (auto& [value, text] : names->values) choices.emplace_back(value, text);
    Note(widgets_.Choice(name, v, choices));
}

// Read-only kinds never reach Note, so they can't report a change.
void FieldEditor::Visit(const char* name, engine::RefField& v) { widgets_.ReadOnly(name, RefText(v)); }

void FieldEditor::Visit(const char* name, engine::AssetField& v) {
    widgets_.ReadOnly(name, v.Path().empty() ? "none" : v.Path());
}

void FieldEditor::Visit(const char* name, engine::EventList& v) {
    widgets_.ReadOnly(name, std::to_string(v.listeners.size()) + " listener(s)");
}

// A list "items" of two opens as "items [2]" with elements "[0]" and "[1]". The early return on a
// folded group keeps BeginGroup and EndGroup paired.
void FieldEditor::Visit(const char* name, engine::ListField& v) {
    if (!widgets_.BeginGroup(std::string(name) + " [" + std::to_string(v.Size()) + "]")) return;
    for (size_t i = 0; i < v.Size(); ++i) {
        const std::string element = "[" + std::to_string(i) + "]";
        v.VisitElement(i, element.c_str(), *this);
    }
    widgets_.EndGroup();
}

void FieldEditor::Visit(const char* name, engine::RecordField& v) {
    if (!widgets_.BeginGroup(name)) return;
    v.VisitFields(*this);
    widgets_.EndGroup();
}

}  // namespace forgeland::dev
