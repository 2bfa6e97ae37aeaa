/*
 * Checks how controller JSON is turned into an AnimatorController and how bad JSON is refused.
 * Documents go in as text through FromText, as files through LoadAsset, ValidateFile or an
 * AssetRef; a good one gives a controller whose states, transitions, events and curves are read
 * back by index, a bad one gives an empty result or a list of errors that say where the trouble
 * is. AnimationCurve::Sample is also tried alone on a hand-built curve. The asset root is static
 * state shared by the tests, so those that load shipped files or go through an AssetRef set it
 * first.
 */
#include "engine/animation/AnimatorController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/AssetRef.h"
#include "engine/assets/Validate.h"
#include "support/VectorMatchers.h"

namespace {

using namespace engine;

TEST(AnimatorController, LoadsTheTestController) {
    std::string error;
    auto c = AnimatorController::LoadAsset(std::string(FORGELAND_TEST_DATA) + "/animation/strike.json", error);
    // Fatal, unlike the EXPECT checks: the lines below dereference c, which is empty when loading
    // fails.
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->states()[c->defaultState()].name, "Idle");
    // FindState gives an index, negative when the name is unknown, so it has to be checked before
    // it is used to subscript states().
    ASSERT_GE(c->FindState("Strike"), 0);
    EXPECT_EQ(c->states()[c->FindState("Strike")].length, 1.0f);
    EXPECT_FALSE(c->states()[c->FindState("Strike")].loop);
    // Stops the test unless both events are there, because events()[0] is read next.
    ASSERT_EQ(c->events().size(), 2u);
    EXPECT_EQ(c->events()[0].operation, "OnStrikeEnd");
    // The word "end" is resolved to seconds while loading: it becomes the length of the event's
    // state, here 1.
    EXPECT_EQ(c->events()[0].at, 1.0f);  // "end"
    EXPECT_GE(c->FindParameter(Animator::StringToHash("Fire")), 0);
}

