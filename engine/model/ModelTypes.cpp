/*
 * Adds two renderer types to the global type registry and hooks .glb and .gltf files up to a
 * template loader and a file check.
 */
#include "engine/model/ModelTypes.h"

#include "engine/assets/Template.h"
#include "engine/assets/Validate.h"
#include "engine/core/TypeRegistry.h"
#include "engine/model/Model.h"
#include "engine/model/ModelRenderer.h"
#include "engine/model/ModelTemplate.h"
#include "engine/model/SkinnedMeshRenderer.h"

namespace engine {

void RegisterModelTypes() {
    // Set before the first registration, so a second call returns at once and nothing is
    // registered twice.
    static bool done = false;
    if (done) return;
    done = true;
    auto& registry = TypeRegistry::Global();
    registry.Register<ModelRenderer>("ModelRenderer", "Engine");
    registry.Register<SkinnedMeshRenderer>("SkinnedMeshRenderer", "Engine");
    RegisterTemplateSource({".glb", ".gltf"}, LoadModelTemplate);
    RegisterFileCheck(FileCheck{"model", nullptr,
                                [](const std::string& file, const std::string&) { return Model::Check(file); },
                                {".glb", ".gltf"}});
}

}  // namespace engine
