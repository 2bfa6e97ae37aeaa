// Bad input from outside, through the real program: each gets a clear line, the right
// exit code, and loses nothing that was saved.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/prefs/DataDirLock.h"
#include "support/RunGame.h"

namespace fs = std::filesystem;
using testing_support::ReadJson;
using testing_support::RunGame;
using testing_support::TempDir;
using testing_support::WriteText;

namespace {

// The data folder is a subfolder that is not created here, so a test can prepare it, put a file in
// its place or leave it absent. Replay files and other inputs can sit beside it without being
// taken for stored data.
std::vector<std::string> Headless(const TempDir& data, std::vector<std::string> more = {}, const char* seconds = "0.5") {
    std::vector<std::string> args = {"--headless", "--seconds", seconds, "--data-dir", (data.path() / "data").string()};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// What a shell command prints (it sends its standard error there too); a failure of the
// test when it cannot be started.
std::string ShellOutput(const std::string& cmd) {
    // The status from pclose is not passed on, so callers that need the program's exit code end
    // their command with an echo of it and search for that in the text.
    std::string out;
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot start: " << cmd;
        return out;
    }
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    ::pclose(pipe);
    return out;
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
size_t Occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(BadInput, FlagValuesThatAreNotFiniteOrOutOfRangeExitWithTwoNamingTheFlag) {
    struct Case {
        std::vector<std::string> args;
        std::string flag;
        std::string says;  // the range as a person writes it, or what is wrong
    };
    const std::vector<Case> cases = {
        {{"--seconds", "nan"}, "--seconds", "not a finite number"},
        {{"--seconds", "inf"}, "--seconds", "not a finite number"},
        {{"--seconds", "-1"}, "--seconds", "0 or more"},
        {{"--ad-close-after", "nan"}, "--ad-close-after", "not a finite number"},
        {{"--ad-close-after", "-inf"}, "--ad-close-after", "not a finite number"},
        {{"--levels", "0"}, "--levels", "1 or more"},
        {{"--levels", "2.5"}, "--levels", "1 or more"},
        {{"--fps", "5000"}, "--fps", "from 1 to 1000"},
        // Past what a number holds: too large, not "not a whole number"; and never wrapped.
        {{"--levels", "99999999999"}, "--levels", "99999999999 is too large: it must be a whole number of 1 or more"},
        {{"--window", "4294967396x200"}, "--window", "each side 100 to 16384"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        auto r = RunGame(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(c.flag), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("000000"), std::string::npos) << "a range as a person writes it: " << r.err;
    }
}

TEST(BadInput, BrokenReplayFilesExitWithOneNamingTheFile) {
    // Two numbers lie beyond the range of a double (about 1.8e308), one string holds half of a
    // surrogate pair, which is no valid character, and the last text breaks off inside its array.
    const std::vector<std::string> replays = {
        R"({"events":[{"t":1e400,"quit":true}]})",
        R"({"events":[{"t":0,"stick":[1e999,0]}]})",
        R"({"events":[{"t":0,"click":"\ud800"}]})",
        "{\"events\": [",
    };
    for (const auto& text : replays) {
        SCOPED_TRACE(text);
        TempDir dir;
        const fs::path replay = dir.path() / "replay.json";
        WriteText(replay, text);
        auto r = RunGame(Headless(dir, {"--replay", replay.string()}));
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(replay.string()), std::string::npos) << r.err;
    }
}

// A folder the game cannot use is found before the first frame, not after a whole run.
TEST(BadInput, UnusableDataOrOutputFoldersExitWithOneBeforeTheFirstFrame) {
    struct Case {
        const char* what;
        std::function<std::vector<std::string>(const TempDir&)> prepare;
        std::string named;  // relative to the temporary folder
    };
    const std::vector<Case> cases = {
        {"data folder is a file",
         [](const TempDir& d) {
             WriteText(d.path() / "data", "not a folder");
             return Headless(d);
         },
         "data"},
        {"prefs.json is a folder",
         [](const TempDir& d) {
             fs::create_directories(d.path() / "data" / "prefs.json" / "inside");
             return Headless(d);
         },
         "data"},
        // Every save of the run would fail: said before it starts, the store left alone.
        {"prefs.json is read-only",
         [](const TempDir& d) {
             fs::create_directories(d.path() / "data");
             WriteText(d.path() / "data" / "prefs.json", "{}");
             fs::permissions(d.path() / "data" / "prefs.json", fs::perms::owner_read);
             return Headless(d);
         },
         "data/prefs.json"},
        {"prefs.json is a link",
         [](const TempDir& d) {
             fs::create_directories(d.path() / "data");
             WriteText(d.path() / "elsewhere.json", "{}");
             fs::create_symlink(d.path() / "elsewhere.json", d.path() / "data" / "prefs.json");
             return Headless(d);
         },
         "data/prefs.json"},
        {"--record into a missing folder",
         [](const TempDir& d) { return Headless(d, {"--record", (d.path() / "none" / "r.json").string()}); }, "none"},
        {"--dump-state into a missing folder",
         [](const TempDir& d) { return Headless(d, {"--dump-state", (d.path() / "none" / "s.json").string()}); },
         "none"},
        {"--screenshot into a missing folder",
         [](const TempDir& d) { return Headless(d, {"--screenshot", (d.path() / "none" / "s.png").string()}); },
         "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        auto r = RunGame(c.prepare(dir));
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find((dir.path() / c.named).string()), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("Loading player"), std::string::npos) << "nothing was played";
    }
}

// Root ignores permission bits: as root the program runs as "nobody" for this case.
TEST(BadInput, AReadOnlyDataFolderExitsWithOneNamingIt) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    fs::create_directories(data);
    // Others need read and search rights on the outer folder, or "nobody" could not reach the data
    // folder and the run would fail for a different reason.
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    // Nobody gets the write bit, not even the owner, so the case also holds when the test runs as
    // an ordinary user.
    fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const std::string as = ::geteuid() == 0 ? "runuser -u nobody -- " : "";
    const std::string cmd = as + "env SDL_AUDIODRIVER=dummy '" + std::string(FORGELAND_BINARY) +
                            "' --headless --seconds 0.5 --data-dir '" + data.string() + "' 2>&1; echo \"exit=$?\"";
    const std::string out = ShellOutput(cmd);
    // Write permission comes back before the skip and the checks below, so the folder can be
    // cleaned up whichever way the test ends.
    fs::permissions(data, fs::perms::owner_all);
    // A shell reports 126 for a command it cannot execute and 127 for one it cannot find;
    // "runuser:" starts that tool's own error. In these cases the program never ran, so there is
    // nothing to judge.
    if (out.find("exit=126") != std::string::npos || out.find("exit=127") != std::string::npos ||
        out.find("runuser:") != std::string::npos)
        GTEST_SKIP() << "cannot run the program without privileges here: " << out;

    // The line break matters: without it, a crash reported as "exit=139" would match as well.
    EXPECT_NE(out.find("exit=1\n"), std::string::npos) << out;
    EXPECT_NE(out.find(data.string() + " cannot be"), std::string::npos) << out;
    EXPECT_EQ(out.find("Loading player"), std::string::npos) << "nothing was played: " << out;
}

TEST(BadInput, ASecondCopyOnOneDataFolderIsRefusedAndTouchesNothing) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    fs::create_directories(data);
    WriteText(data / "prefs.json", R"({"p": "{\"cl\": 1}"})");
    std::string error;
    // Held in a named variable so that this process still has the lock while RunGame starts the
    // second copy.
    auto first = engine::DataDirLock::Acquire(data, error);  // the copy that runs
    ASSERT_TRUE(first) << error;