// Each row is a small document and the complaint it must cause. The rows supply the members a
// complete document needs around the one under test, so that the parser gets as far as the faulty
// member. A new rule in the parser may need the rows extended, or they will stop at the new
// complaint instead.
TEST(AnimatorController, BrokenDocumentsSayWhereAndWhat) {
    struct Case {
        const char* text;
        // Only a part of the message: it is searched for, not compared whole. Rows may therefore
        // leave out the "mem: " prefix or the tail of a long message.
        const char* expected;
    };
    // Places are given as zero-based paths into the document. For keys out of order the later key
    // is blamed: times 0.5 then 0.2 are reported at keys[1]. Times must strictly increase, so 0.5
    // followed by 0.5 is refused as well, and a key at 1.5 s falls outside a state of length 1.
    const Case cases[] = {
        {R"({"states": [)", "mem: not valid JSON"},
        {R"({"states": [{"name": "A", "length": 1e400}]})", "mem: not valid JSON"},  // beyond a double
        {R"([1, 2])", "mem: the controller must be a JSON object"},
        {R"({"states": []})", "mem: states: needs a list of at least one state"},
        {R"({"states": [{"name": "Idle"}]})", "mem: states[0]: needs a \"length\""},
        {R"({"states": [{"name": "Idle", "length": 0, "loop": true}]})", "states[0]: a looping state needs a length above 0"},
        {R"({"states": [{"name": "A", "length": 1}, {"name": "A", "length": 1}]})", "states[1]: state \"A\" is declared twice"},
        {R"({"parameters": [{"name": "Speed", "type": "double"}], "states": [{"name": "A", "length": 1}]})",
         "parameters[0]: unknown type \"double\""},
        {R"({"states": [{"name": "A", "length": 1}], "defaultState": "B"})", "defaultState: unknown state \"B\""},
        {R"({"states": [{"name": "A", "length": 1}], "transitions": [{"from": "A", "to": "Z", "hasExitTime": true}]})",
         "transitions[0].to: unknown state \"Z\""},
        {R"({"states": [{"name": "A", "length": 1}], "transitions": [{"from": "A", "to": "A"}]})",
         "transitions[0]: needs conditions or \"hasExitTime\""},
        {R"({"parameters": [{"name": "Speed", "type": "float"}], "states": [{"name": "A", "length": 1}],
            "transitions": [{"from": "any", "to": "A", "conditions": [{"parameter": "Speed", "equals": 1}]}]})",
         "transitions[0].conditions[0]: a float condition needs \"greater\" or \"less\""},
        {R"({"parameters": [{"name": "Fire", "type": "trigger"}], "states": [{"name": "A", "length": 1}],
            "transitions": [{"from": "any", "to": "A", "conditions": [{"parameter": "Fire", "equals": true}]}]})",
         "a trigger condition takes no value"},
        {R"({"states": [{"name": "A", "length": 1}], "events": [{"state": "A", "at": 2, "operation": "X"}]})",
         "events[0].at: must lie within the clip"},
        {R"({"states": [{"name": "A", "length": 1}], "events": [{"state": "A", "at": "end"}]})",
         "events[0]: needs an \"operation\""},
        {R"({"states": [{"name": "A", "length": 1}, {"name": "B", "length": 1}],
            "transitions": [{"from": "A", "to": "B", "hasExitTime": true, "duration": -0.1}]})",
         "transitions[0].duration: must be seconds of cross-fade, 0 or more"},
        // Curves.
        {R"({"states": [{"name": "A", "length": 1, "curves": {"path": "Arm"}}]})", "states[0].curves: must be a list"},
        {R"({"states": [{"name": "A", "length": 1, "curves": [{"property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]}]}]}]})",
         "states[0].curves[0].path: needs a path of child names"},
        {R"({"states": [{"name": "A", "length": 1, "curves": [{"path": "Body//Arm", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]}]}]}]})",
         "states[0].curves[0].path: needs a path of child names"},
        {R"({"states": [{"name": "A", "length": 1, "curves": [{"path": "Arm", "property": "rotaton", "keys": [{"time": 0, "value": [0, 0, 0]}]}]}]})",
         "states[0].curves[0].property: unknown property \"rotaton\" (position, rotation or scale)"},
        {R"({"states": [{"name": "A", "length": 1, "curves": [{"path": "Arm", "property": "rotation", "keys": []}]}]})",
         "states[0].curves[0]: needs \"keys\": a list of at least one key"},
        {R"({"states": [{"name": "A", "length": 1, "curves": [{"path": "Arm", "property": "rotation", "keys": [{"time": 0, "value": [0, 0]}]}]}]})",
         "states[0].curves[0].keys[0].value: must be [x, y, z]"},
        {R"({"states": [{"name": "A", "length": 1, "curves": [{"path": "Arm", "property": "position", "keys": [{"time": 0, "value": 1}]}]}]})",
         "states[0].curves[0].keys[0].value: must be [x, y, z]"},
        {R"({"states": [{"name": "A", "length": 1, "curves": [{"path": "Arm", "property": "scale", "keys": [{"value": 1}]}]}]})",
         "states[0].curves[0].keys[0]: needs a \"time\" in seconds"},
        {R"({"states": [{"name": "A", "length": 1, "curves": [{"path": "Arm", "property": "scale", "keys": [[0, 1]]}]}]})",
         "states[0].curves[0].keys[0]: must be an object"},
        {R"({"states": [{"name": "A", "length": 1, "curves": [{"path": "Arm", "property": "scale", "keys": [
            {"time": 0.5, "value": 1}, {"time": 0.2, "value": 2}]}]}]})",
         "states[0].curves[0].keys[1].time: keys out of order: 0.2 s does not come after 0.5 s"},
        {R"({"states": [{"name": "A", "length": 1, "curves": [{"path": "Arm", "property": "scale", "keys": [
            {"time": 0.5, "value": 1}, {"time": 0.5, "value": 2}]}]}]})",
         "states[0].curves[0].keys[1].time: keys out of order"},
        {R"({"states": [{"name": "A", "length": 1, "curves": [{"path": "Arm", "property": "scale", "keys": [{"time": 1.5, "value": 1}]}]}]})",
         "states[0].curves[0].keys[0].time: must lie within the clip (0 to 1 s)"},
        {R"({"states": [{"name": "A", "length": 1, "curves": [{"path": "Arm", "property": "scale", "interpolation": "cubic",
            "keys": [{"time": 0, "value": 1}]}]}]})",
         "states[0].curves[0].interpolation: must be \"linear\" or \"smooth\""},
        {R"({"states": [{"name": "A", "length": 1, "curves": [
            {"path": "Arm", "property": "scale", "keys": [{"time": 0, "value": 1}]},
            {"path": "Arm", "property": "scale", "keys": [{"time": 0, "value": 2}]}]}]})",
         "states[0].curves[1]: a second curve for \"Arm\" scale in this state"},
        // Members of the wrong kind.
        {R"({"states": [{"name": "A", "length": 1, "loop": 3}]})", "states[0].loop: must be true or false"},
        {R"({"states": [{"name": "A", "length": 1, "clip": 5}]})", "states[0].clip: must be text"},
        {R"({"states": [{"name": "A", "length": 1}], "defaultState": 3})", "defaultState: must name a state"},
        {R"({"states": [{"name": "A", "length": 1}], "transitions": {"from": "A"}})", "transitions: must be a list"},
        {R"({"parameters": [{"name": "Fire", "type": "trigger", "default": false}], "states": [{"name": "A", "length": 1}]})",
         "parameters[0].default: a trigger has no default"},
        {R"({"parameters": [{"name": "On", "type": "bool"}], "states": [{"name": "A", "length": 1}],
            "transitions": [{"from": "any", "to": "A", "conditions": [{"parameter": "On", "equals": 1}]}]})",
         "transitions[0].conditions[0]: a bool condition needs \"equals\": true or false"},
        {R"({"parameters": [{"name": "N", "type": "int"}], "states": [{"name": "A", "length": 1}],
            "transitions": [{"from": "any", "to": "A", "conditions": [{"parameter": "N", "greater": 2.5}]}]})",
         "transitions[0].conditions[0]: an int parameter compares with a whole number"},
        {R"({"states": [{"name": "A", "length": 1}], "events": [{"state": "A", "at": true, "operation": "X"}]})",
         "events[0].at: must be \"end\" or seconds into the clip"},
    };
    // Non-fatal checks in the loop let every row run, so one changed message does not hide the
    // others.
    for (const Case& c : cases) {
        // A new string per row, so that text left by an earlier failure cannot satisfy a later
        // row.
        std::string error;
        // "mem" stands where a file name would go and comes back as the prefix of the message. The
        // document itself is printed on failure, since the rows have no names.
        EXPECT_FALSE(AnimatorController::FromText(c.text, "mem", error)) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << "got: " << error;
    }
}

