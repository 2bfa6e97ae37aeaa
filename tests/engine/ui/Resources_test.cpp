#include <filesystem>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/ui/Resources.h"
#include "engine/log/Log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Points the asset database at a folder for one test and forgets every cached lookup on
// both sides, so no test sees another's results.
class ResourcesTest : public ::testing::Test {
protected:
    void UseAssets(const fs::path& root) {
        AssetDatabase::SetRoot(root);
        AssetDatabase::Clear();
        Resources::ClearCache();
    }
    void TearDown() override { UseAssets(previousRoot_); }

private:
    fs::path previousRoot_ = AssetDatabase::Root();
};

// A scratch assets folder with a file just outside its Resources folder, and a link inside
// Resources that points at it.
struct EscapeFixture {
    fs::path dir = fs::temp_directory_path() / ("forgeland_resources_test_" + std::to_string(::getpid()));
    fs::path assets = dir / "assets";

    EscapeFixture() {
        fs::remove_all(dir);
        fs::create_directories(assets / "Resources/Icons");
        fs::path icon = fs::path(FORGELAND_SOURCE_ASSETS) / "Resources/Icons/ore.png";
        fs::copy_file(icon, assets / "Resources/Icons/ore.png");
        fs::copy_file(icon, assets / "secret.png");
        fs::create_symlink("../../secret.png", assets / "Resources/Icons/link.png");
    }
    ~EscapeFixture() { fs::remove_all(dir); }
};

}  // namespace

TEST_F(ResourcesTest, FindsAnIconByItsNameAndCachesIt) {
    UseAssets(FORGELAND_SOURCE_ASSETS);
    auto ore = Resources::LoadSprite("Icons/ore");
    ASSERT_TRUE(ore);
    EXPECT_EQ(ore->path, "Resources/Icons/ore.png");
    EXPECT_EQ(ore->width, 128);
    EXPECT_EQ(Resources::LoadSprite("Icons/ore"), ore);
    EXPECT_NE(Resources::LoadSprite("Icons/wood"), ore);
}

TEST_F(ResourcesTest, AMissingIconIsAbsentWithOneWarning) {
    UseAssets(FORGELAND_SOURCE_ASSETS);
    LogCapture log;
    EXPECT_FALSE(Resources::LoadSprite("Icons/unobtainium"));
    EXPECT_FALSE(Resources::LoadSprite("Icons/unobtainium"));
    auto warnings = log.Lines(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Icons/unobtainium"), std::string::npos) << warnings[0];
}

// Every name here reaches a real PNG if it is not confined to assets/Resources.
TEST_F(ResourcesTest, NamesThatLeaveTheResourcesFolderFindNothing) {
    EscapeFixture files;
    UseAssets(files.assets);
    ASSERT_TRUE(Resources::LoadSprite("Icons/ore")) << "the fixture itself is sound";

    const std::string names[] = {
        "../secret",
        "Icons/../../secret",
        "./../secret",
        "../Resources/Icons/ore",
        (files.assets / "Resources/Icons/ore").string(),
        (files.assets / "secret").string(),
        "Icons/link",  // a symbolic link out of the folder
    };
    LogCapture log;
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Resources::LoadSprite(name));
    }
    EXPECT_EQ(log.Lines(LogLevel::Warning).size(), std::size(names));
}

TEST_F(ResourcesTest, ClimbingWithinTheFolderIsAllowed) {
    UseAssets(FORGELAND_SOURCE_ASSETS);
    auto ore = Resources::LoadSprite("UI/../Icons/ore");
    ASSERT_TRUE(ore);
    EXPECT_EQ(ore->path, "Resources/Icons/ore.png");
}
