/*
 * Checks the JSON reading helpers: a read takes a possibly null node and a fallback, stays silent
 * when there is nothing to read and warns when a value is there but does not convert. The last
 * test covers writing, where a key may be set only once.
 */
#include "game/player_data/JsonHelper.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/log/Log.h"

namespace {

using engine::LogLevel;
using Tamsky::Player::JsonHelper;
using Json = JsonHelper::Json;

TEST(JsonHelperTest, MemberReadsFallBackSilentlyWhereThereIsNothingToRead) {
    struct Case {
        const char* name;
        const char* root;  // null: no root at all
        int expected;
        // True means that the member is present, even if it is null and the fallback is returned.
        bool exists;       // what the four-argument form answers
    };
    const Case cases[] = {
        {"no root", nullptr, -1, false},
        {"empty object", "{}", -1, false},
        {"a number as root", "12", -1, false},
        {"an array as root", "[1, 2]", -1, false},
        {"missing member", R"({"other": 3})", -1, false},
        {"null member", R"({"gl": null})", -1, true},
        {"integer member", R"({"gl": 7})", 7, true},
        {"float member is truncated", R"({"gl": 2.9})", 2, true},
        {"negative member", R"({"gl": -4})", -4, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        Json root = c.root ? Json::parse(c.root) : Json();
        const Json* token = c.root ? &root : nullptr;
        EXPECT_EQ(JsonHelper::TryParse<int>(token, "gl", -1), c.expected);
        // Starts at 0, a value no case expects, so a match proves that the call wrote the result
        // even where it answers false.
        int result = 0;
        EXPECT_EQ(JsonHelper::TryParse<int>(token, "gl", -1, result), c.exists);
        EXPECT_EQ(result, c.expected);
        EXPECT_TRUE(log.Entries().empty());
    }
}

TEST(JsonHelperTest, AValueThatCannotBeConvertedFallsBackWithAWarning) {
    const char* cases[] = {
        R"({"cl": "abc"})",         // letters where an int is read
        R"({"cl": [1]})",           // a list
        R"({"cl": 3000000000})",    // beyond int
        R"({"cl": -3000000000})",
        R"({"cl": 1e20})",          // a float beyond int
    };
    // An int ends at 2147483647, so 3000000000 has to give the fallback and not a wrapped number.
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        engine::LogCapture log;
        Json root = Json::parse(text);
        EXPECT_EQ(JsonHelper::TryParse<int>(&root, "cl", 5), 5);
        ASSERT_EQ(log.Lines(LogLevel::Warning).size(), 1u);
        // The warning has to quote the key, so that a bad value can be found in the data.
        EXPECT_NE(log.Lines(LogLevel::Warning)[0].find("\"cl\""), std::string::npos);
    }
}

TEST(JsonHelperTest, NodeReadsAndChildLookup) {
    Json doc = Json::parse(R"({"name": "forest", "n": null, "inner": {"a": 1}})");
    EXPECT_EQ(JsonHelper::TryParse<std::string>(JsonHelper::TryGetChild(&doc, "name"), "none"), "forest");
    // A null node counts as nothing to read, just like a missing one.
    EXPECT_EQ(JsonHelper::TryParse<std::string>(JsonHelper::TryGetChild(&doc, "n"), "none"), "none");
    EXPECT_EQ(JsonHelper::TryParse<std::string>(nullptr, "none"), "none");
    ASSERT_NE(JsonHelper::TryGetChild(&doc, "inner"), nullptr);
    // The child found by the lookup serves as the root of the next read, which is how nested data
    // is reached.
    EXPECT_EQ(JsonHelper::TryParse<int>(JsonHelper::TryGetChild(&doc, "inner"), "a", 0), 1);
    EXPECT_EQ(JsonHelper::TryGetChild(&doc, "missing"), nullptr);
    EXPECT_EQ(JsonHelper::TryGetChild(nullptr, "name"), nullptr);
}

TEST(JsonHelperTest, AddMemberRefusesASecondWriteOfOneKey) {
    Json doc = Json::object();
    JsonHelper::AddMember(doc, "cl", 1);
    EXPECT_THROW(JsonHelper::AddMember(doc, "cl", 2), std::invalid_argument);
    // The refused write leaves the first value in place.
    EXPECT_EQ(doc.dump(), R"({"cl":1})");
}

}  // namespace