    auto r = RunGame(Headless(dir));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(data.string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("in use"), std::string::npos) << r.err;
    // The stored value is JSON text inside a string, so it is compared as text, spaces included.
    EXPECT_EQ(ReadJson(data / "prefs.json")["p"], "{\"cl\": 1}");
}

TEST(BadInput, AStaleTemporaryFileIsRemovedAtStart) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    fs::create_directories(data);
    // The content stops in the middle of an object, like a write that was cut short. There is no
    // prefs.json beside it, and the run must still end with 0.
    WriteText(data / "prefs.json.tmp.99999.0", "{\"p\": ");
    auto r = RunGame(Headless(dir));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(fs::exists(data / "prefs.json.tmp.99999.0"));
    // Looks at all that is left in the folder, so a temporary file left behind by this run's own
    // saves fails the test too.
    for (const auto& entry : fs::directory_iterator(data))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

// Hand-edited stores: a value of the wrong type is kept aside, never dropped.
TEST(BadInput, WrongTypedStoredValuesAreKeptAside) {
    struct Case {
        const char* stored;
        const char* key;
        const char* keptAs;
        const char* keptText;
    };
    // What is kept is always text: the number 5 becomes "5" and an object is written compactly,
    // without its space. In the last case the type is right but the text inside is incomplete
    // JSON, so it is kept exactly as it was.
    const Case cases[] = {
        {R"({"p": 5})", "p", "p.corrupt", "5"},
        {R"({"p": {"cl": 3}})", "p", "p.corrupt", R"({"cl":3})"},
        {R"({"muted": 1.5})", "muted", "muted.corrupt", "1.5"},
        {R"({"p": "{\"cl\": 3, \"gl\""})", "p", "p.corrupt", R"({"cl": 3, "gl")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        TempDir dir;
        fs::create_directories(dir.path() / "data");
        WriteText(dir.path() / "data" / "prefs.json", c.stored);
        auto r = RunGame(Headless(dir, {}, "3"));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.err.find(std::string("\"") + c.keptAs + "\""), std::string::npos) << r.err;
        // Read back from disk after the program has ended, so the copy must have been saved and
        // not just held in memory.
        auto stored = ReadJson(dir.path() / "data" / "prefs.json");
        EXPECT_EQ(stored[c.keptAs], c.keptText);
    }
}

