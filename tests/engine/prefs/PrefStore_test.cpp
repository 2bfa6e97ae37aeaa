/*
 * Exercises PrefStore against real files in a temporary folder: a test sets values, flushes, then
 * opens a second store on the same folder and compares the values, the file's exact bytes and the
 * captured log. The base fixture supplies the folder and the file helpers, and two parameterized
 * fixtures build on it, one running a list of write faults, the other a list of corrupt contents.
 * Order matters in the log checks: a LogCapture made before the store also sees what opening it
 * reports, one made after sees only later calls. Line counts taken from one capture add up over
 * its lifetime.
 */
#include "engine/prefs/PrefStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::PrefStore;

namespace {

// A fresh folder per test, removed afterwards.
class PrefStoreTest : public ::testing::Test {
protected:
    // The process id keeps parallel runs of the suite apart and the counter keeps tests of one
    // process apart. The data folder itself is only named, not created, so a test decides whether
    // it starts missing, as a folder, or as a plain file.
    void SetUp() override {
        static std::atomic<int> counter{0};
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("forgeland_prefs_") + info->name() + "_" +
                           std::to_string(::getpid()) + "_" + std::to_string(counter++);
        // A parameterized test's name holds a slash, as in
        // "LeavesThePreviousStoreReadable/DiskFull", which would turn one folder name into two
        // levels.
        for (char& c : name)
            if (c == '/') c = '_';
        root = fs::temp_directory_path() / name;
        // Process ids are reused, so a run that died before its TearDown may have left a folder of
        // this very name.
        fs::remove_all(root);
        fs::create_directories(root);
        dir = root / "data";
    }
    // The error_code overload keeps a failed cleanup from throwing out of TearDown.
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    fs::path File() const { return dir / "prefs.json"; }

    // A file that cannot be opened reads as empty text, not as an error; where absence matters,
    // the tests ask fs::exists instead.
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Creates the parent folders first, since the data folder may not exist yet. The unnamed
    // stream closes at the end of its statement, so the text is in the file before a following
    // store opens it. An existing file is truncated in place.
    static void Write(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    fs::path root;
    fs::path dir;
};

TEST_F(PrefStoreTest, FlushWritesKeysInFirstSetOrderAndReopenReadsThem) {
    {
        PrefStore store(dir);
        store.SetInt("coins", 5);
        store.SetString("name", "Ada");
        store.SetInt("muted", -1);
        store.SetInt("coins", 120);  // an overwrite keeps the key's place
        ASSERT_TRUE(store.Flush());
    }
    EXPECT_EQ(Read(File()),
              "{\n"
              "  \"coins\": 120,\n"
              "  \"name\": \"Ada\",\n"
              "  \"muted\": -1\n"
              "}");

    // A second instance shares no memory with the first, so what it returns came from the file.
    PrefStore reopened(dir);
    EXPECT_EQ(reopened.GetInt("coins"), 120);
    EXPECT_EQ(reopened.GetString("name"), "Ada");
    // The default differs from the stored -1, so a lost key would show up as 7.
    EXPECT_EQ(reopened.GetInt("muted", 7), -1);
    EXPECT_FALSE(reopened.HasKey("missing"));
    EXPECT_EQ(reopened.GetInt("missing", 7), 7);
    EXPECT_EQ(reopened.GetString("missing", "none"), "none");
    EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));
}

