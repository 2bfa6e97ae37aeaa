// The state dump: live objects with their flags, fields (references as paths) and the
// run-time extras components add.
#include "engine/assets/StateDump.h"

#include <fstream>

#include <gtest/gtest.h>

#include "AssetTestTypes.h"
#include "engine/assets/SceneLoader.h"
#include "engine/loop/Engine.h"

namespace {

using namespace assets_test;
using json = nlohmann::ordered_json;

// Compares whole paths and takes the first match over all scenes, or gives null. The pointer leads
// into the dump passed in, so it may be followed only while that dump exists and is unchanged.
// With a temporary dump, only the null check is valid.
const json* FindObject(const json& dump, const std::string& path) {
    for (auto& scene : dump["scenes"])
        for (auto& o : scene["objects"])
            if (o["path"] == path) return &o;
    return nullptr;
}

TEST(StateDump, ListsLiveObjectsWithFieldsReferencesAsPathsAndRuntimeState) {
    RegisterAssetTestTypes();
    ScopedAssetRoot root;
    engine::Engine engine;
    auto loaded = engine::SceneLoader::LoadScene(TestAsset("scenes/Yard.json"));
    ASSERT_TRUE(loaded.ok()) << engine::JoinErrors(loaded.errors);
    engine::Scene& scene = engine.world().AddScene(std::move(loaded.scene));
    // Invoked before the dump so that there is run-time state to show. The listener opens the
    // shed's crate, not the depot's, so "opened" is 1 for Shed and 0 for Depot below, even though
    // Shed is inactive and its crate disabled.
    scene.Find("Depot")->GetComponent<Crate>()->onOpened.Invoke();  // opens the shed's crate

    json dump = engine::DumpState(engine.world());
    ASSERT_EQ(dump["scenes"][0]["name"], "Yard");
    const json* depot = FindObject(dump, "Depot");
    const json* shed = FindObject(dump, "Shed");
    ASSERT_TRUE(depot && shed) << dump.dump(2);
    EXPECT_EQ((*depot)["tag"], "Respawn");
    EXPECT_EQ((*depot)["active"], true);
    EXPECT_EQ((*shed)["active"], false);

    const json& transform = (*depot)["components"][0];
    EXPECT_EQ(transform["type"], "Transform");
    EXPECT_EQ(transform["fields"]["localPosition"], json::array({0.0, 0.0, -3.0}));
    EXPECT_FALSE(transform.contains("enabled")) << "a plain component has no enabled flag";

    const json& crate = (*depot)["components"][1];
    EXPECT_EQ(crate["type"], "AssetsTestCrate");
    EXPECT_EQ(crate["enabled"], true);
    EXPECT_EQ(crate["fields"]["count"], 3);
    EXPECT_EQ(crate["fields"]["mode"], "Busy");
    // A component reference is written as object path plus component type, while the object
    // reference further down has only "object". With ordered_json the order of the keys counts in
    // a comparison, so "object" has to be written first.
    EXPECT_EQ(crate["fields"]["partner"], (json{{"object", "Shed"}, {"component", "AssetsTestCrate"}}));
    EXPECT_TRUE(crate["fields"]["target"].is_null());
    EXPECT_EQ(crate["fields"]["spawn"], "templates/Cart.json");
    EXPECT_EQ(crate["fields"]["prices"], (json::array({json{{"resName", "Ore"}, {"amount", 4}}})));
    EXPECT_EQ(crate["fields"]["onOpened"][0]["target"], (json{{"object", "Shed"}}));
    EXPECT_EQ(crate["opened"], 0) << "DumpState extras sit next to the fields";

    const json& shedCrate = (*shed)["components"][1];
    EXPECT_EQ(shedCrate["enabled"], false);
    EXPECT_EQ(shedCrate["opened"], 1);
}

TEST(StateDump, LeavesOutDestroyedObjectsAndShowsReferencesToThemAsNull) {
    RegisterAssetTestTypes();
    engine::Engine engine;
    engine::Scene& scene = engine.world().CreateScene("Main");
    engine::GameObject& keeper = scene.CreateObject("Keeper");
    auto& crate = keeper.AddComponent<Crate>();
    engine::GameObject& doomed = scene.CreateObject("Doomed");
    crate.target = &doomed;
    crate.partner = &doomed.AddComponent<Crate>();

    // Destroy only marks the object and the memory is freed in Tick. The dump is taken once in
    // between, when the object still exists but must no longer be listed, and once after, when the
    // references to it must read as empty.
    engine::Destroy(&doomed);
    EXPECT_EQ(FindObject(engine::DumpState(engine.world()), "Doomed"), nullptr) << "being destroyed: left out";
    engine.Tick();  // end of frame: freed

    json dump = engine::DumpState(engine.world());
    const json* k = FindObject(dump, "Keeper");
    ASSERT_NE(k, nullptr);
    EXPECT_TRUE((*k)["components"][1]["fields"]["target"].is_null());
    EXPECT_TRUE((*k)["components"][1]["fields"]["partner"].is_null());
}

TEST(StateDump, WritesTheDumpAsAFile) {
    engine::Engine engine;
    engine.world().CreateScene("Main").CreateObject("Only");
    auto file = std::filesystem::path(::testing::TempDir()) / "forgeland_state_dump_test.json";
    ASSERT_TRUE(engine::WriteStateDump(engine.world(), file));
    std::ifstream in(file);
    // Reading the file back and comparing it with a fresh dump shows that nothing is lost in
    // writing. It works because the world does not change between the two dumps.
    json read = json::parse(in);
    EXPECT_EQ(read, engine::DumpState(engine.world()));
    std::filesystem::remove(file);

    // Capturing starts only after the successful write, so the one error line counted below
    // belongs to the write into a folder that does not exist. That write must report failure
    // through its return value and the log.
    engine::LogCapture log;
    EXPECT_FALSE(engine::WriteStateDump(engine.world(), std::filesystem::path(::testing::TempDir()) / "no/such/dir/x.json"));
    EXPECT_EQ(log.Lines(engine::LogLevel::Error).size(), 1u);
}

}  // namespace
