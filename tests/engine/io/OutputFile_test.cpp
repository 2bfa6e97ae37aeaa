/*
 * Checks that an output file is either replaced as a whole or left as it was. New text gathers out
 * of sight of the target and takes its place at Commit; WriteOutputFile does the whole sequence in
 * one call, and CheckOutputTarget judges a target beforehand. The fixture gives each test a folder
 * of its own, where the tests plant a target, write to it, then read back the target and the
 * error. Several of them also search the folder for leftover temporary files.
 */
#include "engine/io/OutputFile.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Gives each test an empty folder and removes it afterwards, along with helpers for reading,
// planting and looking for leftovers.
class OutputFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GoogleTest builds a new fixture object for each test, so the counter has to be static to
        // go on counting. The process id keeps apart test programs running at the same time.
        static std::atomic<int> counter{0};
        dir = fs::temp_directory_path() /
              ("forgeland_output_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        // Process ids are reused, so a folder left by an earlier run may already have this name.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        // Gives the owner full access to the folder again so that its entries can be deleted. The
        // error_code forms keep a failed cleanup from throwing out of TearDown.
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }
    // Follows links, and gives an empty string for a file that cannot be opened, so an empty
    // result does not prove that the file exists.
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file before the next line runs.
    static void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    // Nothing of a write may stay behind beside the target.
    void ExpectNoTemporaryFile() const {
        // Looks at direct entries only and matches ".tmp" anywhere in the name, so a test that
        // calls this must not give its own files such a name.
        for (const auto& entry : fs::directory_iterator(dir))
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    }

    fs::path dir;
};

// Writes past a size fail as on a full disk (EFBIG instead of ENOSPC; the same checks
// catch both). Needs neither root nor a mount. Undone by the destructor.
struct FileSizeLimit {
    // By default SIGXFSZ ends the process. With the signal ignored, the write that crosses the
    // limit returns an error the code under test can report.
    explicit FileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &saved);
        struct rlimit limit = saved;
        // Only the soft limit moves. The hard limit stays as it was, because an ordinary process
        // that lowers it cannot raise it again. RLIM_INFINITY here means as much as the hard limit
        // allows.
        limit.rlim_cur = bytes == RLIM_INFINITY ? saved.rlim_max : bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &saved); }
    struct rlimit saved {};
};

TEST_F(OutputFileTest, ReplacesAFileAndKeepsItsMode) {
    const fs::path target = dir / "out.json";
    std::string error;
    ASSERT_TRUE(engine::WriteOutputFile(target, "first", error)) << error;
    EXPECT_EQ(Read(target), "first");
    // Owner-only read and write, 0600, is narrower than the mode a new file commonly gets, so a
    // replacement that forgot to copy the mode would show up below.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);

    engine::OutputFile file;
    ASSERT_TRUE(file.Open(target)) << file.Error();
    ASSERT_TRUE(file.Write("sec"));
    ASSERT_TRUE(file.Write("ond"));
    EXPECT_EQ(Read(target), "first") << "nothing reaches the target before Commit";
    ASSERT_TRUE(file.Commit()) << file.Error();
    EXPECT_EQ(Read(target), "second");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    ExpectNoTemporaryFile();
}

TEST_F(OutputFileTest, AnUncommittedFileLeavesTheTargetAndNoTemporaryFile) {
    const fs::path target = dir / "out.json";
    Write(target, "kept");
    {
        // The inner scope destroys the file without a Commit, which is the situation under test.
        engine::OutputFile file;
        ASSERT_TRUE(file.Open(target));
        ASSERT_TRUE(file.Write("lost"));
    }
    EXPECT_EQ(Read(target), "kept");
    ExpectNoTemporaryFile();
}

