#pragma once
// ModelRenderer: draws one static mesh of a model with its object's world matrix, in the
// mesh's own colours times `color`. What a model's template puts on each node that shows a
// mesh without a skin; data only, like MeshRenderer.
#include "engine/assets/AssetRef.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/model/Model.h"
#include "engine/render/DrawList.h"

namespace engine {

class ModelRenderer : public Behaviour {
public:
    // Editor-set.
    AssetRef<Model> model;
    int mesh = 0;  // [Limits: 0 <= mesh < the model's meshes] an index out of range draws nothing
    Color color;   // tints the mesh's colours; alpha is ignored: meshes are opaque
    bool castShadow = true;

    void Fields(FieldVisitor& v) override {
        v("model", model);
        v("mesh", mesh);
        v("color", color);
        v("castShadow", castShadow);
    }

    // The mesh drawn, or null (no model, or no such mesh).
    const MeshData* Mesh() const;
    // Appends this renderer's instance when it is enabled on an active object.
    void AppendTo(DrawList& list) const;
};

}  // namespace engine
