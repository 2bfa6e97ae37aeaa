#include "engine/animation/AnimationTypes.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/Validate.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
namespace {

LoadErrors CheckController(const std::string& file, const std::string& label) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (AnimatorController::FromText(text.str(), label, error)) return {};
    // The error starts with the label; LoadError puts it back in front.
    const std::string prefix = label + ": ";
    if (error.rfind(prefix, 0) == 0) error.erase(0, prefix.size());
    return {LoadError{label, "", "", "", error}};
}

}  // namespace

void RegisterAnimationTypes() {
    TypeRegistry::Global().Register<Animator>("Animator", "Engine");
    // A controller is the only data file whose top level lists "states".
    RegisterFileCheck(FileCheck{"animator controller",
                                [](const nlohmann::ordered_json& parsed) { return parsed.contains("states"); },
                                CheckController, {}});
}

}  // namespace engine
