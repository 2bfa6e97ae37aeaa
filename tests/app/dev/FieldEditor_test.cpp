// The inspector's field editing: every field kind reaches the widget of its kind with the
// value the scene files hold, an edit lands in the field itself (seen through the scene
// writer's JSON), and nothing else moves.
#include "app/dev/FieldEditor.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/assets/JsonFieldReader.h"
#include "engine/assets/JsonFieldWriter.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace probe {
enum class Mood { Calm = 0, Angry = 2 };
enum class Plain { Zero, One };  // no names: edited as a number
}  // namespace probe

template <>
inline const engine::EnumNames* engine::EnumNamesOf<probe::Mood>() {
    static const EnumNames names{{{int(probe::Mood::Calm), "Calm"}, {int(probe::Mood::Angry), "Angry"}}};
    return &names;
}

namespace {

using json = nlohmann::ordered_json;
using forgeland::dev::FieldEditor;
using forgeland::dev::FieldWidgets;

struct Row {
    int amount = 5;
    std::string item = "ore";
    void Fields(engine::FieldVisitor& v) {
        v("amount", amount);
        v("item", item);
    }
};

class Gadget : public engine::Behaviour {
public:
    float speed = 1.5f;
    int count = 3;
    bool on = true;
    std::string label = "crate";
    glm::vec2 size{1, 2};
    glm::vec3 offset{1, 2, 3};
    glm::quat turn = glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0));
    // Not edited in any case: a turn that Euler angles do not carry back bit for bit.
    glm::quat tilt = glm::angleAxis(glm::radians(37.0f), glm::normalize(glm::vec3(1, 2, 3)));
    engine::Color tint{1.0f, 0.5f, 0.25f, 1.0f};
    probe::Mood mood = probe::Mood::Calm;
    probe::Plain plain = probe::Plain::One;
    std::vector<Row> rows{Row{}, Row{}};
    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::Transform> targetTransform;
    engine::Ref<engine::GameObject> nobody;

    void Fields(engine::FieldVisitor& v) override {
        v("speed", speed);
        v("count", count);
        v("on", on);
        v("label", label);
        v("size", size);
        v("offset", offset);
        v("turn", turn);
        v("tilt", tilt);
        v("tint", tint);
        v("mood", mood);
        v("plain", plain);
        v("rows", rows);
        v("target", target);
        v("targetTransform", targetTransform);
        v("nobody", nobody);
    }
};

// Widgets driven by a script: each records the kind it was asked for and the value it was
// shown (as JSON), and applies the scripted value for its field's path ("rows [2]/[1]/amount").
class ScriptedWidgets final : public FieldWidgets {
public:
    struct Seen {
        std::string kind;
        json value;
    };
    std::map<std::string, json> edits;
    std::map<std::string, Seen> seen;

    bool Bool(const std::string& l, bool& v) override { return Apply("bool", l, v); }
    bool Int(const std::string& l, int& v) override { return Apply("int", l, v); }
    bool Float(const std::string& l, float& v) override { return Apply("float", l, v); }
    bool Text(const std::string& l, std::string& v) override { return Apply("text", l, v); }
    bool Vec2(const std::string& l, glm::vec2& v) override {
        std::vector<float> a{v.x, v.y};
        if (!Apply("vec2", l, a)) return false;
        v = {a.at(0), a.at(1)};
        return true;
    }
    bool Vec3(const std::string& l, glm::vec3& v) override { return Apply3("vec3", l, v); }
    bool Rotation(const std::string& l, glm::vec3& v) override { return Apply3("rotation", l, v); }
    bool Colour(const std::string& l, engine::Color& v) override {
        std::vector<float> a{v.r, v.g, v.b, v.a};
        if (!Apply("colour", l, a)) return false;
        v = {a.at(0), a.at(1), a.at(2), a.at(3)};
        return true;
    }
    bool Choice(const std::string& l, int& v, const std::vector<std::pair<int, std::string>>& choices) override {
        for (auto& c : choices) choiceNames[Path(l)].push_back(c.second);
        return Apply("choice", l, v);
    }
    void ReadOnly(const std::string& l, const std::string& text) override { seen[Path(l)] = {"shown", text}; }
    bool BeginGroup(const std::string& l) override {
        groups_.push_back(l);
        return true;
    }
    void EndGroup() override { groups_.pop_back(); }

