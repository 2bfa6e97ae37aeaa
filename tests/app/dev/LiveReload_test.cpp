// Live reload: a level or template file saved while the game runs replaces the current
// level in place, keeping its progress and the character's bag; a file with errors is
// reported and changes nothing. The files live in a temporary assets folder, and each save
// sets its modification time explicitly.
#include "app/dev/LiveReload.h"
#include "app/dev/TemplateWriteBack.h"

#include <gtest/gtest.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/JsonFile.h"
#include "engine/assets/SceneLoader.h"
#include "engine/render/MeshRenderer.h"
#include "engine/assets/Validate.h"
#include "game/bag/CollectibleItem.h"
#include "game/core/LoopTestKit.h"
#include "support/RunGame.h"

namespace {

namespace fs = std::filesystem;

// Three regions played C, B, A (the list is played from its end, and a region after the
// played one in the hierarchy would hear the same E release); the marker is a copy of the
// post template, so a change to either file shows on it.
constexpr const char* kMeadow = R"({
  "template": {
    "name": "Meadow",
    "components": [{"type": "Level", "fields": {"regionList": [{"ref": "a"}, {"ref": "b"}, {"ref": "c"}]}}],
    "children": [
      {"name": "Marker", "template": "templates/Post.json", "transform": {"position": [1, 2, 3]}},
      {"name": "RegionA", "components": [
         {"type": "Region", "id": "a", "fields": {"startCoords": {"ref": "startA"}}}, {"type": "AutoInjectTarget"}],
       "children": [{"name": "Start", "id": "startA", "transform": {"position": [10, 0, 0]}}]},
      {"name": "RegionB", "components": [
         {"type": "Region", "id": "b", "fields": {"startCoords": {"ref": "startB"}}}, {"type": "AutoInjectTarget"}],
       "children": [{"name": "Start", "id": "startB", "transform": {"position": [20, 0, 0]}}]},
      {"name": "RegionC", "components": [
         {"type": "Region", "id": "c", "fields": {"startCoords": {"ref": "startC"}}}, {"type": "AutoInjectTarget"}],
       "children": [{"name": "Start", "id": "startC", "transform": {"position": [30, 0, 0]}}]}
    ]
  }
}
)";
constexpr const char* kGuard = R"({"parameters": [], "states": [{"name": "Idle", "clip": "Idle", "length": 1.0, "loop": true}],
 "defaultState": "Idle", "transitions": []}
)";
constexpr const char* kPost = R"({"template": {"name": "Post", "children": [{"name": "Top", "transform": {"position": [0, 1, 0]}}]}}
)";

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

class LiveReloadTest : public looptest::LoopFixture {
protected:
    LiveReloadTest() : previousRoot_(engine::AssetDatabase::Root()) {
        assets_ = temp_.path() / "assets";
        Save("levels/Levels.json", R"({"asset": "Levels", "fields": {"biomes": ["levels/Biome.json"]}})");
        Save("levels/Biome.json", R"({"asset": "Biome", "fields": {"levels": ["levels/Meadow.json"]}})");
        Save("levels/Meadow.json", kMeadow);
        Save("templates/Post.json", kPost);
        Save("animators/Guard.json", kGuard);
        engine::AssetDatabase::SetRoot(assets_);
        engine::AssetDatabase::Clear();
        std::string error;
        auto catalogue = engine::AssetDatabase::Load<Tamsky::Leveling::Levels>("levels/Levels.json", error);
        EXPECT_TRUE(catalogue) << error;
        game = LoadGame(catalogue);
        game.setup->levelsScriptable.path = "levels/Levels.json";
        eng.RunSeconds(2.0);  // the level is shown and its completion listened to
    }
    ~LiveReloadTest() override {
        engine::AssetDatabase::Clear();
        engine::AssetDatabase::SetRoot(previousRoot_);
    }