// The store stops being writable once the run is under way: the start-up check (which
// writes nothing) passes, every save after it fails (the file size limit is 0). One line,
// the game plays on, the exit code is 1. Output goes through a pipe, which the limit spares.
TEST(BadInput, AStoreThatStopsBeingWritableLogsOnceAndTheRunExitsWithOne) {
    TempDir dir;
    // Going over the size limit normally kills a process with XFSZ. Ignoring the signal, which
    // carries over through exec, makes the write fail with an error instead. The parentheses keep
    // the limit inside a subshell, and exec makes its exit code the program's own.
    const std::string cmd = "(trap '' XFSZ; ulimit -f 0; exec env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy '" +
                            std::string(FORGELAND_BINARY) + "' --headless --seconds 5 --data-dir '" +
                            (dir.path() / "data").string() + "'; ) 2>&1; echo \"exit=$?\"";
    const std::string out = ShellOutput(cmd);

    EXPECT_NE(out.find("exit=1"), std::string::npos) << out;
    // Exactly one, however many saves fail during the five seconds.
    EXPECT_EQ(Occurrences(out, "cannot save"), 1u) << out;
    EXPECT_NE(out.find("Saving Player"), std::string::npos) << "the game went on: " << out;
    EXPECT_NE(out.find("progress could not be saved"), std::string::npos) << out;
}