    std::map<std::string, std::vector<std::string>> choiceNames;

private:
    std::string Path(const std::string& label) const {
        std::string path;
        for (auto& g : groups_) path += g + "/";
        return path + label;
    }
    template <class T>
    bool Apply(const char* kind, const std::string& label, T& v) {
        const std::string path = Path(label);
        seen[path] = {kind, json(v)};
        auto it = edits.find(path);
        if (it == edits.end()) return false;
        v = it->second.get<T>();
        return true;
    }
    bool Apply3(const char* kind, const std::string& label, glm::vec3& v) {
        std::vector<float> a{v.x, v.y, v.z};
        if (!Apply(kind, label, a)) return false;
        v = {a.at(0), a.at(1), a.at(2)};
        return true;
    }
    std::vector<std::string> groups_;
};

json Written(Gadget& g) {
    return engine::JsonFieldWriter::Write([&](engine::FieldVisitor& v) { g.Fields(v); },
                                          [](engine::Object&) { return json("ref"); });
}

// Numbers compared with a tolerance (Euler angles and quaternions go through trigonometry),
// everything else exactly.
void ExpectNear(const json& actual, const json& expected, const std::string& where) {
    if (expected.is_number() && actual.is_number()) {
        EXPECT_NEAR(actual.get<double>(), expected.get<double>(), 1e-4) << where;
    } else if (expected.is_array() && actual.is_array() && actual.size() == expected.size()) {
        for (size_t i = 0; i < expected.size(); ++i) ExpectNear(actual[i], expected[i], where + "[" + std::to_string(i) + "]");
    } else {
        EXPECT_EQ(actual, expected) << where;
    }
}

struct Fixture {
    engine::GameObject root{"Root"};
    engine::GameObject* child = nullptr;
    Gadget* gadget = nullptr;
    Fixture() {
        auto owned = std::make_unique<engine::GameObject>("Child");
        child = owned.get();
        root.AdoptDetached(std::move(owned));
        gadget = &root.AddComponent<Gadget>();
        gadget->target = engine::Ref<engine::GameObject>(child);
        gadget->targetTransform = engine::Ref<engine::Transform>(&child->transform());
    }
};

struct EditCase {
    const char* path;        // as the widgets see it
    const char* kind;        // the widget asked for
    json shown;              // the value it was shown
    json entered;            // what the person typed
    std::vector<std::string> member;  // where the scene writer puts the field
    json written;            // what the scene writer then writes there
};

const std::vector<EditCase>& Cases() {
    static const std::vector<EditCase> cases = {
        {"speed", "float", 1.5, 2.25, {"speed"}, 2.25},
        {"count", "int", 3, 7, {"count"}, 7},
        {"on", "bool", true, false, {"on"}, false},
        {"label", "text", "crate", "barrel", {"label"}, "barrel"},
        {"size", "vec2", {1, 2}, {3, 4.5}, {"size"}, {3, 4.5}},
        {"offset", "vec3", {1, 2, 3}, {-1, 0, 0.5}, {"offset"}, {-1, 0, 0.5}},
        // Shown as Euler degrees; a quarter turn about y is (0, sin 45, 0, cos 45) as x, y, z, w.
        {"turn", "rotation", {30, 0, 0}, {0, 90, 0}, {"turn"}, {0, 0.70710678, 0, 0.70710678}},
        {"tint", "colour", {1, 0.5, 0.25, 1}, {0.2, 0.4, 0.6, 1}, {"tint"}, {0.2, 0.4, 0.6, 1}},
        {"mood", "choice", 0, 2, {"mood"}, "Angry"},
        {"plain", "int", 1, 0, {"plain"}, 0},
        {"rows [2]/[1]/amount", "int", 5, 9, {"rows", "1", "amount"}, 9},
        {"rows [2]/[0]/item", "text", "ore", "plank", {"rows", "0", "item"}, "plank"},
    };
    return cases;
}