    // Writes the file and gives it a modification time later than any before, as a save does.
    void Save(const std::string& relative, const std::string& text) {
        const fs::path file = assets_ / relative;
        fs::create_directories(file.parent_path());
        testing_support::WriteText(file, text);
        fs::last_write_time(file, savedAt_);
        savedAt_ += std::chrono::seconds(5);
    }
    Core::Level* CurrentLevel() const { return game.setup->BoundLevelLoader()->CurrentLevel(); }
    std::string CurrentRegionName() const {
        Core::Region* region = CurrentLevel() ? CurrentLevel()->CurrentRegion() : nullptr;
        return region ? region->gameObject().name() : "none";
    }
    glm::vec3 TopOfMarker() const {
        engine::Transform* top = CurrentLevel()->transform().FindPath("Marker/Top");
        EXPECT_TRUE(top);
        return top ? top->position() : glm::vec3(-1);
    }

    testing_support::TempDir temp_;
    fs::path assets_;
    fs::path previousRoot_;
    fs::file_time_type savedAt_ = fs::file_time_type::clock::now() - std::chrono::hours(1);
    looptest::GameScene game;
};

struct ReloadCase {
    const char* file;
    std::string changed;
    glm::vec3 top;  // where the marker's top stands after the reload
};
const ReloadCase kReloadCases[] = {
    {"levels/Meadow.json", Replaced(kMeadow, "[1, 2, 3]", "[4, 5, 6]"), {4, 6, 6}},
    {"templates/Post.json", Replaced(kPost, "[0, 1, 0]", "[0, 7, 0]"), {1, 9, 3}},
};

class LiveReloadCaseTest : public LiveReloadTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(LiveReloadCaseTest, AChangedLevelOrTemplateReloadsTheLevelKeepingItsRegionsAndTheBag) {
    const ReloadCase& c = kReloadCases[GetParam()];
    forgeland::dev::LiveReload reload(eng, assets_, 0.0);
    // Region C done, B being played; the character walked off B's start with an item.
    ReleaseE();
    eng.Tick();
    ASSERT_EQ(CurrentRegionName(), "RegionB");
    game.dude->transform().SetPosition({21, 0, 4});
    auto& ore = eng.world().ActiveScene().CreateObject("Ore");
    auto& item = ore.AddComponent<Bag::CollectibleItem>();
    item.itemName = "ore";
    game.bag->AddItem(item);
    const engine::Ref<Bag::CollectibleItem> carried = &item;
    const engine::Ref<Core::Level> old = CurrentLevel();
    const int regionStarts = prefs.GetInt(Core::Level::kRegionKey, -1);
    EXPECT_EQ(TopOfMarker(), glm::vec3(1, 3, 3));
    log.Clear();

    Save(c.file, c.changed);
    reload.Poll();
    eng.Tick();  // the old copy goes at the end of the frame

    EXPECT_FALSE(old);
    ASSERT_TRUE(CurrentLevel());
    EXPECT_EQ(CurrentLevel()->Name(), "Meadow");
    EXPECT_EQ(TopOfMarker(), c.top);
    EXPECT_EQ(CurrentRegionName(), "RegionB");
    EXPECT_EQ(CurrentLevel()->RegionsDone(), 1);
    EXPECT_EQ(game.dude->transform().position(), glm::vec3(21, 0, 4)) << "nobody is moved to a start point";
    EXPECT_EQ(game.bag->GetItemsCount("ore"), 1);
    EXPECT_TRUE(carried);
    EXPECT_EQ(prefs.GetInt(Core::Level::kRegionKey, -1), regionStarts) << "the region was not started again";
    EXPECT_EQ(log.Count(std::string("[dev] reloaded assets/") + c.file), 1u);
    EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());

    // The game loop hears the new copy: two more regions complete the level.
    const int levelBefore = Stored("cl");
    ReleaseE();
    eng.Tick();
    EXPECT_EQ(CurrentRegionName(), "RegionA");
    ReleaseE();
    eng.Tick();
    EXPECT_TRUE(CurrentLevel()->IsComplete());
    EXPECT_EQ(Stored("cl"), levelBefore + 1);
}

INSTANTIATE_TEST_SUITE_P(SavedFiles, LiveReloadCaseTest, ::testing::Range<size_t>(0, std::size(kReloadCases)));

