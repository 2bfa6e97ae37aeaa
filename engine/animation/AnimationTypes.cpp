#include "engine/animation/AnimationTypes.h"

#include "engine/animation/Animator.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

void RegisterAnimationTypes() { TypeRegistry::Global().Register<Animator>("Animator", "Engine"); }

}  // namespace engine
