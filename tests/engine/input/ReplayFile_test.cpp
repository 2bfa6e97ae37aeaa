// The replay file: every kind of event reads back, and a malformed file is refused with a
// message that points at the bad event.
#include "engine/input/ReplayFile.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/input/ReplaySource.h"
#include "engine/io/JsonParse.h"

namespace {

using engine::InputEventKind;

// The times in the text never decrease, so each index below is also the event's place in the file.
// The two events at t 2 share a time and still come back as written, key E before Back.
TEST(ReplayFileTest, ReadsEveryKindOfEventInTimeOrder) {
    std::string error;
    auto events = engine::ParseReplay(R"({"events": [
        {"t": 1.5, "stick": [1, -0.5]},
        {"t": 2, "key": "E", "down": true},
        {"t": 2, "key": "Back", "down": false},
        {"t": 3, "click": "ButtonName"},
        {"t": 4, "pause": true},
        {"t": 9, "quit": true}]})", error);
    // Stops the test on a refused parse, since the lines below look inside the result; the
    // parser's own message is printed as the reason.
    ASSERT_TRUE(events) << error;
    ASSERT_EQ(events->size(), 6u);
    EXPECT_EQ((*events)[0].kind, InputEventKind::Stick);
    // Both 1 and -0.5 have exact float values, so comparing the vectors with plain equality is
    // sound here.
    EXPECT_EQ((*events)[0].stick, glm::vec2(1, -0.5f));
    EXPECT_EQ((*events)[1].key, engine::Key::E);
    EXPECT_TRUE((*events)[1].down);
    // The file writes "Back" and the event carries Key::Escape, so the name in a replay is not
    // simply the name of the enum value.
    EXPECT_EQ((*events)[2].key, engine::Key::Escape);
    EXPECT_EQ((*events)[3].name, "ButtonName");
    EXPECT_TRUE((*events)[4].paused);
    EXPECT_EQ((*events)[5].kind, InputEventKind::Quit);
    EXPECT_DOUBLE_EQ((*events)[5].t, 9);
}

// Written as times 2, 1, 2 and played as 1, 2, 2. The two events for E share a time, so only their
// file order says that the press comes before the release; swapping them would leave the key held.
TEST(ReplayFileTest, EqualTimesKeepFileOrderWhenPlayed) {
    std::string error;
    auto events = engine::ParseReplay(R"({"events": [
        {"t": 2, "key": "E", "down": true},
        {"t": 1, "key": "C", "down": true},
        {"t": 2, "key": "E", "down": false}]})", error);
    ASSERT_TRUE(events) << error;
    engine::ReplaySource replay(*events);
    std::vector<engine::InputEvent> out;
    // Time 5 lies past the last event, so one call hands out all three and their order in the
    // vector is the order of play.
    replay.Poll(5, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].key, engine::Key::C);
    EXPECT_TRUE(out[1].down);
    EXPECT_FALSE(out[2].down);
}

// One malformed text. The name becomes the end of the test's name, and the message needs to be
// only a part of the reported error, so a row can leave out the changeable rest, such as the full
// list of known keys.
struct BadCase {
    const char* name;
    const char* text;
    const char* message;  // must appear in the error
};

// Event indexes in the messages count from 0. Several rows put a good event first, so that
// events[1] proves the index is really counted: in "stick out of range" the pair [0, 0] passes and
// 1.5 in the second event is refused.
const BadCase kBad[] = {
    {"not json", R"({"events": [)", "not valid JSON"},
    {"no events array", R"({"evnts": []})", "{\"events\": [...]}"},
    {"event not an object", R"({"events": [{"t": 1, "quit": true}, 5]})", "events[1]: an event must be an object"},
    {"missing t", R"({"events": [{"t": 0, "quit": true}, {"stick": [0, 1]}]})", "events[1]: missing \"t\""},
    {"negative t", R"({"events": [{"t": -1, "quit": true}]})", "events[0]: \"t\" must be 0 or more"},
    {"no kind", R"({"events": [{"t": 1}]})", "events[0]: needs one of"},
    {"two kinds", R"({"events": [{"t": 1, "click": "A", "quit": true}]})", "events[0]: has both \"click\" and \"quit\""},
    {"stick out of range", R"({"events": [{"t": 1, "stick": [0, 0]}, {"t": 2, "stick": [1.5, 0]}]})", "events[1]: \"stick\" axes must be in [-1, 1]"},
    {"stick of three", R"({"events": [{"t": 1, "stick": [0, 0, 0]}]})", "events[0]: \"stick\" must be [h, v]"},
    {"unknown key", R"({"events": [{"t": 1, "key": "Q", "down": true}]})", "events[0]: unknown key \"Q\" (known: Space, C, E"},
    {"key without down", R"({"events": [{"t": 1, "key": "E"}]})", "events[0]: a key event needs \"down\""},
    {"misspelt member", R"({"events": [{"t": 1, "key": "E", "dwon": true}]})", "events[0]: unknown member \"dwon\""},
    {"empty click", R"({"events": [{"t": 1, "click": ""}]})", "events[0]: \"click\" must be the button's object name"},
    {"pause not bool", R"({"events": [{"t": 1, "pause": 1}]})", "events[0]: \"pause\" must be true or false"},
    {"quit false", R"({"events": [{"t": 1, "quit": false}]})", "events[0]: \"quit\" must be true"},
    // Numbers beyond a double are refused by the JSON reader itself.
    {"time beyond a double", R"({"events": [{"t": 1e400, "quit": true}]})", "not valid JSON"},
    {"axis beyond a double", R"({"events": [{"t": 0, "stick": [1e999, 0]}]})", "not valid JSON"},
    {"text not utf8", "{\"events\": [{\"t\": 0, \"click\": \"\xff\"}]}", "not valid JSON"},
    // Read as a stream, the file still answers as if read whole: a JSON error after a bad
    // event wins, and so does a wrong shape found at the end.
    {"bad event then broken text", R"({"events": [{"t": -1, "quit": true}], )", "not valid JSON"},
    {"bad event then events not an array", R"({"events": [{"t": -1, "quit": true}], "events": 5})", "{\"events\": [...]}"},
    {"root not an object", R"([{"events": []}])", "{\"events\": [...]}"},
};

