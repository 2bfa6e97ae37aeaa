/*
 * Copies the component's state into a plain draw-list value, with alpha fixed at 1 because meshes
 * are opaque.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Transform.h"

namespace engine {

MeshInstance MeshRenderer::ToMeshInstance() const {
    MeshInstance m;
    m.primitive = primitive;
    m.world = transform().localToWorldMatrix();
    m.colour = {color.r, color.g, color.b, 1.0f};
    m.castsBlobShadow = castShadow;
    return m;
}

}  // namespace engine
