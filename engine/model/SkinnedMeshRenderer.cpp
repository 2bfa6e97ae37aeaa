/*
 * Turns a skinned mesh and its bones into one draw-list instance plus a run of joint matrices.
 * Mesh() checks the indices and the bone count, and AppendTo looks into the model only after it
 * succeeds.
 */
#include "engine/model/SkinnedMeshRenderer.h"

namespace engine {

const MeshData* SkinnedMeshRenderer::Mesh() const {
    const Model* m = model.get();
    if (!m || mesh < 0 || size_t(mesh) >= m->meshes().size() || skin < 0 || size_t(skin) >= m->skins().size())
        return nullptr;
    const MeshData* data = m->meshes()[size_t(mesh)].get();
    if (!data->skinned || bones.size() != m->skins()[size_t(skin)].joints.size()) return nullptr;
    return data;
}

void SkinnedMeshRenderer::AppendTo(DrawList& list) const {
    const MeshData* data = Mesh();
    if (!data || !isActiveAndEnabled()) return;
    const std::vector<glm::mat4>& inverseBind = model->skins()[size_t(skin)].inverseBind;
    const size_t first = list.joints.size();
    for (size_t j = 0; j < bones.size(); ++j) {
        const Transform* bone = bones[j].Get();
        if (!bone) {  // a bone destroyed under it: nothing sensible to draw
            // Takes back the matrices already pushed, since the list is shared: with 40 on entry
            // and bone 3 gone, it shrinks from 43 to 40 and no instance is added.
            list.joints.resize(first);
            return;
        }
        list.joints.push_back(bone->localToWorldMatrix() * inverseBind[j]);
    }
    ModelMeshInstance& m = list.skinnedMeshes.emplace_back();
    m.mesh = data;
    m.world = transform().localToWorldMatrix();
    m.colour = {color.r, color.g, color.b, 1.0f};
    m.castsBlobShadow = castShadow;
    m.firstJoint = std::uint32_t(first);
}

}  // namespace engine
