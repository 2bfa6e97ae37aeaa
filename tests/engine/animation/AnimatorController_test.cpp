#include "engine/animation/AnimatorController.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/animation/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/AssetRef.h"

namespace {

using namespace engine;

TEST(AnimatorController, LoadsTheTestController) {
    std::string error;
    auto c = AnimatorController::LoadAsset(std::string(FORGELAND_TEST_DATA) + "/animation/strike.json", error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->states()[c->defaultState()].name, "Idle");
    ASSERT_GE(c->FindState("Strike"), 0);
    EXPECT_EQ(c->states()[c->FindState("Strike")].length, 1.0f);
    EXPECT_FALSE(c->states()[c->FindState("Strike")].loop);
    ASSERT_EQ(c->events().size(), 2u);
    EXPECT_EQ(c->events()[0].operation, "OnStrikeEnd");
    EXPECT_EQ(c->events()[0].at, 1.0f);  // "end"
    EXPECT_GE(c->FindParameter(Animator::StringToHash("Fire")), 0);
}

TEST(AnimatorController, BrokenDocumentsSayWhereAndWhat) {
    struct Case {
        const char* text;
        const char* expected;
    };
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
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(AnimatorController::FromText(c.text, "mem", error)) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << "got: " << error;
    }
}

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
        AssetRef<AnimatorController> ref;
        std::string error;
        EXPECT_FALSE(ref.Load(c.path, error)) << c.path;
        EXPECT_FALSE(ref);
        EXPECT_NE(error.find(c.expected), std::string::npos) << "got: " << error;
    }
    AssetDatabase::Clear();
}

}  // namespace