// Members that take a number or a bool, or a word or seconds, are read as what they hold;
// a member the format does not name is left alone.
TEST(AnimatorController, ValuesOfEitherKindAreReadAndUnknownMembersLeftAlone) {
    // One document packs the alternatives together: bool and int defaults, a scale given as one
    // number, a missing and an empty clip, and event times as seconds and as a word. The "note"
    // member on state A is the unknown one; loading must succeed in spite of it.
    std::string error;
    auto c = AnimatorController::FromText(R"({
        "parameters": [{"name": "On", "type": "bool", "default": true}, {"name": "N", "type": "int", "default": -2}],
        "states": [{"name": "A", "length": 1, "note": "for the artist",
                    "curves": [{"path": "Body", "property": "scale", "keys": [{"time": 0.5, "value": 2}]}]},
                   {"name": "B", "clip": "", "length": 2}],
        "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "On", "equals": false},
                                                                {"parameter": "N", "notEquals": 3}]}],
        "events": [{"state": "B", "at": 0.5, "operation": "Step"}, {"state": "A", "at": "end", "operation": "End"}]})",
                                          "mem", error);
    ASSERT_TRUE(c) << error;
    ASSERT_EQ(c->parameters().size(), 2u);
    EXPECT_TRUE(c->parameters()[0].defaultBool);
    EXPECT_EQ(c->parameters()[1].defaultInt, -2);
    // A missing clip and an empty one differ: state A has no "clip" and takes its own name, while
    // B's "" is kept as it is. Treating empty as missing would give B a clip called "B".
    EXPECT_EQ(c->states()[0].clip, "A") << "the state's name when it names none";
    EXPECT_EQ(c->states()[1].clip, "");
    // Exact comparison is fine here, as 2 has an exact float value and is only copied to each
    // axis.
    EXPECT_EQ(c->states()[0].curves[0].keys[0].value, glm::vec3(2.0f)) << "one number scales all three axes";
    ASSERT_EQ(c->transitions().size(), 1u);
    const auto& conditions = c->transitions()[0].conditions;
    ASSERT_EQ(conditions.size(), 2u);
    EXPECT_EQ(conditions[0].mode, AnimatorCondition::Mode::Equals);
    // Conditions of different parameter types share one float threshold: false is kept as 0 here,
    // and the int 3 below as 3.
    EXPECT_EQ(conditions[0].threshold, 0.0f);
    EXPECT_EQ(conditions[1].mode, AnimatorCondition::Mode::NotEquals);
    EXPECT_EQ(conditions[1].threshold, 3.0f);
    // The transition gives no "duration", so it gets the default and not a cut of 0 s.
    EXPECT_EQ(c->transitions()[0].duration, AnimatorTransition::kDefaultDuration);
    ASSERT_EQ(c->events().size(), 2u);
    // Event times are seconds, not fractions of the state: 0.5 stays 0.5 although B lasts 2 s. The
    // events also stay in document order, B's before A's.
    EXPECT_EQ(c->events()[0].at, 0.5f);
    // "end" follows the event's own state: A lasts 1 s, so the event is at 1, not at B's 2.
    EXPECT_EQ(c->events()[1].at, 1.0f);
}