// Balanced brackets, so Deep(3) is "[[[]]]" and the text is well formed apart from its depth.
std::string Deep(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

class BadReplayTest : public ::testing::TestWithParam<BadCase> {};

// However deep, wherever it is: in an event, in another member, as the whole file.
TEST(ReplayFileTest, DeepNestingIsRefusedAsTheJsonReadersLimit) {
    // The first and last texts also have a wrong shape, a stick that is no pair and a root that is
    // no object, yet the depth must be the reason given.
    const std::string texts[] = {
        R"({"events": [{"t": 1, "stick": )" + Deep(60000) + "}]}",
        R"({"note": )" + Deep(300) + R"(, "events": []})",
        Deep(60000),
    };
    for (const auto& text : texts) {
        std::string error;
        EXPECT_FALSE(engine::ParseReplay(text, error));
        // The whole message is compared, not a part of it. Only the first 40 characters are
        // printed on failure, as the longest texts hold over 120,000 brackets.
        EXPECT_EQ(error, "not valid JSON: " + engine::JsonTooDeep()) << text.substr(0, 40);
    }
}

// The first array alone would be refused for its negative t, so its error has to be dropped when
// the second array replaces it. The "events" inside "other" is a nested member and must not count
// as either. What remains is the single event at t 2.
TEST(ReplayFileTest, ARepeatedEventsMemberCountsAsItsLast) {
    std::string error;
    auto events = engine::ParseReplay(
        R"({"events": [{"t": -1, "quit": true}], "other": {"events": 1}, "events": [{"t": 2, "quit": true}]})", error);
    ASSERT_TRUE(events) << error;
    ASSERT_EQ(events->size(), 1u);
    EXPECT_EQ((*events)[0].t, 2);
}

TEST_P(BadReplayTest, IsRefusedNamingTheEvent) {
    std::string error;
    EXPECT_FALSE(engine::ParseReplay(GetParam().text, error));
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them to be
// unique, so "missing t" becomes missing_t. Two rows whose names differ only in punctuation would
// clash.
INSTANTIATE_TEST_SUITE_P(Malformed, BadReplayTest, ::testing::ValuesIn(kBad), [](const auto& tp) {
    std::string n = tp.param.name;
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

// Saving an empty list first shows that the path can be written; the same path is then overwritten
// with a bad event.
TEST(ReplayFileTest, LoadingNamesTheFileAndGivesNoSource) {
    std::string path = ::testing::TempDir() + "bad_replay.json";
    std::string error;
    ASSERT_TRUE(engine::SaveReplayFile(path, {}, error)) << error;
    {
        // Mode "w" drops what was saved before, and closing the file flushes the text so that Load
        // can read it.
        std::FILE* f = std::fopen(path.c_str(), "w");
        std::fputs(R"({"events": [{"t": 1, "key": "E", "down": "yes"}]})", f);
        std::fclose(f);
    }
    EXPECT_EQ(engine::ReplaySource::Load(path, error), nullptr);
    EXPECT_EQ(error, path + ": events[0]: a key event needs \"down\": true or false");

    // The error string still holds the previous message, so the exact comparison also shows that
    // Load replaces the text instead of adding to it.
    EXPECT_EQ(engine::ReplaySource::Load(path + ".missing", error), nullptr);
    EXPECT_EQ(error, path + ".missing: cannot open the replay file");
}

}  // namespace
