#pragma once
// Inspector: the selected object's components, each field drawn by FieldEditor with ImGui.
//
// Saving a tuned template instance back to its template file is not the overlay's own
// work: whoever knows the template files fills the two functions below. While either is
// empty the inspector shows no "Write to file" button.
#include <functional>
#include <string>

namespace engine {
class GameObject;
}

namespace forgeland::dev {

struct Inspector {
    // The template file `object` is an instance of, or "" when it is none.
    std::function<std::string(const engine::GameObject& object)> templateOf;
    // Writes the instance's current fields into its template file; false with `error`
    // filled when nothing was written.
    std::function<bool(const engine::GameObject& object, std::string& error)> writeBack;

    // Draws the inspector for `object` into the current ImGui window. The last line
    // written by "Write to file" stays below the button until another object is shown.
    void Draw(engine::GameObject& object);
    // What the button does: writes `object` through writeBack and logs the outcome (an
    // error names the file and why). Returns the line shown under the button.
    std::string WriteToFile(const engine::GameObject& object, const std::string& file);

private:
    const engine::GameObject* shown_ = nullptr;
    std::string lastWrite_;
};

}  // namespace forgeland::dev