// The old copy lives until the end of the next frame: it must not play in it. A region
// finished by that frame's E release is finished once, in the new copy.
TEST_F(LiveReloadTest, OnlyTheNewCopyPlaysInTheFrameAfterAReload) {
    forgeland::dev::LiveReload reload(eng, assets_, 0.0);
    const int regionStarts = prefs.GetInt(Core::Level::kRegionKey, -1);
    Save("levels/Meadow.json", Replaced(kMeadow, "[1, 2, 3]", "[4, 5, 6]"));
    reload.Poll();
    ReleaseE();
    eng.Tick();
    ASSERT_TRUE(CurrentLevel());
    EXPECT_EQ(CurrentRegionName(), "RegionB");
    EXPECT_EQ(CurrentLevel()->RegionsDone(), 1);
    EXPECT_EQ(prefs.GetInt(Core::Level::kRegionKey, -1), regionStarts + 1);
    EXPECT_EQ(game.dude->transform().position(), glm::vec3(20, 0, 0)) << "at the new copy's start of B";
}

// A watched file that goes away is said once; the level goes on with what it loaded.
TEST_F(LiveReloadTest, ADeletedFileIsSaidOnceAndTheRunningLevelIsKept) {
    forgeland::dev::LiveReload reload(eng, assets_, 0.0);
    log.Clear();
    fs::remove(assets_ / "animators/Guard.json");
    reload.Poll();
    reload.Poll();
    auto warnings = log.Lines(engine::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Guard.json"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("deleted"), std::string::npos) << warnings[0];
    ASSERT_TRUE(CurrentLevel());
    eng.Tick();
    EXPECT_TRUE(CurrentLevel());
}

struct BrokenCase {
    const char* file;
    std::string broken;
    size_t errors;
    std::string fixed;  // then saved again, without errors
};
const BrokenCase kBrokenCases[] = {
    {"levels/Meadow.json", Replaced(Replaced(kMeadow, "[1, 2, 3]", "\"up\""), "\"AutoInjectTarget\"", "\"Nothing\""), 2,
     Replaced(kMeadow, "[1, 2, 3]", "[1, 2, 8]")},
    {"animators/Guard.json", Replaced(kGuard, "1.0", "\"long\""), 1, Replaced(kGuard, "1.0", "2.0")},
};

class LiveReloadBrokenTest : public LiveReloadTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(LiveReloadBrokenTest, ASaveWithErrorsKeepsTheRunningLevelAndLogsEachErrorOfTheFile) {
    const BrokenCase& c = kBrokenCases[GetParam()];
    forgeland::dev::LiveReload reload(eng, assets_, 0.0);
    const engine::Ref<Core::Level> running = CurrentLevel();
    Save(c.file, c.broken);
    const engine::LoadErrors expected = engine::ValidateFile((assets_ / c.file).string());
    ASSERT_EQ(expected.size(), c.errors);
    log.Clear();
    reload.Poll();
    eng.Tick();

    EXPECT_TRUE(running);
    EXPECT_EQ(CurrentLevel(), running.Get());
    EXPECT_EQ(CurrentRegionName(), "RegionC");
    std::vector<std::string> lines;
    for (auto& e : expected) lines.push_back(e.Text());
    lines.push_back(std::string("[dev] assets/") + c.file + " not reloaded: " + std::to_string(c.errors) +
                    " error(s); the running level is kept");
    EXPECT_EQ(log.Lines(engine::LogLevel::Error), lines);
    EXPECT_EQ(log.Count("[dev] reloaded"), 0u);

    // Reported once per save, not at every look.
    reload.Poll();
    EXPECT_EQ(log.Lines(engine::LogLevel::Error).size(), lines.size());

    // Fixed and saved again, it reloads.
    Save(c.file, c.fixed);
    reload.Poll();
    eng.Tick();
    EXPECT_FALSE(running);
    ASSERT_TRUE(CurrentLevel());
    EXPECT_EQ(CurrentRegionName(), "RegionC");
    EXPECT_EQ(log.Count(std::string("[dev] reloaded assets/") + c.file), 1u);
}

INSTANTIATE_TEST_SUITE_P(SavedFiles, LiveReloadBrokenTest, ::testing::Range<size_t>(0, std::size(kBrokenCases)));

// The shipped game, from a copy of its assets: a colour changed in the first level shows
// on the running level, which stays on its region.
TEST_F(LiveReloadTest, TheShippedFirstLevelReloadsInPlace) {
    const fs::path shipped = temp_.path() / "shipped" / "assets";
    fs::create_directories(shipped.parent_path());
    fs::copy(FORGELAND_SOURCE_ASSETS, shipped, fs::copy_options::recursive);
    engine::AssetDatabase::SetRoot(shipped);
    engine::AssetDatabase::Clear();
    auto scene = engine::SceneLoader::LoadScene(shipped / "scenes/Game.json");
    ASSERT_TRUE(scene.ok()) << engine::JoinErrors(scene.errors);
    // The fixture's small game goes; the shipped scene binds its own services.
    eng.world().UnloadScene(*game.setup->gameObject().scene());
    eng.world().AddScene(std::move(scene.scene));
    eng.RunSeconds(2.0);
    Core::GameLoop* loop = nullptr;
    for (auto& s : eng.world().scenes())
        for (auto& root : s->roots())
            if (!loop) loop = root->GetComponentInChildren<Core::GameLoop>();
    ASSERT_TRUE(loop && loop->InjectedLevelLoader());
    Core::Level* level = loop->InjectedLevelLoader()->CurrentLevel();
    ASSERT_TRUE(level);
    ASSERT_EQ(level->Name(), "Level1");
    const engine::Ref<Core::Level> old = level;
    const std::string region = level->CurrentRegion()->gameObject().Path();

    forgeland::dev::LiveReload reload(eng, shipped, 0.0);
    std::string text;
    ASSERT_TRUE(engine::ReadTextFile(shipped / "levels/Level1.json", text));
    testing_support::WriteText(shipped / "levels/Level1.json", Replaced(text, "#6fa75a", "#ff0000"));
    fs::last_write_time(shipped / "levels/Level1.json", fs::last_write_time(shipped / "levels/Level1.json") + std::chrono::seconds(5));
    log.Clear();
    reload.Poll();
    eng.Tick();

    EXPECT_FALSE(old);
    level = loop->InjectedLevelLoader()->CurrentLevel();
    ASSERT_TRUE(level);
    EXPECT_EQ(level->CurrentRegion()->gameObject().Path(), region);
    auto* land = level->transform().FindPath("Land")->gameObject().GetComponent<engine::MeshRenderer>();
    ASSERT_TRUE(land);
    EXPECT_EQ(land->color.r, 1.0f);
    EXPECT_EQ(land->color.g, 0.0f);
    EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty()) << log.Lines(engine::LogLevel::Error).front();
    EXPECT_EQ(log.Count("[dev] reloaded assets/levels/Level1.json"), 1u);

    // Tuned in the running level and written back, the colour changes on its own line of
    // the level file, and the reload that follows keeps it.
    const std::string saved = Replaced(text, "#6fa75a", "#ff0000");
    land->color = {0, 0, 1, 1};
    std::string error;
    ASSERT_TRUE(forgeland::dev::WriteInstanceHoldingToTemplate(land->gameObject(), error)) << error;
    std::string written;
    ASSERT_TRUE(engine::ReadTextFile(shipped / "levels/Level1.json", written));
    EXPECT_EQ(written, Replaced(saved, "\"#ff0000\"", "\"#0000ff\""));
    for (auto& line : log.Lines(engine::LogLevel::Warning)) ADD_FAILURE() << line;
    fs::last_write_time(shipped / "levels/Level1.json", fs::last_write_time(shipped / "levels/Level1.json") + std::chrono::seconds(10));
    reload.Poll();
    eng.Tick();
    level = loop->InjectedLevelLoader()->CurrentLevel();
    ASSERT_TRUE(level);
    EXPECT_EQ(level->transform().FindPath("Land")->gameObject().GetComponent<engine::MeshRenderer>()->color.b, 1.0f);
    EXPECT_EQ(level->CurrentRegion()->gameObject().Path(), region);
}

}  // namespace
