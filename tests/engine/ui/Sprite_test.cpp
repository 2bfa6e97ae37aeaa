/*
 * Checks that Sprite::LoadAsset reads an image's size and its path below the asset root, and that
 * it returns nothing but an error text for a file that is no image.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/ui/Sprite.h"

using namespace engine;

TEST(Sprite, ReadsThePixelSizeAndKeepsTheAssetPath) {
    std::filesystem::path assets = FORGELAND_SOURCE_ASSETS;
    auto previousRoot = AssetDatabase::Root();
    AssetDatabase::SetRoot(assets);
    std::string error;
    auto sprite = Sprite::LoadAsset(assets / "Resources/UI/panel.png", error);
    // The root is global, so it is put back before the assertions; a failing ASSERT leaves the
    // test at once.
    AssetDatabase::SetRoot(previousRoot);

    ASSERT_TRUE(sprite) << error;
    EXPECT_EQ(sprite->path, "Resources/UI/panel.png");
    EXPECT_EQ(sprite->width, 128);
    EXPECT_EQ(sprite->height, 128);
}

TEST(Sprite, AFileThatIsNotAnImageIsRefusedWithAReason) {
    auto file = std::filesystem::temp_directory_path() / "forgeland_sprite_test_not_a_png.png";
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // load.
    std::ofstream(file) << "not an image";
    std::string error;
    auto sprite = Sprite::LoadAsset(file, error);
    std::filesystem::remove(file);
    EXPECT_FALSE(sprite);
    EXPECT_NE(error.find("not a readable PNG"), std::string::npos) << error;
}
