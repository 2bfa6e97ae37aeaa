#include "engine/animation/AnimationTypes.h"

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/Validate.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

void RegisterAnimationTypes() {
    TypeRegistry::Global().Register<Animator>("Animator", "Engine");
    // Controllers are plain files with "states", not {"asset": ...}: --validate learns them here.
    RegisterFileKind("states", [](const std::string& file, const std::string& label) {
        LoadErrors errors;
        std::string error;
        if (!AnimatorController::LoadAsset(file, error)) errors.push_back(LoadError{label, "", "", "", error});
        return errors;
    });
}

}  // namespace engine