// A channel is one pair of path and property, shared by the states that key it. The four curves
// here make three channels: Body/Arm rotation, Body/Leg position (keyed in both states) and
// Body/Arm scale. The two paths are stored once each, and channels refer to them by index.
TEST(AnimatorController, CurvesShareOneChannelPerPathAndPropertyAcrossStates) {
    std::string error;
    auto c = AnimatorController::FromText(R"({"states": [
        {"name": "A", "length": 1, "curves": [
          {"path": "Body/Arm", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]}]},
          {"path": "Body/Leg", "property": "position", "keys": [{"time": 0, "value": [0, 1, 0]}]}]},
        {"name": "B", "length": 1, "curves": [
          {"path": "Body/Leg", "property": "position", "keys": [{"time": 0, "value": [0, 2, 0]}]},
          {"path": "Body/Arm", "property": "scale", "keys": [{"time": 0, "value": 2}]}]}]})",
                                          "mem", error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->paths(), (std::vector<std::string>{"Body/Arm", "Body/Leg"}));
    ASSERT_EQ(c->channels().size(), 3u);
    // The shared curve is second in state A but first in state B, so a channel number taken from a
    // curve's position within its state would fail here.
    EXPECT_EQ(c->states()[1].curves[0].channel, c->states()[0].curves[1].channel) << "Body/Leg position, twice";
    // Same path as the rotation channel, hence path 0, but a channel of its own because the
    // property differs.
    EXPECT_EQ(c->channels()[c->states()[1].curves[1].channel].path, 0);
    EXPECT_EQ(c->channels()[c->states()[1].curves[1].channel].property, AnimatedProperty::Scale);
}

// Covers times before the first key, on a key, between keys and after the last one, in both
// interpolation modes.
TEST(AnimationCurve, SamplesHoldOutsideTheKeysAndEaseWhenSmooth) {
    AnimationCurve curve;
    // The spans are 1 s and 0.5 s long, so a sample must be scaled by its own span. At 1.75 s it
    // is half-way through the second span: from 10 towards 0 gives 5. Z mirrors x, which lets one
    // expected number check both axes.
    curve.keys = {{0.5f, {0, 0, 0}}, {1.5f, {10, 0, -10}}, {2.0f, {0, 0, 0}}};
    struct Case {
        bool smooth;
        float time;
        float x;
    };
    // Smooth eases each span with 3u² - 2u³. At 0.75 s, u is 0.25, which eases to 0.1875 - 0.03125
    // = 0.15625, times 10 is 1.5625; linear would give 2.5. At u = 0.5 both modes give 5. At 0 s
    // and 9 s the nearest end key holds, which is 0 at either end.
    for (const Case c : {Case{false, 0.0f, 0}, Case{false, 1.0f, 5}, Case{false, 1.75f, 5}, Case{false, 9.0f, 0},
                         Case{true, 0.75f, 1.5625f}, Case{true, 1.0f, 5}, Case{true, 1.5f, 10}}) {
        curve.smooth = c.smooth;
        const glm::vec3 v = curve.Sample(c.time);
        EXPECT_THAT(v, testing_support::Near({c.x, 0, -c.x}, 1e-5f)) << "smooth " << c.smooth << " at " << c.time;
    }
}

