/*
 * Resolves a renderer's model and mesh index to mesh data and, when there is something to show,
 * appends one instance of it to the draw list.
 */
#include "engine/model/ModelRenderer.h"

#include "engine/core/Transform.h"

namespace engine {

const MeshData* ModelRenderer::Mesh() const {
    const Model* m = model.get();
    if (!m || mesh < 0 || size_t(mesh) >= m->meshes().size()) return nullptr;
    return m->meshes()[size_t(mesh)].get();
}

void ModelRenderer::AppendTo(DrawList& list) const {
    const MeshData* data = Mesh();
    // Tested before emplace_back, so nothing half-filled enters the list.
    if (!data || !isActiveAndEnabled()) return;
    ModelMeshInstance& m = list.modelMeshes.emplace_back();
    m.mesh = data;
    m.world = transform().localToWorldMatrix();
    m.colour = {color.r, color.g, color.b, 1.0f};
    m.castsBlobShadow = castShadow;
}

}  // namespace engine
