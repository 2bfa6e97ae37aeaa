// JsonTextEdit: a change touches only its own value's text; new members follow the layout
// of the object they join.
#include "engine/assets/JsonTextEdit.h"

#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

namespace {

using engine::JsonPath;
using engine::JsonTextEdit;
using json = nlohmann::ordered_json;

// Each case compares the whole resulting text, so spacing, number spelling and line breaks outside
// the edited value are checked too. Paths mix member names with list positions, which are written
// as size_t to select the index form.
TEST(JsonTextEditTest, ChangesOnlyTheValuesNamed) {
    struct Case {
        const char* what;
        std::string text;
        std::function<void(JsonTextEdit&)> change;
        std::string expected;
    };
    // Floats are written in their short form: 0.3f must come out as 0.3, not as the longer digits
    // it has once widened to double, and 1.0f as 1. The untouched 1.50 and 1.0 keep their
    // spelling.
    const Case cases[] = {
        {"one list element; numbers elsewhere stay as written",
         R"({"a": [1.50, 2, 3], "b": 1.0})", [](JsonTextEdit& e) { e.Replace({"a", size_t(1)}, 0.3f); },
         R"({"a": [1.50, 0.3, 3], "b": 1.0})"},
        {"a member added on its own line, indented as the others",
         "{\n  \"fields\": {\n    \"x\": 1\n  }\n}\n", [](JsonTextEdit& e) { e.Insert({"fields"}, "y", json::array({1, 2})); },
         "{\n  \"fields\": {\n    \"x\": 1,\n    \"y\": [1, 2]\n  }\n}\n"},
        {"two members added to one line, in the order given",
         R"({ "f": { "x": 1 } })",
         [](JsonTextEdit& e) {
             // Both members go to the end of the same object before the result is built, so they
             // must keep their call order and each get its own comma.
             e.Insert({"f"}, "y", true);
             e.Insert({"f"}, "z", "s");
         },
         R"({ "f": { "x": 1, "y": true, "z": "s" } })"},
        {"into an empty object", R"({"f": {}})", [](JsonTextEdit& e) { e.Insert({"f"}, "k", 2); }, R"({"f": {"k": 2}})"},
        {"strings holding brackets, commas and escaped quotes do not mislead",
         R"({"s": "a\"],{b", "t": [ "x" , {"u": 5} ]})", [](JsonTextEdit& e) { e.Replace({"t", size_t(1), "u"}, 6); },
         R"({"s": "a\"],{b", "t": [ "x" , {"u": 6} ]})"},
        {"a whole value of another shape", R"({"c": "#ffffff"})",
         [](JsonTextEdit& e) { e.Replace({"c"}, json::array({1.0f, 0.5f, 0.25f})); }, R"({"c": [1, 0.5, 0.25]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JsonTextEdit edit;
        std::string error;
        ASSERT_TRUE(edit.Parse(c.text, error)) << error;
        // The edit's return value is ignored here; a refused edit would leave the text unchanged
        // and fail the comparison.
        c.change(edit);
        EXPECT_EQ(edit.Result(), c.expected);
    }
}

// A refused edit returns false and records nothing, so the result is the input character for
// character. Replace needs an existing value: "a" has no "c", and the one-element list has no
// position 3. Insert needs an object without that key, so it can't overwrite "b".
TEST(JsonTextEditTest, APlaceThatIsNotThereChangesNothing) {
    JsonTextEdit edit;
    std::string error;
    ASSERT_TRUE(edit.Parse(R"({"a": {"b": 1}, "l": [1]})", error));
    EXPECT_FALSE(edit.Replace({"a", "c"}, 2));
    EXPECT_FALSE(edit.Replace({"l", size_t(3)}, 2));
    EXPECT_FALSE(edit.Insert({"l"}, "k", 2));     // not an object
    EXPECT_FALSE(edit.Insert({"a"}, "b", 2));     // already there
    EXPECT_EQ(edit.ChangeCount(), 0u);
    EXPECT_EQ(edit.Result(), R"({"a": {"b": 1}, "l": [1]})");
    // Text that breaks off early makes Parse return false and fill in the error.
    EXPECT_FALSE(edit.Parse(R"({"a": )", error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
