#include "engine/prefs/PrefStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <unistd.h>

#include "engine/log/Log.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::PrefStore;

namespace {

// A fresh folder per test, removed afterwards.
class PrefStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("forgeland_prefs_") + info->name() + "_" +
                           std::to_string(::getpid()) + "_" + std::to_string(counter++);
        for (char& c : name)
            if (c == '/') c = '_';
        root = fs::temp_directory_path() / name;
        fs::remove_all(root);
        fs::create_directories(root);
        dir = root / "data";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    fs::path File() const { return dir / "prefs.json"; }

    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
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

    PrefStore reopened(dir);
    EXPECT_EQ(reopened.GetInt("coins"), 120);
    EXPECT_EQ(reopened.GetString("name"), "Ada");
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
    LogCapture log;
    PrefStore reopened(dir);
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
        store.DeleteKey("never-set");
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
    EXPECT_EQ(Read(File()), "{}");
}

TEST_F(PrefStoreTest, ReadingAKeyAsTheOtherTypeGivesTheDefault) {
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
        EXPECT_TRUE(store.HasKey(c.key));
        if (c.readAsInt)
            EXPECT_EQ(store.GetInt(c.key, -5), -5);  // "12" is not read as 12
        else
            EXPECT_EQ(store.GetString(c.key, "def"), "def");
    }
}

// Each way of making the write fail must fail for root too: tests may run as root,
// which ignores permission bits.
struct WriteFault {
    const char* name;
    std::function<bool(const fs::path& tempFile)> inject;  // false: not possible here
};

void PrintTo(const WriteFault& fault, std::ostream* out) { *out << fault.name; }

class FailingFlushTest : public PrefStoreTest, public ::testing::WithParamInterface<WriteFault> {};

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
    if (!GetParam().inject(dir / "prefs.json.tmp")) GTEST_SKIP() << "cannot inject this fault here";

    {
        LogCapture log;
        EXPECT_FALSE(store.Flush());
        auto errors = log.Lines(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(File().string()), std::string::npos) << errors[0];
    }
    EXPECT_EQ(Read(File()), before);
    {
        PrefStore reader(dir);
        EXPECT_EQ(reader.GetInt("coins"), 10);
        EXPECT_EQ(reader.GetString("name"), "Ada");
    }

    // The values stayed in memory: once the fault is gone, they are saved.
    fs::remove_all(dir / "prefs.json.tmp");
    ASSERT_TRUE(store.Flush());
    PrefStore reader(dir);
    EXPECT_EQ(reader.GetInt("coins"), 99);
    EXPECT_EQ(reader.GetString("name"), "Bob");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FailingFlushTest,
    ::testing::Values(
        WriteFault{"TempNameTakenByAFolder",
                   [](const fs::path& temp) {
                       fs::create_directories(temp / "child");
                       return true;
                   }},
        WriteFault{"DiskFull",
                   [](const fs::path& temp) {
                       if (!fs::exists("/dev/full")) return false;
                       fs::create_symlink("/dev/full", temp);
                       return true;
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefStoreTest, DataFolderThatIsAFileIsReportedAndNothingIsWritten) {
    Write(dir, "not a folder");
    LogCapture log;
    PrefStore store(dir);
    EXPECT_EQ(log.Lines(LogLevel::Error).size(), 1u);
    store.SetInt("coins", 1);
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(log.Lines(LogLevel::Error).size(), 2u);
    EXPECT_EQ(Read(dir), "not a folder");
}

class CorruptStoreTest : public PrefStoreTest, public ::testing::WithParamInterface<const char*> {};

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

INSTANTIATE_TEST_SUITE_P(Contents, CorruptStoreTest,
                         ::testing::Values("{\"coins\": 12,",  // cut short
                                           "[1, 2, 3]",        // not an object
                                           "\"coins\"",        // a string
                                           "",                 // empty
                                           "\x89PNG\r\n"));

TEST_F(PrefStoreTest, ASecondCorruptStoreDoesNotOverwriteTheFirst) {
    const char* versions[] = {"first {", "second [", "third ]"};
    LogCapture log;
    for (const char* text : versions) {
        Write(File(), text);
        PrefStore store(dir);
        EXPECT_FALSE(fs::exists(File()));
    }
    EXPECT_EQ(Read(dir / "prefs.json.corrupt"), "first {");
    EXPECT_EQ(Read(dir / "prefs.json.corrupt.1"), "second [");
    EXPECT_EQ(Read(dir / "prefs.json.corrupt.2"), "third ]");
    EXPECT_EQ(log.Lines(LogLevel::Error).size(), 3u);
}

TEST_F(PrefStoreTest, MembersOfOtherTypesAreIgnoredWithAWarningEach) {
    const std::string text = R"({
        "coins": 7, "name": "Ada",
        "ratio": 1.5, "flag": true, "nothing": null,
        "list": [1], "nested": {"a": 1}, "huge": 5000000000, "tiny": -5000000000
    })";
    Write(File(), text);

    LogCapture log;
    PrefStore store(dir);
    EXPECT_EQ(store.GetInt("coins"), 7);
    EXPECT_EQ(store.GetString("name"), "Ada");
    auto warnings = log.Lines(LogLevel::Warning);
    const std::vector<std::string> ignored = {"ratio", "flag", "nothing", "list", "nested", "huge", "tiny"};
    ASSERT_EQ(warnings.size(), ignored.size());
    for (size_t i = 0; i < ignored.size(); ++i) {
        EXPECT_FALSE(store.HasKey(ignored[i]));
        EXPECT_NE(warnings[i].find("\"" + ignored[i] + "\""), std::string::npos) << warnings[i];
    }
    EXPECT_TRUE(log.Lines(LogLevel::Error).empty());
    EXPECT_EQ(Read(File()), text);  // opening never writes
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
    EXPECT_TRUE(fs::is_directory(File() / "keep"));
}

TEST_F(PrefStoreTest, TextThatIsNotUtf8IsSavedAsValidJsonWithAWarning) {
    LogCapture log;
    PrefStore store(dir);
    store.SetString("name", "bad \xFF byte");
    EXPECT_EQ(log.Lines(LogLevel::Warning).size(), 1u);
    ASSERT_TRUE(store.Flush());
    PrefStore reopened(dir);
    EXPECT_TRUE(reopened.HasKey("name"));
    EXPECT_TRUE(log.Lines(LogLevel::Error).empty());
}

TEST(PrefStoreInMemory, KeepsValuesButNeverWrites) {
    PrefStore store;
    store.SetInt("coins", 4);
    EXPECT_EQ(store.GetInt("coins"), 4);
    EXPECT_FALSE(store.Flush());
    EXPECT_TRUE(store.DataDir().empty());
}

}  // namespace
