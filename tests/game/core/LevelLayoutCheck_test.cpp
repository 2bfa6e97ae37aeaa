// The level layout rules of --validate: on small planted levels, each fault found with the
// object it is about, and every level of the shipped catalogue clean.
#include "game/core/LevelLayoutCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/EngineTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SceneLoader.h"
#include "engine/assets/Validate.h"
#include "game/core/Level.h"
#include "game/core/Levels.h"
#include "game/registry.h"

namespace {

using Json = nlohmann::ordered_json;

Json At(float x, float y, float z) { return Json::array({x, y, z}); }

Json Box(const std::string& name, Json position, Json scale) {
    return {{"name", name},
            {"transform", {{"position", std::move(position)}, {"scale", std::move(scale)}}},
            {"components", {{{"type", "MeshRenderer"}, {"fields", {{"primitive", "Box"}}}}}}};
}

// An object standing in a trigger the character uses: a pile or a delivery zone.
Json Spot(const std::string& name, const std::string& type, Json position) {
    return {{"name", name},
            {"transform", {{"position", std::move(position)}}},
            {"components",
             {{{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}, {"center", At(0, 0.6f, 0)}, {"size", At(1.6f, 1.2f, 1.6f)}}}},
              {{"type", type}}}}};
}

// A ring of fence boards, 1 m tall, `half` from the centre on every side; the side boards
// end where the front and back ones begin, so no two tops overlap.
Json Ring(const std::string& name, Json position, float half) {
    Json boards = Json::array();
    for (int side = 0; side < 4; ++side) {
        const float along = side < 2 ? (side == 0 ? -half : half) : 0.0f;
        const float across = side >= 2 ? (side == 2 ? -half : half) : 0.0f;
        boards.push_back(side < 2 ? Box("Board" + std::to_string(side), At(along, 0.5f, 0), At(0.2f, 1, 2 * half - 0.2f))
                                  : Box("Board" + std::to_string(side), At(0, 0.5f, across), At(2 * half + 0.2f, 1, 0.2f)));
    }
    return {{"name", name}, {"transform", {{"position", std::move(position)}}}, {"children", boards}};
}

// A region at `z`: its start 6 m before its centre, a pile and a zone beside the way, and
// an arena whose 8 x 8 m floor begins at its centre.
Json Region(const std::string& name, float z) {
    const std::string arena = name + "Arena";
    Json floor = {{"name", "Floor"},
                  {"id", name + "Floor"},
                  {"transform", {{"position", At(0, 0, 4)}}},
                  {"components", {{{"type", "NavMeshSurface"}, {"fields", {{"floors", {{{"centre", At(0, 0, 0)}, {"size", {8, 8}}}}}}}}}},
                  {"children", {Box("Ground", At(0, 0.01f, 0), At(8, 0.02f, 8))}}};
    return {{"name", name},
            {"transform", {{"position", At(0, 0, z)}}},
            {"components",
             {{{"type", "Region"},
               {"id", name + "Region"},
               {"fields",
                {{"startCoords", {{"ref", name + "Start"}}},
                 {"battlefield", {{"ref", arena}, {"component", "Battlefield"}}}}}}}},
            {"children",
             {{{"name", "Start"}, {"id", name + "Start"}, {"transform", {{"position", At(0, 0, -6)}}}},
              Spot("Pile", "CollectibleItemStack", At(-3, 0, -3)),
              Spot("Zone", "CommitZone", At(3, 0, -3)),
              {{"name", "Arena"},
               {"id", arena},
               {"components", {{{"type", "Battlefield"}, {"fields", {{"navmesh", {{"ref", name + "Floor"}}}}}}}},
               {"children", {floor}}}}}};
}

// Two regions 20 m apart on one meadow, clean. A rug lies 1.5 cm above the first arena's
// floor: apart enough not to flicker.
Json PlantedLevel() {
    Json land = {{"name", "Land"},
                 {"transform", {{"position", At(0, -0.025f, 10)}, {"scale", At(4, 1, 6)}}},
                 {"components", {{{"type", "MeshRenderer"}, {"fields", {{"primitive", "Plane"}}}}}}};
    Json region1 = Region("Region1", 0);
    region1["children"].push_back(Box("Rug", At(0, 0.025f, 4), At(2, 0.02f, 2)));
    return {{"template",
             {{"name", "Planted"},
              {"components",
               {{{"type", "Level"}, {"fields", {{"regionList", {{{"ref", "Region2Region"}}, {{"ref", "Region1Region"}}}}}}}}},
              {"children", {land, Region("Region2", 20), region1}}}}};
}

Json& Child(Json& object, const std::string& name) {
    for (Json& child : object["children"])
        if (child["name"] == name) return child;
    ADD_FAILURE() << "no child " << name;
    static Json none;
    return none;
}

class LevelLayoutCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::RegisterEngineTypes();
        game::RegisterGameTypes();
        savedRoot = engine::AssetDatabase::Root();
        engine::AssetDatabase::SetRoot(FORGELAND_SOURCE_ASSETS);  // for the models a case plants
    }
    void TearDown() override { engine::AssetDatabase::SetRoot(savedRoot); }
    std::filesystem::path savedRoot;

    // What --validate says of the level, written to a file of this test's own: ctest runs
    // the tests of this file side by side, and one file for all let one read another's.
    static std::filesystem::path PlantedFile() {
        return std::filesystem::path(::testing::TempDir()) /
               ("forgeland_planted_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                ".json");
    }
    engine::LoadErrors Validate(const Json& level) {
        const auto file = PlantedFile();
        std::ofstream(file) << level.dump(2);
        return engine::ValidateFile(file.string());
    }
};