json& At(json& j, const std::vector<std::string>& member) {
    json* at = &j;
    for (auto& m : member) at = at->is_array() ? &(*at)[std::stoul(m)] : &(*at)[m];
    return *at;
}

TEST(FieldEditor, EachKindShowsItsValueAndAnEditLandsInThatFieldOnly) {
    for (const EditCase& c : Cases()) {
        SCOPED_TRACE(c.path);
        Fixture f;
        json before = Written(*f.gadget);
        ScriptedWidgets widgets;
        widgets.edits[c.path] = c.entered;
        EXPECT_TRUE(FieldEditor::Edit(widgets, [&](engine::FieldVisitor& v) { f.gadget->Fields(v); }));
        ASSERT_TRUE(widgets.seen.count(c.path)) << "no widget for this field";
        EXPECT_EQ(widgets.seen[c.path].kind, c.kind);
        ExpectNear(widgets.seen[c.path].value, c.shown, "shown");

        json after = Written(*f.gadget);
        ExpectNear(At(after, c.member), c.written, "written");
        // Everything but the edited field is as it was, bit for bit: an unedited rotation
        // is not pushed through Euler angles and back.
        At(after, c.member) = At(before, c.member);
        EXPECT_EQ(after, before);
    }
}

TEST(FieldEditor, EditsSurviveTheSceneFilesRoundTrip) {
    Fixture f;
    ScriptedWidgets widgets;
    for (const EditCase& c : Cases()) widgets.edits[c.path] = c.entered;
    FieldEditor::Edit(widgets, [&](engine::FieldVisitor& v) { f.gadget->Fields(v); });
    json written = Written(*f.gadget);
    for (const char* ref : {"target", "targetTransform", "nobody"}) written.erase(ref);  // file ids, not paths

    Gadget fresh;
    engine::LoadErrors errors;
    engine::LocalIds ids;
    engine::JsonFieldReader reader(written, {"probe.json", "Root", "Gadget"}, &ids, errors);
    fresh.Fields(reader);
    reader.Finish();
    ASSERT_TRUE(errors.empty()) << engine::JoinErrors(errors);
    json again = Written(fresh);
    for (const char* ref : {"target", "targetTransform", "nobody"}) again.erase(ref);
    EXPECT_EQ(again, written);
    for (const EditCase& c : Cases()) ExpectNear(At(again, c.member), c.written, c.path);
}

TEST(FieldEditor, ReferencesAreShownByPathAndNamedEnumsOfferTheirNames) {
    Fixture f;
    ScriptedWidgets widgets;
    EXPECT_FALSE(FieldEditor::Edit(widgets, [&](engine::FieldVisitor& v) { f.gadget->Fields(v); }));
    const std::map<std::string, std::string> shown = {
        {"target", "Root/Child"},
        {"targetTransform", "Root/Child (" + f.child->transform().TypeName() + ")"},
        {"nobody", "none"},
    };
    for (auto& [path, text] : shown) {
        ASSERT_TRUE(widgets.seen.count(path)) << path;
        EXPECT_EQ(widgets.seen[path].kind, "shown") << path;
        EXPECT_EQ(widgets.seen[path].value, text) << path;
    }
    EXPECT_EQ(widgets.choiceNames["mood"], (std::vector<std::string>{"Calm", "Angry"}));

    // A destroyed target reads as absent, never through its dangling pointer.
    Fixture g;
    auto doomed = std::make_unique<engine::GameObject>("Doomed");
    g.gadget->target = engine::Ref<engine::GameObject>(doomed.get());
    doomed.reset();
    ScriptedWidgets after;
    FieldEditor::Edit(after, [&](engine::FieldVisitor& v) { g.gadget->Fields(v); });
    EXPECT_EQ(after.seen["target"].value, "none");
}

}  // namespace
