#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/render/gl/RgbaImage.h"
#include "support/ImageDiff.h"
#include "support/RunGame.h"

using testing_support::DifferingFraction;
using testing_support::RunGame;
using testing_support::TempDir;

namespace {
const std::filesystem::path kReference = std::filesystem::path(FORGELAND_TEST_DATA) / "render/RenderDemo_reference.png";
}  // namespace

// The whole path a player's screen takes: the demo scene file, the scene-to-draw-list walk,
// the renderer offscreen on Mesa's software rasteriser, the PNG. No display is needed.
TEST(RenderDemo, ScreenshotWithoutADisplayMatchesTheReference) {
    TempDir dir;
    auto shot = dir.path() / "out.png";
    auto r = RunGame({"--scene", std::string(FORGELAND_SOURCE_ASSETS) + "/scenes/RenderDemo.json", "--headless",
                      "--seconds", "1", "--data-dir", dir.str(), "--screenshot", shot.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto actual = engine::LoadImageFile(shot);
    ASSERT_TRUE(actual);
    if (std::getenv("FORGELAND_UPDATE_REFERENCE")) {
        std::filesystem::copy_file(shot, kReference, std::filesystem::copy_options::overwrite_existing);
        GTEST_SKIP() << "reference updated";
    }
    auto reference = engine::LoadImageFile(kReference);
    ASSERT_TRUE(reference) << "missing " << kReference;
    ASSERT_EQ(actual->width, reference->width);
    ASSERT_EQ(actual->height, reference->height);
    EXPECT_LT(DifferingFraction(*actual, *reference, 16), 0.002);
}
