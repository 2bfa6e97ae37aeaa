// What the model module adds to the engine: model files under `--validate`.
#include "engine/model/ModelTypes.h"

#include <gtest/gtest.h>

#include "engine/assets/Validate.h"
#include "engine/log/Log.h"
#include "support/GltfModels.h"
#include "support/RunGame.h"

namespace engine {
namespace {

TEST(ModelTypes, ValidateChecksGlbAndGltfFilesAndPrintsTheirErrors) {
    RegisterModelTypes();
    testing_support::TempDir dir;
    testing_support::Arm().Write(dir.path() / "Arm.glb");
    // The ending is in capitals on purpose: a model file has to be recognised whatever the case of
    // its extension.
    testing_support::ColouredTriangle().Write(dir.path() / "Tri.GLTF");
    testing_support::GltfBuilder broken = testing_support::Arm();
    broken.doc["animations"][0]["samplers"][0]["interpolation"] = "CUBICSPLINE";
    broken.Write(dir.path() / "Broken.gltf");

    LogCapture log;
    EXPECT_EQ(ValidateFiles({(dir.path() / "Arm.glb").string(), (dir.path() / "Tri.GLTF").string()}), 0);
    // The capture stays open over both calls. Since it is empty here, the single line found later
    // must come from the second call.
    EXPECT_TRUE(log.Lines(LogLevel::Error).empty());
    // One bad file among good ones is enough for a result of 1, and the good arm adds no line.
    EXPECT_EQ(ValidateFiles({(dir.path() / "Arm.glb").string(), (dir.path() / "Broken.gltf").string()}), 1);
    auto errors = log.Lines(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    // The path is printed with forward slashes on every platform, hence generic_string.
    EXPECT_EQ(errors[0], (dir.path() / "Broken.gltf").generic_string() +
                             ": animations[0].samplers[0].interpolation: \"CUBICSPLINE\" interpolation is not "
                             "supported (use LINEAR or STEP)");
}

}  // namespace
}  // namespace engine
