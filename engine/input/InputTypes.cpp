#include "engine/input/InputTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/input/Joystick.h"

namespace engine {

void RegisterInputTypes() {
    static bool done = false;  // a second registration would only log warnings
    if (done) return;
    done = true;
    TypeRegistry::Global().Register<Joystick>("Joystick", "Engine");
}

}  // namespace engine