TEST_F(PrefStoreTest, ValuesThatNeedEscapingOrRangeSurviveAReopen) {
    const std::vector<int> ints = {0, -1, INT_MAX, INT_MIN};
    const std::vector<std::string> strings = {
        "",
        "quote \" backslash \\ slash /",
        "line one\nline two\ttab",
        "\xC3\xBCnic\xC3\xB8" "de \xE2\x9C\x93",
        "{\"level\":3,\"coins\":[1,2]}",  // the player document is JSON text in a string
    };
    {
        PrefStore store(dir);
        for (size_t i = 0; i < ints.size(); ++i) store.SetInt("int" + std::to_string(i), ints[i]);
        for (size_t i = 0; i < strings.size(); ++i) store.SetString("str" + std::to_string(i), strings[i]);
        ASSERT_TRUE(store.Flush());
    }
    // Capturing starts before the reopen, so a warning or error given while loading would fail the
    // last check.
    LogCapture log;
    PrefStore reopened(dir);
    // The defaults passed here, 12345 and "default", are not among the stored values, so a key
    // that was lost cannot pass for one that survived.
    for (size_t i = 0; i < ints.size(); ++i)
        EXPECT_EQ(reopened.GetInt("int" + std::to_string(i), 12345), ints[i]) << "int " << i;
    for (size_t i = 0; i < strings.size(); ++i)
        EXPECT_EQ(reopened.GetString("str" + std::to_string(i), "default"), strings[i]) << "string " << i;
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(PrefStoreTest, DeletionsArePersistedAndAReSetKeyGoesLast) {
    {
        PrefStore store(dir);
        store.SetInt("a", 1);
        store.SetInt("b", 2);
        store.SetInt("c", 3);
        store.DeleteKey("b");
        store.DeleteKey("a");
        // Deleting a key that does not exist must neither fail nor leave a trace in the file.
        store.DeleteKey("never-set");
        // "a" was first in the file but was deleted, so setting it again appends it: a, b, c
        // becomes c alone, then c, a.
        store.SetInt("a", 4);
        EXPECT_FALSE(store.HasKey("b"));
        ASSERT_TRUE(store.Flush());
    }
    EXPECT_EQ(Read(File()), "{\n  \"c\": 3,\n  \"a\": 4\n}");
    {
        PrefStore store(dir);
        EXPECT_FALSE(store.HasKey("b"));
        store.DeleteAll();
        EXPECT_FALSE(store.HasKey("a"));
        ASSERT_TRUE(store.Flush());
    }
    // Deleting everything still leaves a file, holding an empty object, so a later open finds no
    // old values to bring back.
    EXPECT_EQ(Read(File()), "{}");
}

TEST_F(PrefStoreTest, ReadingAKeyAsTheOtherTypeGivesTheDefault) {
    // Two of the keys come from the file and two from setters, so the type check is tested on
    // loaded and on freshly set values alike.
    Write(File(), R"({"count": "12", "label": 5})");
    PrefStore store(dir);
    store.SetString("name", "Ada");
    store.SetInt("level", 3);

    struct Case {
        const char* key;
        bool readAsInt;
    };
    for (Case c : {Case{"count", true}, Case{"name", true}, Case{"label", false}, Case{"level", false}}) {
        SCOPED_TRACE(c.key);
        // The key counts as present even though a read as the wrong type gives the default.
        EXPECT_TRUE(store.HasKey(c.key));
        if (c.readAsInt)
            EXPECT_EQ(store.GetInt(c.key, -5), -5);  // "12" is not read as 12
        else
            EXPECT_EQ(store.GetString(c.key, "def"), "def");
    }
}

// Each way of making the write fail must fail for root too: tests may run as root,
// which ignores permission bits.
// Each write goes through a new temporary file renamed over the store, so the store's
// inode tells whether a flush wrote.
ino_t InodeOf(const fs::path& path) {
    struct stat st {};
    // 0 stands for a file that cannot be examined. Two missing files would therefore compare
    // equal, which is why the test first asserts that the inode it remembers is not 0.
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST_F(PrefStoreTest, FlushWritesOnlyWhatTheFileDoesNotHoldYet) {
    PrefStore store(dir);
    store.SetInt("coins", 5);
    ASSERT_TRUE(store.Flush());
    const ino_t first = InodeOf(File());
    ASSERT_NE(first, 0u);

    store.SetInt("coins", 5);  // set again to the same value
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(InodeOf(File()), first) << "nothing new, yet the store was written again";

    store.SetInt("coins", 6);
    ASSERT_TRUE(store.Flush());
    // The old file still exists while its replacement is being written, so the two cannot share an
    // inode number.
    EXPECT_NE(InodeOf(File()), first);
    EXPECT_EQ(PrefStore(dir).GetInt("coins"), 6);

    // Changed or removed behind the store's back, the file is written again in full.
    const std::vector<std::function<void()>> tamperings = {
        [&] { Write(File(), "{}"); },
        [&] { fs::remove(File()); },
    };
    for (size_t i = 0; i < tamperings.size(); ++i) {
        // No setter runs between the tampering and the flush: the store must notice by itself that
        // the file no longer matches its memory. The flush after the first tampering restores the
        // file, so the second one starts from a full store.
        tamperings[i]();
        ASSERT_TRUE(store.Flush());
        EXPECT_EQ(PrefStore(dir).GetInt("coins"), 6) << "tampering " << i;
    }
}

// Both functions take the store's own temporary path, because that name differs from store to
// store. A fault that was injected must be cleared before the files are inspected, and the
// file-size limit would otherwise outlive the test, being process-wide.
struct WriteFault {
    const char* name;
    std::function<bool(const fs::path& tempFile)> inject;  // false: not possible here
    std::function<void(const fs::path& tempFile)> clear;   // undoes it
};

// A full disk, as far as the writer can tell: writes past a size fail (EFBIG here, ENOSPC
// on a real disk, the same path through the code). A file-size limit needs neither root
// nor a mount, so it runs wherever the suite does. Output to pipes is not limited.
void LimitFileSize(rlim_t bytes) {
    // By default SIGXFSZ kills the process that writes past the limit; ignored, it lets the write
    // fail with EFBIG. The static makes this happen once, and the signal stays ignored for the
    // rest of the process.
    static const bool ignored = [] { return std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR; }();
    (void)ignored;
    struct rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit moves. The hard limit stays as it was, because an unprivileged process
    // cannot raise it again once lowered, and RLIM_INFINITY here means going back up to it.
    limit.rlim_cur = bytes == RLIM_INFINITY ? limit.rlim_max : bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

// GoogleTest finds this overload through the argument's namespace and prints the fault's name
// instead of the struct's raw bytes.
void PrintTo(const WriteFault& fault, std::ostream* out) { *out << fault.name; }

// WithParamInterface is used instead of TestWithParam because PrefStoreTest already derives from
// Test, and a second Test base would be ambiguous.
class FailingFlushTest : public PrefStoreTest, public ::testing::WithParamInterface<WriteFault> {};

// Runs in three stages: a good store is saved, a second instance fails to save newer values over
// it, then the fault is lifted and that same instance saves them. The file must hold the old bytes
// until the last stage and the new values after it.
TEST_P(FailingFlushTest, LeavesThePreviousStoreReadable) {
    std::string before;
    {
        PrefStore store(dir);
        store.SetInt("coins", 10);
        store.SetString("name", "Ada");
        ASSERT_TRUE(store.Flush());
        before = Read(File());
    }

    PrefStore store(dir);
    store.SetInt("coins", 99);
    store.SetString("name", "Bob");
    // The path must come from this very store, since another instance would write through a
    // different temporary name.
    if (!GetParam().inject(store.TempFilePath())) GTEST_SKIP() << "cannot inject this fault here";

    {
        LogCapture log;
        EXPECT_FALSE(store.Flush());
        EXPECT_FALSE(store.Flush());  // a game saving every level says it once, not each time
        auto errors = log.Lines(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(File().string()), std::string::npos) << errors[0];
        EXPECT_TRUE(store.Failing());
    }
    // Clearing comes before the folder scan below, or the folder planted at the temporary name
    // would be counted as a leftover.
    GetParam().clear(store.TempFilePath());
    EXPECT_EQ(Read(File()), before);
    {
        PrefStore reader(dir);
        EXPECT_EQ(reader.GetInt("coins"), 10);
        EXPECT_EQ(reader.GetString("name"), "Ada");
    }
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << "left behind: " << entry.path();

    // The values stayed in memory: once the fault is gone, they are saved.
    LogCapture log;
    ASSERT_TRUE(store.Flush());
    // Recovery is announced once, and it resets Failing, while EverFailed keeps the memory of the
    // earlier failure.
    EXPECT_EQ(log.Count("works again"), 1u);
    EXPECT_FALSE(store.Failing());
    EXPECT_TRUE(store.EverFailed());
    PrefStore reader(dir);
    EXPECT_EQ(reader.GetInt("coins"), 99);
    EXPECT_EQ(reader.GetString("name"), "Bob");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FailingFlushTest,
    ::testing::Values(
        WriteFault{"TempNameTakenByAFolder",
                   [](const fs::path& temp) {
                       // The child keeps the folder from being empty, so a plain remove cannot
                       // clear the name for the writer.
                       fs::create_directories(temp / "child");
                       return true;
                   },
                   [](const fs::path& temp) { fs::remove_all(temp); }},
        WriteFault{"DiskFull",
                   [](const fs::path&) {
                       // The new text is longer than 8 bytes, so the write breaks off inside the
                       // first key, after the opening brace, the newline, two spaces and "coi with
                       // its leading quote.
                       LimitFileSize(8);
                       return true;
                   },
                   [](const fs::path&) { LimitFileSize(RLIM_INFINITY); }},
        WriteFault{"StoreMadeReadOnly",
                   [](const fs::path& temp) {
                       // A rename needs write permission on the folder, not on the file it
                       // replaces, so it would succeed here. The flush has to fail because of the
                       // store's own permission bits, which also makes this fault work for root.
                       fs::permissions(temp.parent_path() / "prefs.json", fs::perms::owner_read | fs::perms::group_read |
                                                                              fs::perms::others_read);
                       return true;
                   },
                   [](const fs::path& temp) {
                       fs::permissions(temp.parent_path() / "prefs.json", fs::perms::owner_read | fs::perms::owner_write |
                                                                              fs::perms::group_read | fs::perms::others_read);
                   }}),
    [](const auto& tp) { return std::string(tp.param.name); });

// Each stored key the game reads with a range: what is out of it (or of the wrong type)
// is repaired, kept aside and named once; a value in range or missing is read silently.
TEST_F(PrefStoreTest, IntsOutOfTheirRangeAreRepairedKeptAsideAndNamedOnce) {
    // A number outside the range is clamped to the nearer bound: 2147483647 with a maximum of
    // 1000000 reads as 1000000, and -1000 reads as 0. A value of the wrong type gives the default
    // instead, as the text "12" shows by reading as 7 and not as the minimum 0.
    struct Case {
        const char* stored;  // the member's JSON
        int def, min, max;
        int read;
        const char* kept;  // under "k.corrupt"; null: nothing kept, no warning
    };
    const Case cases[] = {
        {"4", 0, 0, 1000000, 4, nullptr},
        {"2147483647", 0, 0, 1000000, 1000000, "2147483647"},
        {"-1000", 0, 0, 1000000, 0, "-1000"},
        {"\"abc\"", 0, 0, 1000000, 0, "\"abc\""},
        {"\"12\"", 7, 0, 1000000, 7, "\"12\""},  // text is not a number, whatever it says
        {"-5", 0, 0, INT_MAX, 0, "-5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        fs::remove_all(dir);
        Write(File(), std::string("{\"k\": ") + c.stored + "}");
        PrefStore store(dir);
        // The capture starts after the store is open, so the one warning expected below belongs to
        // the two reads together: the first repairs and warns, the second finds a value in range
        // and stays silent.
        LogCapture log;
        EXPECT_EQ(store.GetIntInRange("k", c.def, c.min, c.max), c.read);
        EXPECT_EQ(store.GetIntInRange("k", c.def, c.min, c.max), c.read) << "the repaired value reads back";
        auto warnings = log.Lines(LogLevel::Warning);
        if (!c.kept) {
            EXPECT_TRUE(warnings.empty());
            EXPECT_FALSE(store.HasKey("k.corrupt"));
            continue;
        }
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("\"k\""), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find(c.kept), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find(File().string()), std::string::npos) << warnings[0];
        // What is kept is JSON text, so a stored string keeps its quotes: "abc" is five characters
        // here, not three.
        EXPECT_EQ(store.GetString("k.corrupt"), c.kept);
        ASSERT_TRUE(store.Flush());
        // The repair is written by the flush, not just handed to the caller.
        EXPECT_EQ(PrefStore(dir).GetInt("k"), c.read);
    }
    PrefStore store(dir);
    LogCapture log;
    EXPECT_EQ(store.GetIntInRange("missing", 3, 0, 10), 3);
    EXPECT_TRUE(log.Lines(LogLevel::Warning).empty());
}

// A warning quotes a value, never copies it: a 100 MB array made 97 MB of log.
TEST_F(PrefStoreTest, AWarningQuotesAtMostTwoHundredCharactersOfAValue) {
    std::string big = "[";
    // Each round leaves a trailing comma, which the final 0 closes into a valid array of about 1.2
    // MB. It contains no spaces, so it can be compared directly with the compact text the store
    // keeps.
    for (int i = 0; i < 200000; ++i) big += "12345,";
    big += "0]";
    Write(File(), "{\"big\": " + big + "}");
    LogCapture log;
    PrefStore store(dir);
    auto warnings = log.Lines(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    // Leaves room for the quoted 200 characters and the wording around them, yet is far below the
    // size of the value.
    EXPECT_LT(warnings[0].size(), 500u);
    EXPECT_NE(warnings[0].find("more bytes"), std::string::npos) << warnings[0];
    EXPECT_EQ(store.GetString("big.corrupt"), big) << "the value itself is kept whole";
}

// Many members, repeats among them: the index that makes loading linear keeps the file's
// order and its last value.
TEST_F(PrefStoreTest, AStoreOfManyMembersReadsBackInItsOrder) {
    std::string text = "{";
    for (int i = 0; i < 5000; ++i) text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
    // Repeats a key that came 5000 members earlier, and with another type: the string must win,
    // but in the place where the number first stood.
    text += "\"k17\": \"again\"}";
    Write(File(), text);
    PrefStore store(dir);
    EXPECT_EQ(store.GetString("k17"), "again");
    EXPECT_EQ(store.GetInt("k4999"), 4999);
    const std::string written = store.Text();
    // The closing quote in the searched text keeps "k17" from matching k170 or k1700.
    EXPECT_LT(written.find("\"k16\""), written.find("\"k17\""));
    EXPECT_LT(written.find("\"k17\""), written.find("\"k18\""));
    // The expected text is the library's own order-keeping parse of the same input, printed with
    // an indent of two.
    EXPECT_EQ(written, nlohmann::ordered_json::parse(text).dump(2));
}

TEST_F(PrefStoreTest, DataFolderThatIsAFileIsReportedAndNothingIsWritten) {
    Write(dir, "not a folder");
    LogCapture log;
    PrefStore store(dir);
    EXPECT_EQ(log.Lines(LogLevel::Error).size(), 1u);
    store.SetInt("coins", 1);
    EXPECT_FALSE(store.Flush());
    // One error came from opening and one from the flush; the capture counts both.
    EXPECT_EQ(log.Lines(LogLevel::Error).size(), 2u);
    EXPECT_EQ(Read(dir), "not a folder");
}

class CorruptStoreTest : public PrefStoreTest, public ::testing::WithParamInterface<std::string> {};

// Opening alone moves the file, before anything is set or flushed. The copy must match byte for
// byte and must survive the next successful flush, which creates a new store in the old place.
TEST_P(CorruptStoreTest, IsMovedAsideAndTheRunStartsEmpty) {
    const std::string corrupt = GetParam();
    Write(File(), corrupt);

    LogCapture log;
    PrefStore store(dir);
    EXPECT_FALSE(store.HasKey("coins"));
    EXPECT_FALSE(fs::exists(File()));
    EXPECT_EQ(Read(dir / "prefs.json.corrupt"), corrupt);
    auto errors = log.Lines(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find((dir / "prefs.json.corrupt").string()), std::string::npos) << errors[0];

    store.SetInt("coins", 3);
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(PrefStore(dir).GetInt("coins"), 3);
    EXPECT_EQ(Read(dir / "prefs.json.corrupt"), corrupt);
}

// Nested 60,000 deep (120 KB), a member once crashed every start when it was printed.
std::string DeepMember(const char* key, char open, char close) {
    // The brackets balance, so the text is well-formed JSON and is rejected for its depth alone.
    return std::string("{\"") + key + "\": " + std::string(60000, open) + std::string(60000, close) + "}";
}

// The last entry puts a readable member beside one nested 300 deep: the file is moved aside as a
// whole, not stripped of the deep member.
INSTANTIATE_TEST_SUITE_P(Contents, CorruptStoreTest,
                         ::testing::Values("{\"coins\": 12,",  // cut short
                                           "[1, 2, 3]",        // not an object
                                           "\"coins\"",        // a string
                                           "",                 // empty
                                           "\x89PNG\r\n",
                                           DeepMember("extra", '[', ']'),
                                           "{\"p\": 1, \"x\": " + std::string(300, '[') + std::string(300, ']') + "}"));

TEST_F(PrefStoreTest, ASecondCorruptStoreDoesNotOverwriteTheFirst) {
    const char* versions[] = {"first {", "second [", "third ]"};
    LogCapture log;
    for (const char* text : versions) {
        // The previous round moved the store away, so this creates it anew; the copies already set
        // aside are what the next move must not replace.
        Write(File(), text);
        PrefStore store(dir);
        EXPECT_FALSE(fs::exists(File()));
    }
    EXPECT_EQ(Read(dir / "prefs.json.corrupt"), "first {");
    EXPECT_EQ(Read(dir / "prefs.json.corrupt.1"), "second [");
    EXPECT_EQ(Read(dir / "prefs.json.corrupt.2"), "third ]");
    EXPECT_EQ(log.Lines(LogLevel::Error).size(), 3u);
}

// Hand edits: a value of another type is kept as its JSON text beside its key, never
// dropped, and reaches the file with the next flush.
TEST_F(PrefStoreTest, MembersOfOtherTypesAreKeptAsideAsTextWithAWarningEach) {
    // The numbers at the end lie outside the range of int, 5000000000 against a maximum of
    // 2147483647, so they are treated like values of another type and not cut to fit.
    // "ratio.corrupt" is already taken, which forces the copy of "ratio" to the next suffix.
    const std::string text = R"({
        "coins": 7, "name": "Ada", "ratio.corrupt": "older",
        "ratio": 1.5, "flag": true, "nothing": null,
        "list": [1], "nested": {"a": 1}, "huge": 5000000000, "tiny": -5000000000
    })";
    Write(File(), text);

    LogCapture log;
    PrefStore store(dir);
    EXPECT_EQ(store.GetInt("coins"), 7);
    EXPECT_EQ(store.GetString("name"), "Ada");
    struct Kept {
        std::string key, aside, text;
    };
    // Listed in the file's order, because warning i below is matched with entry i. The nested
    // object loses its inner space when kept, as the copy is compact JSON.
    const std::vector<Kept> kept = {
        {"ratio", "ratio.corrupt.1", "1.5"},  // an earlier copy keeps its key
        {"flag", "flag.corrupt", "true"},
        {"nothing", "nothing.corrupt", "null"},
        {"list", "list.corrupt", "[1]"},
        {"nested", "nested.corrupt", R"({"a":1})"},
        {"huge", "huge.corrupt", "5000000000"},
        {"tiny", "tiny.corrupt", "-5000000000"},
    };
    auto warnings = log.Lines(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), kept.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        SCOPED_TRACE(kept[i].key);
        EXPECT_FALSE(store.HasKey(kept[i].key));
        EXPECT_EQ(store.GetString(kept[i].aside), kept[i].text);
        EXPECT_NE(warnings[i].find("\"" + kept[i].key + "\""), std::string::npos) << warnings[i];
        EXPECT_NE(warnings[i].find("\"" + kept[i].aside + "\""), std::string::npos) << warnings[i];
    }
    EXPECT_EQ(store.GetString("ratio.corrupt"), "older");
    EXPECT_TRUE(log.Lines(LogLevel::Error).empty());
    EXPECT_EQ(Read(File()), text);  // opening never writes

    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(PrefStore(dir).GetString("nested.corrupt"), R"({"a":1})");
}

TEST_F(PrefStoreTest, KeepAsideNeverOverwritesAnEarlierCopy) {
    PrefStore store(dir);
    EXPECT_EQ(store.KeepAside("p", "one"), "p.corrupt");
    EXPECT_EQ(store.KeepAside("p", "two"), "p.corrupt.1");
    EXPECT_EQ(store.KeepAside("p", "three"), "p.corrupt.2");
    EXPECT_EQ(store.GetString("p.corrupt"), "one");
    EXPECT_EQ(store.GetString("p.corrupt.2"), "three");
}

// A killed writer leaves its temporary file; the next run (holding the folder's lock)
// removes such files and nothing else.
TEST_F(PrefStoreTest, StaleTemporaryFilesAreRemovedAndNothingElse) {
    Write(File(), R"({"coins": 1})");
    Write(dir / "prefs.json.tmp", "old style");
    Write(dir / "prefs.json.tmp.4242.0", "{\"coins\": ");
    fs::create_directories(dir / "prefs.json.tmp.folder");
    Write(dir / "prefs.json.corrupt", "kept");
    // The count covers the two plain files that start with the temporary name. The folder with the
    // same prefix is neither removed nor counted.
    EXPECT_EQ(PrefStore::RemoveStaleTempFiles(dir), 2);
    EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));
    EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp.4242.0"));
    EXPECT_TRUE(fs::is_directory(dir / "prefs.json.tmp.folder"));
    EXPECT_EQ(Read(dir / "prefs.json.corrupt"), "kept");
    EXPECT_EQ(PrefStore(dir).GetInt("coins"), 1);
}

