#include <gtest/gtest.h>

#include <filesystem>

#include "support/RunGame.h"

using testing_support::RunGame;
using testing_support::TempDir;

// The renderer runs for real without a display: offscreen on Mesa's software renderer.
TEST(RenderDemo, HeadlessRunWritesAScreenshotWithoutADisplay) {
    TempDir dir;
    auto shot = dir.path() / "out.png";
    auto r = RunGame({"--scene", std::string(FORGELAND_SOURCE_ASSETS) + "/scenes/RenderDemo.json", "--headless",
                      "--seconds", "1", "--data-dir", dir.str(), "--screenshot", shot.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(std::filesystem::exists(shot));
    EXPECT_GT(std::filesystem::file_size(shot), 10000u);
}