// Each kind of target that must not be replaced, and each way a write can fail: refused
// or failed with the file and the reason named, what was there untouched.
TEST_F(OutputFileTest, RefusesWhatMustNotBeReplacedAndFailsWithoutTouchingIt) {
    // The prepare step makes the target and returns its path, the reason is a part of the expected
    // error, and check looks at the target after the failed write.
    struct Case {
        const char* what;
        std::function<fs::path(const fs::path& dir)> prepare;  // the target
        std::string reason;
        std::function<void(const fs::path& target)> check;  // it is as it was
    };
    const Case cases[] = {
        {"a device", [](const fs::path&) { return fs::path("/dev/null"); }, "a character device, not a regular file",
         [](const fs::path& t) { EXPECT_TRUE(fs::is_character_file(t)); }},
        {"a folder",
         [](const fs::path& d) {
             // The inner folder makes the target non-empty, and its survival shows that the
             // contents were left alone.
             fs::create_directories(d / "shots" / "inside");
             return d / "shots";
         },
         "a folder, not a regular file", [](const fs::path& t) { EXPECT_TRUE(fs::exists(t / "inside")); }},
        {"a link to a file",
         [](const fs::path& d) {
             Write(d / "real", "real");
             fs::create_symlink(d / "real", d / "link");
             return d / "link";
         },
         "a symbolic link (not followed)",
         [](const fs::path& t) {
             // Two ways to go wrong are told apart: replacing the link would make it a regular
             // file, and writing through it would change the text of the real one.
             EXPECT_TRUE(fs::is_symlink(t));
             EXPECT_EQ(Read(t), "real");
         }},
        {"a named pipe",
         [](const fs::path& d) {
             ::mkfifo((d / "pipe").c_str(), 0644);
             return d / "pipe";
         },
         "a named pipe", [](const fs::path& t) { EXPECT_TRUE(fs::is_fifo(t)); }},
        {"a read-only file",
         [](const fs::path& d) {
             Write(d / "ro.json", "old");
             fs::permissions(d / "ro.json", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
             return d / "ro.json";
         },
         // Root may open it for writing, anyone else is told by the system.
         ::geteuid() == 0 ? "read-only (mode 0444)" : "Permission denied",
         [](const fs::path& t) {
             EXPECT_EQ(Read(t), "old");
             EXPECT_EQ(fs::status(t).permissions() & fs::perms::all,
                       fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         }},
        {"a full disk",
         [](const fs::path& d) {
             Write(d / "shot.png", "the good earlier picture");
             return d / "shot.png";
         },
         "File too large", [](const fs::path& t) { EXPECT_EQ(Read(t), "the good earlier picture"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path target = c.prepare(dir);
        std::string checked;
        // The full disk is the one case whose target is an ordinary writable file, so the check
        // beforehand must accept it and only the write itself can fail.
        const bool full = std::string(c.what) == "a full disk";
        EXPECT_EQ(engine::CheckOutputTarget(target, checked), full) << checked;
        std::string error;
        {
            // 4096 bytes are written against a limit of 1024, so the write fails partway. The
            // scope lifts the limit before the results are examined.
            FileSizeLimit limit(full ? 1024 : RLIM_INFINITY);
            EXPECT_FALSE(engine::WriteOutputFile(target, std::string(4096, 'x'), error));
        }
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(error.rfind("cannot write " + target.string(), 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        if (!full) {
            EXPECT_NE(checked.find(c.reason), std::string::npos) << checked;
        }
        c.check(target);
        ExpectNoTemporaryFile();
    }
}

// A file planted under a temporary name that belongs to this process (a link to
// somewhere else included) is removed, never written through.
TEST_F(OutputFileTest, ALinkAtTheTemporaryNameIsNeverFollowed) {
    const fs::path victim = dir / "victim";
    Write(victim, "untouched");
    const fs::path temporary = dir / "prefs.json.tmp.1.0";
    fs::create_symlink(victim, temporary);
    std::string error;
    // The temporary name is passed in so that the planted link sits exactly where the writer will
    // create its file.
    ASSERT_TRUE(engine::WriteOutputFile(dir / "prefs.json", "{}", error, {.temporary = temporary})) << error;
    EXPECT_EQ(Read(victim), "untouched");
    EXPECT_EQ(Read(dir / "prefs.json"), "{}");
    // symlink_status looks at the link itself; a plain exists would follow it to the victim and
    // report that file instead.
    EXPECT_FALSE(fs::exists(fs::symlink_status(temporary)));
}

TEST_F(OutputFileTest, AMissingFolderIsNamedWithTheSystemsReason) {
    std::string error;
    EXPECT_FALSE(engine::WriteOutputFile(dir / "none" / "out.json", "x", error));
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
    EXPECT_NE(error.find((dir / "none").string()), std::string::npos) << error;
}

}  // namespace