// Every output path against what must never be replaced, and against a full disk: exit
// 1 naming the file and the reason, and what was there is as it was. A device as root is
// a node of our own (the same as /dev/null): were the check ever lost, the machine's own
// would be replaced. The full disk is a file-size limit of 0, which runs as any user.
TEST(BadInput, EveryOutputPathRefusesWhatItMustNotReplaceAndSurvivesAFullDisk) {
    struct Target {
        const char* what;
        std::function<fs::path(const fs::path& dir)> make;
        std::string reason;
        bool fullDisk;
    };
    const Target targets[] = {
        {"a device",
         [](const fs::path& d) {
             if (::geteuid() != 0) return fs::path("/dev/null");
             ::mknod((d / "null").c_str(), S_IFCHR | 0666, makedev(1, 3));
             return d / "null";
         },
         "a character device, not a regular file", false},
        {"a folder",
         [](const fs::path& d) {
             fs::create_directories(d / "out" / "keep");
             return d / "out";
         },
         "a folder, not a regular file", false},
        {"a read-only file",
         [](const fs::path& d) {
             WriteText(d / "out", "the good earlier file");
             fs::permissions(d / "out", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
             return d / "out";
         },
         ::geteuid() == 0 ? "read-only (mode 0444)" : "Permission denied", false},
        {"a full disk",
         [](const fs::path& d) {
             WriteText(d / "out", "the good earlier file");
             return d / "out";
         },
         "File too large", true},
    };
    for (const char* flag : {"--screenshot", "--record", "--dump-state", "--records"}) {
        for (const auto& t : targets) {
            // A 0.2 s run ends no region, so its records are empty, and an empty file fits
            // even a full disk: that write rightly succeeds.
            if (t.fullDisk && std::string(flag) == "--records") continue;
            SCOPED_TRACE(std::string(flag) + " to " + t.what);
            TempDir dir;
            const fs::path target = t.make(dir.path());
            struct stat before {};
            ::stat(target.c_str(), &before);
            std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 '" +
                              std::string(FORGELAND_BINARY) + "' --headless --seconds 0.2 --data-dir '" +
                              (dir.path() / "data").string() + "' " + flag + " '" + target.string() + "'";
            if (t.fullDisk) cmd = "(trap '' XFSZ; ulimit -f 0; exec " + cmd + ")";
            const std::string out = ShellOutput(cmd + " 2>&1; echo \"exit=$?\"");
            EXPECT_NE(out.find("exit=1\n"), std::string::npos) << out;
            EXPECT_NE(out.find("cannot write " + target.string()), std::string::npos) << out;
            EXPECT_NE(out.find(t.reason), std::string::npos) << out;
            struct stat after {};
            ASSERT_EQ(::stat(target.c_str(), &after), 0) << "it is still there";
            EXPECT_EQ(after.st_ino, before.st_ino) << "not replaced";
            EXPECT_EQ(after.st_mode, before.st_mode);
            if (S_ISREG(after.st_mode)) {
                std::ifstream in(target, std::ios::binary);
                std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                EXPECT_EQ(text, "the good earlier file");
            }
            for (const auto& entry : fs::directory_iterator(dir.path()))
                EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
        }
    }
}

// Each stored key the game reads with a range, out of it or of the wrong type: the game
// plays, the value is repaired, kept aside under "<key>.corrupt" and named with the file.
TEST(BadInput, StoredValuesOutOfTheirRangeAreRepairedAndTheGamePlays) {
    struct Case {
        std::string stored;  // prefs.json
        std::string key;     // as the warning names it
        std::string keptAs;
        int bagCapacity;  // the character's bag in the state dump; 0: not checked
    };
    const Case cases[] = {
        {R"({"extraSlots": 2147483647})", "\"extraSlots\"", "extraSlots.corrupt", 10 + 1000000},
        {R"({"extraSlots": -1000})", "\"extraSlots\"", "extraSlots.corrupt", 10},
        {R"({"extraSlots": "abc"})", "\"extraSlots\"", "extraSlots.corrupt", 10},
        {R"({"region": -5})", "\"region\"", "region.corrupt", 0},
        {R"({"muted": "yes"})", "\"muted\"", "muted.corrupt", 0},
        {R"({"p": "{\"cl\": 1.7, \"gl\": 2, \"gameCount\": 2}"})", "\"cl\"", "p.corrupt", 0},
        {R"({"p": "{\"cl\": 0, \"gl\": -4, \"gameCount\": 2}"})", "\"gl\"", "p.corrupt", 0},
        {R"({"pendingLevelEndEventData": "{\"lvlNumber\": \"ten\"}"})", "\"lvlNumber\"",
         "pendingLevelEndEventData.corrupt", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        TempDir dir;
        fs::create_directories(dir.path() / "data");
        WriteText(dir.path() / "data" / "prefs.json", c.stored);
        const fs::path dump = dir.path() / "dump.json";
        auto r = RunGame(Headless(dir, {"--dump-state", dump.string()}, "3"));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const auto warning = r.err.find(c.key);
        ASSERT_NE(warning, std::string::npos) << r.err;
        const std::string line = r.err.substr(r.err.rfind('\n', warning) + 1, r.err.find('\n', warning) - r.err.rfind('\n', warning));
        EXPECT_NE(line.find((dir.path() / "data" / "prefs.json").string()), std::string::npos) << line;
        auto stored = ReadJson(dir.path() / "data" / "prefs.json");
        EXPECT_TRUE(stored.contains(c.keptAs)) << stored.dump(2);
        if (c.bagCapacity == 0) continue;
        bool found = false;
        const auto state = ReadJson(dump);
        for (auto& scene : state["scenes"])
            for (auto& o : scene["objects"])
                for (auto& component : o["components"])
                    if (component.value("type", std::string()) == "CharacterBag") {
                        EXPECT_EQ(component["capacity"], c.bagCapacity);
                        found = true;
                    }
        EXPECT_TRUE(found) << "the dump shows the bag";
    }
}

