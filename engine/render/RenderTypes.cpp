/*
 * Adds the camera and mesh components to the global type registry; a static flag turns every call
 * after the first into a no-op.
 */
#include "engine/render/RenderTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

void RegisterRenderTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    auto& registry = TypeRegistry::Global();
    registry.Register<Camera>("Camera", "Engine");
    registry.Register<MeshRenderer>("MeshRenderer", "Engine");
}

}  // namespace engine
