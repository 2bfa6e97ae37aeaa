#pragma once
// HideFlags: marks an object as internal (hidden from tools, not saved, not editable).
// Our engine has no such flags of its own; this component is their minimal stand-in, set
// from scene data or code, and it applies to every component of its object. The set-ups'
// component searches (BaseInjectorSetup) leave out objects marked exactly NotEditable or
// exactly HideAndDontSave: those are the combinations tools use for their own objects.
#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

namespace tessik {

class HideFlags : public engine::Component {
public:
    enum Bits : int {
        None = 0,
        HideInHierarchy = 1,
        HideInInspector = 2,
        DontSaveInEditor = 4,
        NotEditable = 8,
        DontSaveInBuild = 16,
        DontUnloadUnusedAsset = 32,
        DontSave = DontSaveInEditor | DontSaveInBuild | DontUnloadUnusedAsset,
        HideAndDontSave = HideInHierarchy | NotEditable | DontSave,
    };

    int flags = None;

    void Fields(engine::FieldVisitor& v) override { v("flags", flags); }

    // The flags of the object's HideFlags component, or None when it has none.
    static int Of(const engine::GameObject& object);
};

}  // namespace tessik