// A lock that is a link is refused and followed nowhere; the game names it.
TEST(BadInput, ALockThatIsALinkIsRefusedAndItsTargetUntouched) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    fs::create_directories(data);
    WriteText(dir.path() / "precious", "keep me");
    fs::create_symlink(dir.path() / "precious", data / "prefs.lock");
    auto r = RunGame(Headless(dir));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find((data / "prefs.lock").string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("symbolic link"), std::string::npos) << r.err;
    std::ifstream in(dir.path() / "precious");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "keep me");
}

// A document nested far past the readers' limit, for each reader from outside: a clear
// error naming the file (exit 1), or for the store, kept aside and the game starts.
TEST(BadInput, ADeepDocumentGetsAClearErrorFromEveryReader) {
    const std::string deep = std::string(60000, '[') + std::string(60000, ']');
    TempDir dir;
    const fs::path scene = dir.path() / "Deep.json";
    WriteText(scene, R"({"name": "Deep", "objects": [{"name": "A", "extra": )" + deep + "}]}");
    const fs::path replay = dir.path() / "replay.json";
    WriteText(replay, R"({"events": [{"t": 0, "stick": )" + deep + "}]}");
    const fs::path animator = dir.path() / "Guard.json";
    WriteText(animator, R"({"states": )" + deep + "}");
    struct Reader {
        const char* what;
        std::vector<std::string> args;
        fs::path file;
    };
    const Reader readers[] = {
        {"scene", {"--scene", scene.string()}, scene},
        {"replay", {"--replay", replay.string()}, replay},
        {"validated scene", {"--validate", scene.string()}, scene},
        {"validated animator", {"--validate", animator.string()}, animator},
    };
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader.what);
        auto r = RunGame(Headless(dir, reader.args));
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find(reader.file.filename().string()), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("nested deeper than 256"), std::string::npos) << r.err;
    }
    for (const std::string& stored : {R"({"odd": )" + deep + "}", R"({"p": ")" + deep + R"("})"}) {
        SCOPED_TRACE(stored.substr(0, 10));
        TempDir store;
        fs::create_directories(store.path() / "data");
        WriteText(store.path() / "data" / "prefs.json", stored);
        auto r = RunGame(Headless(store, {}, "3"));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.err.find("nested deeper than 256"), std::string::npos) << r.err;
        EXPECT_NE(r.out.find("Saving Player"), std::string::npos) << "the game started";
    }
}

}  // namespace