TEST(AnimatorController, EveryShippedControllerLoads) {
    AssetDatabase::SetRoot(FORGELAND_SOURCE_ASSETS);  // controllers name the models whose clips they play
    const std::filesystem::path dir = std::filesystem::path(FORGELAND_SOURCE_ASSETS) / "animators";
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        // Other files in the directory are neither loaded nor counted.
        if (entry.path().extension() != ".json") continue;
        ++count;
        std::string error;
        // Non-fatal, so that one run reports every controller that fails to load.
        EXPECT_TRUE(AnimatorController::LoadAsset(entry.path(), error)) << error;
    }
    // A lower bound, so that an empty directory cannot pass by loading nothing, while added
    // controllers need no change here.
    EXPECT_GE(count, 6) << "the forge, sawmill, smeltery, character, fighter and intro controllers";
}

// Runs the validator on a shipped controller, which must give no errors, and then on a written one
// with a single fault, which must give exactly one.
TEST(AnimatorController, TheValidatorChecksControllerFilesAndTheirCurves) {
    RegisterAnimationTypes();
    AssetDatabase::SetRoot(FORGELAND_SOURCE_ASSETS);
    const std::filesystem::path shipped = std::filesystem::path(FORGELAND_SOURCE_ASSETS) / "animators/Fighter.json";
    EXPECT_TRUE(ValidateFile(shipped.string()).empty());

    const auto broken = std::filesystem::path(::testing::TempDir()) / "forgeland_bad_controller.json";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before ValidateFile reads it. A named stream would have to be closed first.
    std::ofstream(broken) << R"({"states": [{"name": "Walk", "length": 1, "curves": [
        {"path": "Body", "property": "position", "keys": [{"time": 0.6, "value": [0, 0, 0]}, {"time": 0.3, "value": [0, 1, 0]}]}]}]})";
    const LoadErrors errors = ValidateFile(broken.string());
    // Fatal because errors[0] is read next; the exact count also catches one fault being reported
    // twice.
    ASSERT_EQ(errors.size(), 1u);
    // Compares the whole message, not a part. The prefix comes from DisplayPath, so the test does
    // not depend on how a temporary path is shown.
    EXPECT_EQ(errors[0].Text(), DisplayPath(broken) +
                                    ": states[0].curves[0].keys[1].time: keys out of order: 0.3 s does not come after 0.6 s");
    std::filesystem::remove(broken);
}

// The same kinds of fault as in the text tests, but loaded by path through an AssetRef: the
// message must carry the path relative to the root, and a file that does not exist gets a message
// of its own.
TEST(AnimatorController, BrokenFilesNameTheFile) {
    AssetDatabase::SetRoot(FORGELAND_TEST_DATA);
    AssetDatabase::Clear();
    struct Case {
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"animation/broken.json", "animation/broken.json: not valid JSON"},
        {"animation/unknown_parameter.json",
         "animation/unknown_parameter.json: transitions[0].conditions[0]: unknown parameter \"Fyre\""},
        {"animation/missing.json", "missing asset file: animation/missing.json"},
    };
    for (const Case& c : cases) {
        // A new reference per row, so that the emptiness checked below is the result of this load
        // alone.
        AssetRef<AnimatorController> ref;
        std::string error;
        EXPECT_FALSE(ref.Load(c.path, error)) << c.path;
        // A failed load must also leave the reference empty, not just return false.
        EXPECT_FALSE(ref);
        EXPECT_NE(error.find(c.expected), std::string::npos) << "got: " << error;
    }
    AssetDatabase::Clear();
}

}  // namespace
