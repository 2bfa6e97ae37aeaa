// libFuzzer target: arbitrary bytes as a model file, read both as .glb and as .gltf. The
// loader must never crash, leak or trip a sanitizer; what it accepts must make a template
// whose renderers hand the draw list sound data, and whose clips sample to finite values.
// Build and run with scripts/fuzz.sh model.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/assets/LoadError.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/model/Model.h"
#include "engine/model/ModelTemplate.h"
#include "engine/model/ModelTypes.h"
#include "engine/model/SkinnedMeshRenderer.h"
#include "engine/render/DrawList.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "model_fuzz: %s\n", what);
    __builtin_trap();
}

void Check(const std::shared_ptr<engine::Model>& model) {
    for (const auto& mesh : model->meshes()) {
        for (uint32_t i : mesh->indices)
            if (i >= mesh->vertices.size()) Fail("an index past the vertices");
        for (const auto& part : mesh->parts)
            if (size_t(part.firstIndex) + part.indexCount > mesh->indices.size()) Fail("a part past the indices");
    }
    for (const engine::ModelClip& clip : model->clips())
        for (const engine::ClipChannel& channel : clip.channels)
            for (float t : {0.0f, clip.length * 0.37f, clip.length, clip.length + 1}) {
                const glm::vec3 v = channel.SampleVec3(t);
                const glm::quat q = channel.SampleRotation(t);
                if (!std::isfinite(v.x + v.y + v.z) || !std::isfinite(q.x + q.y + q.z + q.w))
                    Fail("a clip sampled to a value that is not finite");
            }
    // Into a world, and drawn: every skinned renderer's joints exist.
    engine::World world;
    world.CreateScene("Main");
    auto tmpl = engine::MakeModelTemplate(model, "fuzz.glb", "Fuzz");
    engine::GameObject& copy = tmpl->Instantiate();
    engine::DrawList list;
    for (auto* r : copy.GetComponentsInChildren<engine::SkinnedMeshRenderer>(true)) r->AppendTo(list);
    for (const auto& m : list.skinnedMeshes)
        for (const auto& v : m.mesh->vertices)
            for (int k = 0; k < 4; ++k)
                if (v.weights[k] > 0 && m.firstJoint + v.joints[k] >= list.joints.size())
                    Fail("a vertex follows a joint the draw list lacks");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsoleEnabled(false);
    engine::RegisterModelTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (bool binary : {true, false}) {
        engine::LoadErrors errors;
        auto model = engine::Model::FromBytes(std::span(data, size), binary, "fuzz", "", errors);
        if (bool(model) == !errors.empty()) Fail("a model and errors, or neither");
        if (model) Check(model);
    }
    return 0;
}
