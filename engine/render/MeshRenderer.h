#pragma once
// MeshRenderer: draws one built-in primitive with its object's world matrix in one flat
// colour. Data only; the frame's draw list is filled from it.
#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/render/DrawList.h"

namespace engine {

template <>
inline const EnumNames* EnumNamesOf<Primitive>() {
    static const EnumNames names{{{int(Primitive::Box), "Box"},
                                  {int(Primitive::Cylinder), "Cylinder"},
                                  {int(Primitive::Sphere), "Sphere"},
                                  {int(Primitive::Capsule), "Capsule"},
                                  {int(Primitive::Plane), "Plane"},
                                  {int(Primitive::Cone), "Cone"}}};
    return &names;
}

class MeshRenderer : public Behaviour {
public:
    Primitive primitive = Primitive::Box;
    Color color;  // alpha is ignored: meshes are opaque
    bool castShadow = true;

    void Fields(FieldVisitor& v) override {
        v("primitive", primitive);
        v("color", color);
        v("castShadow", castShadow);
    }

    // Drawn at all: enabled on an active object.
    bool visible() const { return isActiveAndEnabled(); }
    // What the draw list needs for this mesh.
    MeshInstance ToMeshInstance() const;
};

}  // namespace engine
