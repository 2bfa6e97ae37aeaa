/*
 * Runs the static PlayerPrefs calls against an installed PrefStore, against the in-memory
 * fallback, and after the installed store has been destroyed. The installed store is shared by the
 * whole process, so the fixture uninstalls it before and after each test to stop values or a
 * dangling pointer passing from one test to the next.
 */
#include "engine/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/log/Log.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::PlayerPrefs;
using engine::PrefStore;

namespace {

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("forgeland_playerprefs_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        PlayerPrefs::Use(nullptr);
    }
    void TearDown() override {
        PlayerPrefs::Use(nullptr);
        // With an error_code, a failed cleanup is ignored instead of throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

TEST_F(PlayerPrefsTest, ReadsAndWritesTheInstalledStore) {
    PrefStore store(dir);
    PlayerPrefs::Use(&store);
    PlayerPrefs::SetInt("muted", 1);
    PlayerPrefs::SetString("p", "{}");
    EXPECT_EQ(store.GetInt("muted"), 1);
    EXPECT_EQ(PlayerPrefs::GetString("p"), "{}");
    EXPECT_TRUE(PlayerPrefs::HasKey("muted"));
    EXPECT_EQ(PlayerPrefs::GetInt("absent", -1), -1);
    ASSERT_TRUE(PlayerPrefs::Save());
    // A second store on the same folder sees just what reached the disk, so this proves that Save
    // wrote the value.
    EXPECT_EQ(PrefStore(dir).GetInt("muted"), 1);

    PlayerPrefs::DeleteKey("muted");
    EXPECT_FALSE(store.HasKey("muted"));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(store.HasKey("p"));
}

TEST_F(PlayerPrefsTest, WithoutAStoreKeepsValuesInMemoryAndWarnsOnce) {
    LogCapture log;
    PlayerPrefs::SetInt("region", 2);
    EXPECT_EQ(PlayerPrefs::GetInt("region"), 2);
    EXPECT_FALSE(PlayerPrefs::Save());
    PlayerPrefs::SetString("p", "x");
    // Two writes, a read and a refused Save share this one warning.
    EXPECT_EQ(log.Lines(LogLevel::Warning).size(), 1u);
    EXPECT_TRUE(log.Lines(LogLevel::Error).empty());

    // Uninstalling starts a fresh in-memory store.
    PlayerPrefs::Use(nullptr);
    EXPECT_FALSE(PlayerPrefs::HasKey("region"));
}

TEST_F(PlayerPrefsTest, ADestroyedStoreUninstallsItself) {
    {
        PrefStore store(dir);
        PlayerPrefs::Use(&store);
        PlayerPrefs::SetInt("coins", 5);
    }
    // The capture starts after the store is gone, so the warning counted below comes from HasKey
    // falling back to memory.
    LogCapture log;
    EXPECT_FALSE(PlayerPrefs::HasKey("coins"));  // would read freed memory if still installed
    EXPECT_EQ(log.Lines(LogLevel::Warning).size(), 1u);
}

}  // namespace
