#include "engine/io/JsonParse.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::kMaxJsonDepth;
using engine::ParseJson;
using nlohmann::json;
using nlohmann::ordered_json;

std::string Nested(int depth, char open, char close, const std::string& inner = "") {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open == '{' ? std::string("{\"a\":") : std::string(1, open);
    if (open == '{') text += inner.empty() ? "1" : inner;
    else text += inner;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

// The limit holds for both document kinds and both containers: one level past it is
// refused with its own reason, however deep, and nothing deeper is ever built.
TEST(ParseJson, RefusesDocumentsNestedPastTheLimitAtAnyDepth) {
    struct Case {
        const char* what;
        std::string text;
        bool accepted;
    };
    // "{"a":1}" is depth 1 with its member inside; [[..]] counts one per bracket.
    const Case cases[] = {
        {"arrays at the limit", Nested(kMaxJsonDepth, '[', ']'), true},
        {"objects at the limit", Nested(kMaxJsonDepth, '{', '}'), true},
        {"arrays one past", Nested(kMaxJsonDepth + 1, '[', ']'), false},
        {"objects one past", Nested(kMaxJsonDepth + 1, '{', '}'), false},
        {"60,000 deep, as a member", "{\"p\": " + Nested(60000, '[', ']') + "}", false},
        {"60,000 deep, cut short: the depth is found first", std::string(60000, '['), false},
        {"deep inside a long array", "[1, 2, " + Nested(kMaxJsonDepth, '[', ']') + "]", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ordered_json ordered;
        json plain;
        std::string why, plainWhy;
        EXPECT_EQ(ParseJson(c.text, ordered, why), c.accepted) << why;
        EXPECT_EQ(ParseJson(c.text, plain, plainWhy), c.accepted) << plainWhy;
        if (c.accepted) continue;
        EXPECT_EQ(why, engine::JsonTooDeep());
        EXPECT_EQ(plainWhy, engine::JsonTooDeep());
        EXPECT_TRUE(ordered.is_null()) << "nothing half-built is kept";
    }
}

// What is built is what the library's own parse builds, member order and repeats included.
TEST(ParseJson, BuildsWhatTheLibraryBuilds) {
    std::string many = "{";
    for (int i = 0; i < 40; ++i) many += "\"k" + std::to_string(i % 25) + "\": " + std::to_string(i) + ",";
    many += "\"last\": [1, {\"b\": 2, \"a\": 1, \"b\": 3}]}";
    const std::string texts[] = {
        R"({"z": 1, "a": [1.5, -2, 18446744073709551615, "x", null, true], "m": {}})",
        R"({"a": 1, "b": 2, "a": 3})",  // a repeat keeps its first place and its last value
        many,                           // past the size where an index takes over
        R"("just text")",
        "[]",
        "  7  ",
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        ordered_json ordered;
        json plain;
        std::string why;
        ASSERT_TRUE(ParseJson(text, ordered, why)) << why;
        ASSERT_TRUE(ParseJson(text, plain, why)) << why;
        EXPECT_EQ(ordered.dump(), ordered_json::parse(text).dump());
        EXPECT_EQ(plain.dump(), json::parse(text).dump());
    }
}

TEST(ParseJson, ReportsTheLibrarysMessageForTextThatIsNotJson) {
    const char* texts[] = {"", "{\"a\": }", "[1e400]", "{\"a\": 1} trailing", "// note\n{}"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        ordered_json out;
        std::string why;
        EXPECT_FALSE(ParseJson(text, out, why));
        EXPECT_EQ(why.rfind("[json.exception.", 0), 0u) << why;
    }
    ordered_json out;
    std::string why;
    EXPECT_TRUE(ParseJson("// note\n{\"a\": /* one */ 1}", out, why, {.allowComments = true})) << why;
    EXPECT_EQ(out["a"], 1);
}

TEST(QuoteAtMost, KeepsShortTextAndCutsLongTextWithoutSplittingACharacter) {
    EXPECT_EQ(engine::QuoteAtMost("short"), "short");
    EXPECT_EQ(engine::QuoteAtMost(std::string(200, 'x')), std::string(200, 'x'));
    EXPECT_EQ(engine::QuoteAtMost(std::string(100'000'000 / 1000, 'x')),
              std::string(200, 'x') + "... (99800 more bytes)");
    // "é" is two bytes; the cut at 3 would fall inside the second one.
    EXPECT_EQ(engine::QuoteAtMost("aé\xc3\xa9zz", 4), "a\xc3\xa9... (4 more bytes)");
}

}  // namespace
