// Writing scenes back: load -> write -> load gives the same field values.
#include "engine/assets/SceneWriter.h"

#include <gtest/gtest.h>

#include "AssetTestTypes.h"
#include "engine/assets/JsonFieldWriter.h"
#include "engine/assets/SceneLoader.h"

namespace {

using namespace assets_test;
using json = nlohmann::ordered_json;

// Every object's flags, placement and component fields, references by path: what must
// survive a round trip, independent of the ids a writer picks.
json Snapshot(const engine::GameObject& o) {
    // Turns a reference into text that means the same in both loads, where pointers differ. An
    // object becomes its path, and a component becomes its object's path plus its index. The index
    // is needed because Hub has two crates: with the Transform at 0 they are #1 and #2, so a
    // partner that came back as the wrong crate shows up as a difference.
    auto byPath = [](engine::Object& target) -> json {
        if (auto* g = dynamic_cast<engine::GameObject*>(&target)) return g->Path();
        // The reference form of the cast throws std::bad_cast if the target is neither an object
        // nor a component, so an unexpected target fails the test at once.
        auto& c = dynamic_cast<engine::Component&>(target);
        size_t index = 0;
        for (auto& other : c.gameObject().components()) {
            if (other.get() == &c) break;
            ++index;
        }
        return c.gameObject().Path() + "#" + std::to_string(index);
    };
    json j{{"name", o.name()}, {"tag", o.tag()}, {"active", o.activeSelf()}};
    for (auto& c : o.components()) {
        json cj{{"type", c->TypeName()}};
        // Only behaviours have an enabled flag, and the check is what makes the static_cast valid.
        // For other components the key is left out.
        if (c->IsBehaviour()) cj["enabled"] = static_cast<engine::Behaviour&>(*c).enabled();
        cj["fields"] = engine::JsonFieldWriter::Write([&](engine::FieldVisitor& v) { c->Fields(v); }, byPath);
        j["components"].push_back(cj);
    }
    // Children are added in order and recursively, so a change in sibling order counts as a
    // difference too.
    for (auto& child : o.children()) j["children"].push_back(Snapshot(*child));
    return j;
}

json Snapshot(const engine::Scene& scene) {
    // Starts as an array so that a scene without roots gives [] and not null.
    json j = json::array();
    for (auto& r : scene.roots()) j.push_back(Snapshot(*r));
    return j;
}

TEST(SceneWriter, SceneRoundTripsWithTheSameFieldValues) {
    RegisterAssetTestTypes();
    ScopedAssetRoot root;
    // Two siblings of one name, both referenced, and a second crate on one object: the
    // writer must keep them apart.
    auto first = engine::SceneLoader::LoadSceneText(R"({"name": "Trip", "objects": [
      {"name": "Hub", "tag": "Finish", "transform": {"position": [0.1, 0.2, 0.3], "rotation": [10, 20, 30], "scale": [1, 2, 3]},
       "components": [{"type": "AssetsTestCrate", "fields": {
         "flag": true, "count": -4, "speed": 0.1, "label": "hub", "size": [0.3, 0.7], "offset": [1e-7, 3.4e38, -2],
         "turn": [45, 0, 12.5], "tint": [0.2, 0.4, 0.6], "mode": 1,
         "target": {"ref": "twinB"}, "anchor": {"ref": "twinA"}, "partner": {"ref": "second"},
         "openable": {"ref": "twinB"}, "prices": [{"resName": "Ore", "amount": 2}],
         "crates": [{"ref": "second"}, {"ref": "twinA"}], "grid": [[1], [2, 3]],
         "palette": "palettes/Warm.json", "spawn": "templates/Cart.json",
         "onOpened": [{"target": {"ref": "twinB"}, "component": "AssetsTestCrate", "operation": "Open"}]}},
         {"type": "AssetsTestCrate", "id": "second", "enabled": false, "fields": {"label": "second"}}],
       "children": [
         {"name": "Twin", "id": "twinA", "active": false, "components": [{"type": "AssetsTestCrate"}]},
         {"name": "Twin", "id": "twinB", "components": [{"type": "AssetsTestLid", "fields": {"hinges": 9}}, {"type": "AssetsTestCrate"}]}]}
    ]})",
                                                    "trip.json");
    ASSERT_TRUE(first.ok()) << engine::JoinErrors(first.errors);

    // The written JSON is loaded straight from memory under another file name, so an error in the
    // second load can be told from one in the first. Ids may differ between the two texts, and
    // therefore the loaded scenes are compared, not the JSON.
    json written = engine::SceneWriter::WriteScene(*first.scene);
    auto second = engine::SceneLoader::LoadSceneJson(written, "written.json");
    ASSERT_TRUE(second.ok()) << engine::JoinErrors(second.errors) << "\n" << written.dump(2);
    EXPECT_EQ(second.scene->name(), "Trip");
    EXPECT_EQ(Snapshot(*second.scene), Snapshot(*first.scene)) << written.dump(2);

    const engine::Transform& a = first.scene->roots()[0]->transform();
    const engine::Transform& b = second.scene->roots()[0]->transform();
    EXPECT_EQ(a.localPosition(), b.localPosition());
    // Exact equality is intended. The rotation was read from the angles 10, 20, 30, and writing it
    // back as angles would bring in rounding, which a tolerance would hide.
    EXPECT_EQ(a.localRotation(), b.localRotation()) << "rotations are written exactly";
    EXPECT_EQ(a.localScale(), b.localScale());
}

TEST(SceneWriter, TemplateRoundTripsAndReferencesLeavingItAreWrittenAsNull) {
    RegisterAssetTestTypes();
    ScopedAssetRoot root;
    auto loaded = engine::SceneLoader::LoadTemplate(TestAsset("templates/Cart.json"));
    ASSERT_TRUE(loaded.ok()) << engine::JoinErrors(loaded.errors);
    json written = engine::SceneWriter::WriteTemplate(loaded.loaded->root());
    auto again = engine::SceneLoader::LoadTemplateJson(written, "cart.json");
    ASSERT_TRUE(again.ok()) << engine::JoinErrors(again.errors);
    EXPECT_EQ(Snapshot(again.loaded->root()), Snapshot(loaded.loaded->root()));

    // Capture starts before the write below, so that its warning is counted.
    engine::LogCapture log;
    // A crate whose partner lies outside the written part.
    engine::GameObject outside("Outside");
    auto& crate = outside.AddComponent<Crate>();
    engine::GameObject holder("Holder");
    auto& held = holder.AddComponent<Crate>();
    // The two objects share no parent, so a template written from holder has no id that could
    // stand for this crate.
    held.partner = &crate;
    json out = engine::SceneWriter::WriteTemplate(holder);
    // The crate is at index 0 here although a live object has its Transform there: the writer does
    // not list the Transform among the components. The lost reference stays visible as an explicit
    // null, and the one warning tells that something was dropped.
    EXPECT_TRUE(out["template"]["components"][0]["fields"]["partner"].is_null());
    EXPECT_EQ(log.Lines(engine::LogLevel::Warning).size(), 1u);
}

}  // namespace
