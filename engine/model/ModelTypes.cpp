#include "engine/model/ModelTypes.h"

#include "engine/assets/Validate.h"
#include "engine/model/Model.h"

namespace engine {

void RegisterModelTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterFileCheck(FileCheck{"model", nullptr,
                                [](const std::string& file, const std::string&) { return Model::Check(file); },
                                {".glb", ".gltf"}});
}

}  // namespace engine