TEST_F(PrefStoreTest, TwoStoresOfOneProcessWriteThroughDifferentTemporaryFiles) {
    PrefStore a(dir), b(dir);
    // With a shared name, one store could truncate or rename the file the other is still writing.
    EXPECT_NE(a.TempFilePath(), b.TempFilePath());
    // The temporary file sits beside the store so that the rename stays within one file system,
    // where it replaces the target in one step.
    EXPECT_EQ(a.TempFilePath().parent_path(), dir);
}

TEST_F(PrefStoreTest, CheckWritableNamesTheFolderOfAStoreThatCannotBeSaved) {
    {
        PrefStore store(dir);
        std::string error;
        EXPECT_TRUE(store.CheckWritable(error)) << error;
        EXPECT_TRUE(fs::is_empty(dir)) << "the probe leaves nothing behind";
    }
    // A folder that is not empty now stands where the store file belongs, so no file can be
    // renamed over it. The check must report this without a value being set or flushed first.
    fs::create_directories(File() / "keep");
    LogCapture log;
    PrefStore store(dir);
    std::string error;
    EXPECT_FALSE(store.CheckWritable(error));
    EXPECT_NE(error.find(dir.string()), std::string::npos) << error;
}

TEST_F(PrefStoreTest, UnreadableStoreIsNeverWrittenOver) {
    // A folder where the store should be: it can neither be parsed nor moved over.
    fs::create_directories(File() / "keep");
    LogCapture log;
    PrefStore store(dir);
    EXPECT_EQ(log.Lines(LogLevel::Error).size(), 1u);
    store.SetInt("coins", 1);
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(log.Lines(LogLevel::Error).size(), 2u);
    // The inner folder is still there, so neither opening nor flushing cleared the way by deleting
    // what it could not read.
    EXPECT_TRUE(fs::is_directory(File() / "keep"));
}

TEST_F(PrefStoreTest, TextThatIsNotUtf8IsSavedAsValidJsonWithAWarning) {
    LogCapture log;
    PrefStore store(dir);
    store.SetString("name", "bad \xFF byte");
    // The warning is already there before the flush, so it is given when the value is set.
    EXPECT_EQ(log.Lines(LogLevel::Warning).size(), 1u);
    ASSERT_TRUE(store.Flush());
    PrefStore reopened(dir);
    // Only the key's presence is checked; what the bad byte turns into is left open. The error
    // check after it covers the reopen, where a stray byte in the file would make the parse fail.
    EXPECT_TRUE(reopened.HasKey("name"));
    EXPECT_TRUE(log.Lines(LogLevel::Error).empty());
}

// A store made without a folder has nowhere to write, so Flush reports false although nothing went
// wrong with the values. It needs no files, hence no fixture.
TEST(PrefStoreInMemory, KeepsValuesButNeverWrites) {
    PrefStore store;
    store.SetInt("coins", 4);
    EXPECT_EQ(store.GetInt("coins"), 4);
    EXPECT_FALSE(store.Flush());
    EXPECT_TRUE(store.DataDir().empty());
}

}  // namespace
