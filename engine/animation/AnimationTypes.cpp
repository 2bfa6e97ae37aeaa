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
        if (!AnimatorController::LoadAsset(file, error)) {
            // The loader names the file itself; the line names it once, as the validator shows it.
            const std::string prefix = file + ": ";
            if (error.rfind(prefix, 0) == 0) error.erase(0, prefix.size());
            errors.push_back(LoadError{label, "", "", "", error});
        }
        return errors;
    });
}

}  // namespace engine
