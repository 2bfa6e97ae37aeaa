#include "engine/prefs/DataDirLock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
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

// The holder writes its process id into the lock: through a link that would overwrite
// whatever the link points at, or create its target. A link, or anything but a regular
// file, is refused instead, and left as it is.
TEST_F(DataDirLockTest, ALockThatIsALinkOrNotAFileIsRefusedAndNotFollowed) {
    struct Case {
        const char* what;
        void (*plant)(const fs::path& dir, const fs::path& victim);
        const char* says;
    };
    const Case cases[] = {
        {"a link to a file", [](const fs::path& d, const fs::path& v) { fs::create_symlink(v, d / "prefs.lock"); },
         "symbolic link"},
        {"a dangling link",
         [](const fs::path& d, const fs::path& v) { fs::create_symlink(v.string() + ".new", d / "prefs.lock"); },
         "symbolic link"},
        {"a folder", [](const fs::path& d, const fs::path&) { fs::create_directories(d / "prefs.lock"); },
         "prefs.lock"},
        {"a named pipe", [](const fs::path& d, const fs::path&) { ::mkfifo((d / "prefs.lock").c_str(), 0644); },
         "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dir = root / c.what;
        fs::create_directories(dir);
        const fs::path victim = root / (std::string(c.what) + " victim");
        std::ofstream(victim) << "precious";
        c.plant(dir, victim);
        std::string error;
        EXPECT_FALSE(DataDirLock::Acquire(dir, error));
        EXPECT_NE(error.find((dir / "prefs.lock").string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        std::ifstream in(victim);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text, "precious");
        EXPECT_FALSE(fs::exists(victim.string() + ".new"));
    }
}

}  // namespace
