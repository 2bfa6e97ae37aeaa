#include "game/core/InjectionMasterSetup.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SceneLoader.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"
#include "game/injection/Injector.h"
#include "game/registry.h"
#include "tests/game/core/LoopTestKit.h"

namespace {

class InjectionMasterSetupTest : public looptest::LoopFixture {
protected:
    // A GameLoop created now and injected with whatever is bound now.
    Core::GameLoop& InjectedNow() {
        auto& object = eng.world().ActiveScene().CreateObject("Probe");
        auto& loop = object.AddComponent<Core::GameLoop>();
        tessik::Injector::Of(eng).InjectToSceneObject(object, false);
        return loop;
    }
};

// The runner's creation hook runs the set-up and then every Inject of the scene: the game
// loop holds the set-up's services and the holder the saved progress, before any frame.
TEST_F(InjectionMasterSetupTest, TheGameLoopReceivesTheServicesAndTheHolderTheSavedProgress) {
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        int cl, gl, gameCount;
        std::string loadedDocument;
    };
    const Case cases[] = {
        {"fresh install", std::nullopt, 0, 1, 0, "{}"},
        {"saved progress", R"({"cl": 3, "gl": 4, "gameCount": 7})", 3, 4, 7,
         "{\n  \"cl\": 3,\n  \"gl\": 4,\n  \"gameCount\": 7\n}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.DeleteAll();
        log.Clear();
        if (c.stored) prefs.SetString("p", *c.stored);
        looptest::GameScene game = LoadGame(looptest::TwoRegionLevels(2), {.ads = false});

        Tamsky::Player::ProgressHolder* holder = game.setup->BoundProgressHolder();
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(game.loop->InjectedProgressHolder(), holder);
        EXPECT_EQ(game.loop->InjectedLevelLoader(), game.setup->BoundLevelLoader());
        EXPECT_EQ(game.loop->InjectedPlayerDude(), game.dude);
        EXPECT_EQ(holder->CurrentGlobalLevelIndex(), c.gl);
        EXPECT_EQ(holder->GetCurrentLevel(), c.cl % 2);
        EXPECT_EQ(holder->GameGlobalIdx(), c.gameCount);
        EXPECT_EQ(holder->LevelsCount(), 2);
        EXPECT_EQ(log.Lines(engine::LogLevel::Info),
                  (std::vector<std::string>{"[tessik] Starting injection for Game", "Loading player: \n" + c.loadedDocument}));
        EXPECT_EQ(prefs.GetString("p", "<none>"), c.stored.value_or("<none>"));  // loading never saves
        engine::World& world = eng.world();
        world.UnloadScene(*world.scenes().back());
    }
}

TEST_F(InjectionMasterSetupTest, ASecondRunBindsNothingNewUnlessMultiInjectionIsAllowed) {
    for (bool allow : {false, true}) {
        SCOPED_TRACE(allow ? "allowMultiInjection" : "once");
        prefs.DeleteAll();
        looptest::GameScene game = LoadGame(looptest::TwoRegionLevels(2), {.ads = false});
        Core::InjectionMasterSetup& setup = *game.setup;
        setup.allowMultiInjection = allow;
        Tamsky::Player::ProgressHolder* first = setup.BoundProgressHolder();

        setup.Setup();  // as scene data may call it

        Core::GameLoop& late = InjectedNow();
        if (!allow) {
            EXPECT_EQ(setup.BoundProgressHolder(), first);
            EXPECT_EQ(late.InjectedProgressHolder(), first);
        } else {
            EXPECT_NE(setup.BoundProgressHolder(), first);
            EXPECT_EQ(late.InjectedProgressHolder(), setup.BoundProgressHolder());
            EXPECT_NE(late.InjectedLevelLoader(), game.loop->InjectedLevelLoader());
        }
        // What was handed out first keeps working: its holder still saves through its container.
        EXPECT_EQ(game.loop->InjectedProgressHolder(), first);
        first->NextGame();
        EXPECT_EQ(nlohmann::ordered_json::parse(prefs.GetString("p")),
                  (nlohmann::ordered_json{{"cl", 0}, {"gl", 1}, {"gameCount", 1}}));
        engine::World& world = eng.world();
        world.UnloadScene(*world.scenes().back());
    }
}

// Scene data may leave a reference empty: the binding then exists and holds none, so the
// components receive none without an error line.
TEST_F(InjectionMasterSetupTest, AnEmptyReferenceIsBoundAsNone) {
    auto scene = std::make_unique<engine::Scene>("Game");
    auto& injection = scene->AddRoot(std::make_unique<engine::GameObject>("Injection"));
    injection.AddComponent<tessik::InjectionRunner>();
    injection.AddComponent<Core::InjectionMasterSetup>().levelsScriptable.asset = looptest::TwoRegionLevels(1);
    Core::GameLoop& loop = scene->AddRoot(std::make_unique<engine::GameObject>("GameLoop")).AddComponent<Core::GameLoop>();
    eng.world().AddScene(std::move(scene));
    EXPECT_EQ(loop.InjectedPlayerDude(), nullptr);
    EXPECT_NE(loop.InjectedLevelLoader(), nullptr);
    EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());
}

// The shipped game: start-up reads the template of the saved level and none of the others,
// which are read when their level comes.
TEST(InjectionMasterSetupOfTheGame, StartUpReadsOnlyTheSavedLevelsTemplate) {
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();
    engine::AssetDatabase::SetRoot(FORGELAND_SOURCE_ASSETS);
    engine::AssetDatabase::Clear();  // nothing read by an earlier test of this program
    engine::PrefStore prefs;
    prefs.SetString("p", R"({"cl": 3, "gl": 4, "gameCount": 3})");
    engine::PlayerPrefs::Use(&prefs);
    {
        engine::Engine eng;
        engine::LogCapture quiet;
        auto game = engine::SceneLoader::LoadScene(std::string(FORGELAND_SOURCE_ASSETS) + "/scenes/Game.json");
        ASSERT_TRUE(game.ok()) << engine::JoinErrors(game.errors);
        eng.world().AddScene(std::move(game.scene));  // the injection pass runs here
        Core::InjectionMasterSetup* setup = nullptr;
        for (auto& root : eng.world().ActiveScene().roots())
            if (!setup) setup = root->GetComponentInChildren<Core::InjectionMasterSetup>(true);
        ASSERT_NE(setup, nullptr);
        ASSERT_NE(setup->BoundProgressHolder(), nullptr);
        const int saved = setup->BoundProgressHolder()->GetCurrentLevel();
        EXPECT_EQ(saved, 3);

        std::vector<int> read;
        int index = 0;
        for (auto& biome : setup->levelsScriptable->biomes)
            for (auto& level : biome->levels) {
                if (level.asset) read.push_back(index);
                ++index;
            }
        EXPECT_GT(index, saved);
        EXPECT_EQ(read, std::vector<int>{saved});
    }
    engine::PlayerPrefs::Use(nullptr);
    engine::AssetDatabase::Clear();
}

}  // namespace
