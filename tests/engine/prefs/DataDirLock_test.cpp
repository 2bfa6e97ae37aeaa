/*
 * Checks who may hold a data folder: one successful Acquire keeps others out until its result is
 * reset, and a refusal returns something false and explains itself in the error string. Each test
 * works below its own temporary root, removed afterwards.
 */
#include "engine/prefs/DataDirLock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using engine::DataDirLock;

namespace {

class DataDirLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "forgeland_lock_XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern holds the real path only after this call.
        ASSERT_TRUE(::mkdtemp(pattern.data()));
        root = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path root;
};

// flock belongs to the open file, so a second Acquire in this process stands for a second
// copy of the game.
TEST_F(DataDirLockTest, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
    // Not created here, so Acquire must cope with a folder that does not exist yet.
    const fs::path dir = root / "data";
    std::string error;
    auto first = DataDirLock::Acquire(dir, error);
    ASSERT_TRUE(first) << error;

    std::string refused;
    EXPECT_FALSE(DataDirLock::Acquire(dir, refused));
    EXPECT_NE(refused.find(dir.string()), std::string::npos) << refused;
    EXPECT_NE(refused.find("in use"), std::string::npos) << refused;
    EXPECT_NE(refused.find(std::to_string(::getpid())), std::string::npos) << "names the holder: " << refused;

    first.reset();
    EXPECT_TRUE(DataDirLock::Acquire(dir, error)) << error;
}

TEST_F(DataDirLockTest, AFolderThatIsAFileCannotBeLocked) {
    std::ofstream(root / "file") << "x";
    std::string error;
    EXPECT_FALSE(DataDirLock::Acquire(root / "file", error));
    EXPECT_NE(error.find((root / "file").string()), std::string::npos) << error;
}

}  // namespace