TEST_F(LevelLayoutCheckTest, ACleanLevelHasNoFindings) {
    const engine::LoadErrors errors = Validate(PlantedLevel());
    EXPECT_TRUE(errors.empty()) << engine::JoinErrors(errors);
}

TEST_F(LevelLayoutCheckTest, EachPlantedFaultIsFoundOnItsObject) {
    struct Case {
        const char* name;
        std::function<void(Json& root)> plant;
        std::string object;     // the finding's object path
        std::string component;  // and component
        std::string says;       // part of its message
    };
    const std::vector<Case> cases = {
        {"a rug on the arena floor at its height",
         [](Json& root) { Child(Child(root, "Region1"), "Rug")["transform"]["position"] = At(0, 0.01f, 4); },
         "Planted/Region1/Arena/Floor/Ground", "MeshRenderer",
         "overlaps the top of Planted/Region1/Rug at y 0.020; flat surfaces less than 1 cm apart flicker"},
        {"a pile of the second region on the first one's arena floor",
         [](Json& root) { Child(Child(root, "Region2"), "Pile")["transform"]["position"] = At(-2, 0, -16); },
         "Planted/Region2/Pile", "CollectibleItemStack",
         "stands on the arena floor of Region1 (Planted/Region1/Arena/Floor), inside its fences"},
        {"the second region's start on the first one's arena floor",
         [](Json& root) { Child(Child(root, "Region2"), "Start")["transform"]["position"] = At(0, 0, -14); },
         "Planted/Region2/Start", "", "the start of Region2 stands on the arena floor of Region1"},
        {"a zone fenced in all round",
         [](Json& root) { Child(root, "Region1")["children"].push_back(Ring("Pen", At(3, 0, -3), 1.4f)); },
         "Planted/Region1/Zone", "CommitZone",
         "the player cannot walk to it from the start of Region1 (Planted/Region1/Start)"},
        {"a zone off the ground",
         [](Json& root) { Child(Child(root, "Region1"), "Zone")["transform"]["position"] = At(30, 0, -3); },
         "Planted/Region1/Zone", "CommitZone", "the player cannot walk to it from the start of Region1"},
        {"a zone under a model: its bounds stand in the way as a primitive's do",
         [](Json& root) {
             Child(root, "Region1")["children"].push_back(
                 {{"name", "Mesa"}, {"template", "models/Mesa.glb"}, {"transform", {{"position", At(3, 0, -3)}, {"scale", 1.2f}}}});
         },
         "Planted/Region1/Zone", "CommitZone", "the player cannot walk to it from the start of Region1"},
        {"a start fenced in all round",
         [](Json& root) { Child(root, "Region1")["children"].push_back(Ring("Pen", At(0, 0, -6), 0.5f)); },
         "Planted/Region1/Start", "", "the start of Region1 is not on ground the player can walk on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json level = PlantedLevel();
        c.plant(level["template"]);
        const engine::LoadErrors errors = Validate(level);
        ASSERT_EQ(errors.size(), 1u) << engine::JoinErrors(errors);
        EXPECT_EQ(errors[0].file, engine::DisplayPath(PlantedFile()));
        EXPECT_EQ(errors[0].object, c.object);
        EXPECT_EQ(errors[0].component, c.component);
        EXPECT_NE(errors[0].message.find(c.says), std::string::npos) << errors[0].Text();
    }
}

TEST_F(LevelLayoutCheckTest, TemplatesThatAreNotLevelsAreLeftAlone) {
    // The same overlap in an item-like template is no level's business.
    Json level = PlantedLevel();
    Json notLevel = level["template"];
    notLevel["components"] = Json::array();
    Child(Child(notLevel, "Region1"), "Rug")["transform"]["position"] = At(0, 0.01f, 4);
    const engine::LoadErrors errors = Validate({{"template", notLevel}});
    EXPECT_TRUE(errors.empty()) << engine::JoinErrors(errors);
}

TEST_F(LevelLayoutCheckTest, EveryShippedLevelIsClean) {
    const auto saved = engine::AssetDatabase::Root();
    engine::AssetDatabase::SetRoot(FORGELAND_SOURCE_ASSETS);
    std::string error;
    auto catalogue = engine::AssetDatabase::Load<Tamsky::Leveling::Levels>("levels/Levels.json", error);
    ASSERT_TRUE(catalogue) << error;
    ASSERT_EQ(catalogue->TotalCount(), 6);
    for (int i = 0; i < catalogue->TotalCount(); ++i) {
        const engine::Template* level = catalogue->GetLevelByInd(i);
        ASSERT_TRUE(level);
        SCOPED_TRACE(level->name());
        ASSERT_TRUE(level->root().GetComponent<Core::Level>()) << "not a level: the check would pass it unseen";
        const engine::LoadErrors errors = Core::CheckLevelLayout(level->root(), level->file());
        EXPECT_TRUE(errors.empty()) << engine::JoinErrors(errors);
    }
    engine::AssetDatabase::SetRoot(saved);
}

}  // namespace
