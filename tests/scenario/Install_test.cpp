// The game as an installed program: `cmake --install` to a prefix, the prefix moved
// elsewhere, and the copy run from another folder with a fresh data folder finds its
// assets and its jars beside itself, not in the build or source tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/RunGame.h"
#if FORGELAND_HAS_JNI
#include "engine/java/jni/JniBackend.h"
#endif

namespace fs = std::filesystem;
using testing_support::RunProgram;
using testing_support::TempDir;

namespace {

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class InstalledCopy : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path first = dir.path() / "first";
        auto install = RunProgram(FORGELAND_CMAKE_COMMAND, {"--install", FORGELAND_BUILD_DIR, "--prefix", first.string()});
        ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
        // Moved after installing: nothing may point at where it was put.
        prefix = dir.path() / "moved";
        fs::rename(first, prefix);
        program = (prefix / "bin" / "forgeland").string();
        // A scene only the installed assets hold: loading it proves where they came from.
        fs::copy_file(prefix / "share/forgeland/assets/scenes/Game.json",
                      prefix / "share/forgeland/assets/scenes/OnlyInstalled.json");
        fs::create_directories(dir.path() / "elsewhere");
    }
    testing_support::GameRunResult Run(std::vector<std::string> more) {
        std::vector<std::string> args = {"--headless", "--data-dir", (dir.path() / "data").string()};
        args.insert(args.end(), more.begin(), more.end());
        return RunProgram(program, args, dir.path() / "elsewhere");
    }

    TempDir dir;
    fs::path prefix;
    std::string program;
};

TEST_F(InstalledCopy, PlaysALevelFromItsOwnAssets) {
    auto r = Run({"--autoplay", "--levels", "1", "--scene", "scenes/OnlyInstalled.json"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Saving Player"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir.path() / "data" / "prefs.json"));
}

// The menu entry starts the installed program by name, with the installed icon.
TEST_F(InstalledCopy, HasAMenuEntryAndItsIcon) {
    const fs::path entry = prefix / "share/applications/forgeland.desktop";
    const std::string text = ReadAll(entry);
    EXPECT_NE(text.find("\nExec=forgeland\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nIcon=forgeland\n"), std::string::npos) << text;
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/icons/hicolor/128x128/apps/forgeland.png"));
    auto validate = RunProgram("desktop-file-validate", {entry.string()});
    if (validate.exitCode == 127) GTEST_SKIP() << "desktop-file-validate is not installed (scripts/setup.sh)";
    EXPECT_EQ(validate.exitCode, 0) << validate.out << validate.err;
}

#if FORGELAND_HAS_JNI
TEST_F(InstalledCopy, StartsTheJvmBridgeFromItsOwnJars) {
    std::string why;
    if (!engine::java::DesktopJvmRunsHere(why)) GTEST_SKIP() << why;
    auto r = Run({"--seconds", "1", "--bridge", "jvm"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("ShowBannerAd ..."), std::string::npos) << r.out;

    // Without them it fails naming where it looked, never falling back to the build's.
    const fs::path java = prefix / "share/forgeland/java";
    fs::remove_all(java);
    r = Run({"--seconds", "1", "--bridge", "jvm"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(java.string()), std::string::npos) << r.err;
}
#endif

}  // namespace
