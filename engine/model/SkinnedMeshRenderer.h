#pragma once
// SkinnedMeshRenderer: draws a skinned mesh of a model, its vertices following the bones:
// the objects a model's template made for the skin's joints, in the skin's joint order.
// Each frame's draw list gets every joint's world placement times its inverse bind matrix;
// the GPU blends up to four of them a vertex (SkinPosition in MeshData.h is the formula).
// The object's own placement is not applied to the vertices (glTF ignores a skinned
// mesh's node); it places the blob shadow.
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/model/Model.h"
#include "engine/render/DrawList.h"

namespace engine {

class SkinnedMeshRenderer : public Behaviour {
public:
    // Editor-set.
    AssetRef<Model> model;
    int mesh = 0;  // [Limits: 0 <= mesh < the model's meshes]
    int skin = 0;  // [Limits: 0 <= skin < the model's skins]
    std::vector<Ref<Transform>> bones;  // one per joint of the skin
    Color color;
    bool castShadow = true;

    void Fields(FieldVisitor& v) override {
        v("model", model);
        v("mesh", mesh);
        v("skin", skin);
        v("bones", bones);
        v("color", color);
        v("castShadow", castShadow);
    }

    // The skinned mesh drawn, or null (no model, no such mesh or skin, or a bone list that
    // does not match the skin).
    const MeshData* Mesh() const;
    // Appends this renderer's instance and its joint matrices when it is enabled on an
    // active object and every bone still exists.
    void AppendTo(DrawList& list) const;
};

}  // namespace engine
