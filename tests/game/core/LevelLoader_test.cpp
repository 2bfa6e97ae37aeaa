/*
 * Runs LevelLoader against small catalogues and checks what stands in the scene, what the loaded
 * level was told and what was logged. A test hands a catalogue and a ProgressHolder to a loader,
 * loads by index or by saved progress, then looks at CurrentLevel. Destroyed objects stay until
 * the frame ends, so root counts after an unload or reload come after eng.Tick. The last test goes
 * through real files instead, and puts the shared asset root back when it is done.
 */
#include "game/core/LevelLoader.h"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/EngineTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "engine/navigation/NavMeshBake.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationService.h"
#include "game/core/LevelNavMeshes.h"
#include "game/injection/AutoInjectTarget.h"
#include "game/injection/Injector.h"
#include "game/player_data/ProgressHolder.h"
#include "support/RunGame.h"
#include "support/VectorMatchers.h"
#include "tests/game/core/LevelTestTypes.h"

namespace {

using CoreTest::TestLevel;
using engine::LogLevel;
using Tamsky::Leveling::LevelLoader;
using Tamsky::Player::Json;
using Tamsky::Player::ProgressHolder;

// A component inside a level template that needs the progress holder by injection.
class ProgressReader : public engine::Behaviour {
public:
    ProgressHolder* holder = nullptr;
    // The injector calls this through the method registered in the injection test. The pointer is
    // borrowed, so the test has to keep the holder alive.
    void Inject(ProgressHolder* h) { holder = h; }
};

// Members are built from top to bottom: eng must exist before scene takes a reference into its
// world, and it outlives that reference.
class LevelLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { CoreTest::RegisterTypes(); }

    // Call this once catalogue has its final value, because the total is read here. With the
    // default catalogue the total is 5. The level goes in as a document with the key "cl", so it
    // passes through ApplyData like stored data.
    std::shared_ptr<ProgressHolder> Progress(int cl) {
        auto holder = std::make_shared<ProgressHolder>(0, catalogue->TotalCount(), 3);
        holder->ApplyData(Json{{"cl", cl}});
        return holder;
    }
    // Counts objects that are destroyed but still waiting for the end of the frame too.
    size_t Roots() const { return scene.roots().size(); }

    engine::Engine eng;
    engine::LogCapture log;
    engine::Scene& scene = eng.world().CreateScene("Game");
    // The empty biome in the middle makes index and biome disagree: L0 to L2 are in the first
    // biome, L3 and L4 in the third.
    std::shared_ptr<Tamsky::Leveling::Levels> catalogue = CoreTest::Catalogue({3, 0, 2});
};

TEST_F(LevelLoaderTest, LoadsACopyOfTheTemplateAndTellsItTheTemplatesName) {
    auto placed = std::make_unique<engine::GameObject>("Placed");
    placed->AddComponent<TestLevel>();
    placed->transform().SetLocalPosition({1, 2, 3});
    placed->transform().SetLocalEulerAngles({0, 90, 0});
    // Read now, because placed is moved into the template on the next line.
    const glm::quat turn = placed->transform().localRotation();
    catalogue = CoreTest::OneLevelCatalogue(std::move(placed));
    LevelLoader<TestLevel> loader(catalogue, Progress(0));

    loader.LoadLevel(0);
    TestLevel* level = loader.CurrentLevel();
    ASSERT_NE(level, nullptr);
    // A list of one also shows that the level was told only once.
    EXPECT_EQ(level->loadedAs, std::vector<std::string>{"Placed"});
    EXPECT_EQ(level->Name(), "Placed");
    EXPECT_EQ(level->gameObject().scene(), &scene);
    EXPECT_EQ(level->gameObject().parent(), nullptr);
    EXPECT_EQ(level->transform().position(), glm::vec3(1, 2, 3));
    EXPECT_THAT(level->transform().rotation(), testing_support::SameTurn(turn, 1e-5f));

    // Again the same template: the copy renamed itself, the name passed stays the template's.
    loader.LoadLevel(0);
    TestLevel* again = loader.CurrentLevel();
    ASSERT_NE(again, nullptr);
    // The first copy is still alive until the tick below, so the two addresses can't coincide by
    // reuse.
    EXPECT_NE(again, level);
    EXPECT_EQ(again->loadedAs, std::vector<std::string>{"Placed"});
    eng.Tick();  // the first copy goes at the end of the frame
    EXPECT_EQ(Roots(), 1u);
    EXPECT_EQ(scene.roots()[0].get(), &again->gameObject());
}

// Global index 3 passes the three levels of the first biome and the empty second one, and lands on
// the first level of the third.
TEST_F(LevelLoaderTest, WithoutAnIndexItLoadsTheLevelTheProgressNames) {
    LevelLoader<TestLevel> loader(catalogue, Progress(8));  // 8 mod 5 = 3
    loader.LoadLevel();
    ASSERT_NE(loader.CurrentLevel(), nullptr);
    EXPECT_EQ(loader.CurrentLevel()->loadedAs, std::vector<std::string>{"L3"});
}

TEST_F(LevelLoaderTest, UnloadDestroysTheLevelAtTheEndOfTheFrameAndIsHarmlessWithoutOne) {
    LevelLoader<TestLevel> loader(catalogue, Progress(0));
    loader.UnloadCurrentLevel();  // nothing loaded yet
    loader.LoadLevel(0);
    // A Ref turns false once its object is gone; a raw pointer could not be tested after the tick.
    engine::Ref<TestLevel> level = loader.CurrentLevel();
    loader.UnloadCurrentLevel();
    // The loader forgets the level at once, although the object itself lives until the tick.
    EXPECT_EQ(loader.CurrentLevel(), nullptr);
    EXPECT_TRUE(level);  // still there for the rest of the frame
    eng.Tick();
    EXPECT_FALSE(level);
    EXPECT_EQ(Roots(), 0u);

    // A level destroyed by someone else counts as no level.
    loader.LoadLevel(1);
    // This goes around the loader, which gets no call and must notice by itself that its level is
    // gone.
    engine::Destroy(&loader.CurrentLevel()->gameObject());
    eng.Tick();
    EXPECT_EQ(loader.CurrentLevel(), nullptr);
    loader.UnloadCurrentLevel();
    loader.LoadLevel(2);
    EXPECT_EQ(Roots(), 1u);
    EXPECT_TRUE(log.Lines(LogLevel::Error).empty());
}

TEST_F(LevelLoaderTest, AnIndexOutsideTheCatalogueLoadsNothingAndLogsAnError) {
    struct Case {
        const char* name;
        std::vector<int> biomes;
        int cl;
    };
    // Both catalogues hold 0 levels, so no saved number, 0 or 4, can name one.
    const Case cases[] = {
        {"empty catalogue", {}, 0},
        {"empty biomes only", {0, 0}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        // Replaced before Progress runs, so that the holder gets this case's total of 0.
        catalogue = CoreTest::Catalogue(c.biomes);
        LevelLoader<TestLevel> loader(catalogue, Progress(c.cl));
        loader.LoadLevel();
        EXPECT_EQ(loader.CurrentLevel(), nullptr);
        EXPECT_EQ(Roots(), 0u);
        EXPECT_EQ(log.Lines(LogLevel::Error).size(), 1u);
        eng.Tick();  // and the game goes on
    }
    log.Clear();
    catalogue = CoreTest::Catalogue({3, 0, 2});
    LevelLoader<TestLevel> loader(catalogue, Progress(0));
    // An index passed in is neither wrapped nor clamped, even though the catalogue has five
    // levels.
    loader.LoadLevel(-1);
    EXPECT_EQ(loader.CurrentLevel(), nullptr);
    EXPECT_EQ(log.Lines(LogLevel::Error).size(), 1u);
}

// A corrupt negative saved level is repaired when it is read: the first level loads.
TEST_F(LevelLoaderTest, ANegativeSavedLevelLoadsTheFirstLevel) {
    catalogue = CoreTest::Catalogue({3, 0, 2});
    LevelLoader<TestLevel> loader(catalogue, Progress(-1));
    // The warning is already there before any load, since Progress applied the data. The count
    // after LoadLevel must still be 1.
    EXPECT_EQ(log.Lines(LogLevel::Warning).size(), 1u);
    loader.LoadLevel();
    ASSERT_NE(loader.CurrentLevel(), nullptr);
    EXPECT_EQ(loader.CurrentLevel()->Name(), catalogue->GetLevelByInd(0)->name());
    EXPECT_EQ(log.Lines(LogLevel::Warning).size(), 1u) << "told once, when read";
}

TEST_F(LevelLoaderTest, ATemplateWithoutTheLevelClassAtItsRootIsNotLoaded) {
    LevelLoader<TestLevel> loader(CoreTest::OneLevelCatalogue(std::make_unique<engine::GameObject>("Bare")),
                                  Progress(0));
    loader.LoadLevel(0);
    EXPECT_EQ(loader.CurrentLevel(), nullptr);
    ASSERT_EQ(log.Lines(LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Lines(LogLevel::Error)[0].find("\"Bare\""), std::string::npos);
    // The tick removes whatever was waiting for destruction, so the count shows that nothing of
    // the template stays behind.
    eng.Tick();
    EXPECT_EQ(Roots(), 0u);
}

TEST_F(LevelLoaderTest, TheLevelsComponentsAreInjectedBeforeItIsTold) {
    // Static, so that the type is registered once per process even when the test is repeated.
    static const bool registered = [] {
        engine::TypeRegistry::Global()
            .Register<ProgressReader>("CoreTestProgressReader", "Tests.Core")
            .Inject(&ProgressReader::Inject);
        return true;
    }();
    (void)registered;
    tessik::Injector& injector = tessik::Injector::Of(eng);  // the one the level's targets use
    injector.AddAssemblies({"Tests.Core"});
    auto progress = Progress(0);
    injector.Bind<ProgressHolder>(progress.get());

    auto root = std::make_unique<engine::GameObject>("Injected");
    root->AddComponent<TestLevel>();
    auto region = std::make_unique<engine::GameObject>("Region");
    region->AddComponent<ProgressReader>();
    // The target sits on the child, next to the component that needs the holder, and not on the
    // level's root.
    region->AddComponent<tessik::AutoInjectTarget>();
    root->AdoptDetached(std::move(region));

    ProgressHolder* seen = nullptr;
    // The holder is read inside the callback. Reading it after LoadLevel would pass even if
    // injection came after OnLevelLoaded.
    TestLevel::onLoaded = [&](TestLevel& level) {
        seen = level.transform().GetChild(0)->gameObject().GetComponent<ProgressReader>()->holder;
    };
    LevelLoader<TestLevel> loader(CoreTest::OneLevelCatalogue(std::move(root)), progress);
    loader.LoadLevel(0);
    // onLoaded is static and its lambda refers to the local seen, so it must be emptied before
    // this test returns or a later load would call into a dead frame.
    TestLevel::onLoaded = nullptr;
    EXPECT_EQ(seen, progress.get());
}

// A level read from a file takes the navigation meshes baked beside it (no build, nothing
// logged); a bake made from other geometry is built afresh, with a warning naming the file.
TEST_F(LevelLoaderTest, ALevelTakesTheNavigationMeshesBakedBesideIt) {
    // The template below names NavMeshSurface, an engine type, which the fixture's own set-up does
    // not register by itself.
    engine::RegisterEngineTypes();
    testing_support::TempDir dir;
    const std::filesystem::path previousRoot = engine::AssetDatabase::Root();
    engine::AssetDatabase::SetRoot(dir.path());
    engine::AssetDatabase::Clear();
    std::filesystem::create_directories(dir.path() / "levels");
    testing_support::WriteText(dir.path() / "levels/L.json", R"({"template": {"name": "L",
        "components": [{"type": "CoreTestLevel"}],
        "children": [{"name": "Arena", "transform": {"position": [30, 0, 0]},
            "components": [{"type": "NavMeshSurface", "fields": {"floors": [{"size": [10, 10]}]}}]}]}})");
    std::string error;
    auto level = engine::AssetDatabase::Load<engine::Template>("levels/L.json", error);
    ASSERT_TRUE(level) << error;
    std::vector<engine::BakedNavMesh> meshes;
    ASSERT_TRUE(Core::BakeLevelNavMeshes(*level, meshes, error)) << error;
    ASSERT_EQ(meshes.size(), 1u);
    // A bake is tied to its surface by the path of names from the level's root, here Arena under
    // L.
    EXPECT_EQ(meshes[0].surface, "L/Arena");
    EXPECT_EQ(Core::BakedNavMeshFile(*level), dir.path() / "levels/L.navmesh");
    testing_support::WriteText(dir.path() / "levels/L.navmesh", engine::EncodeNavMeshBake(meshes));

    auto biome = std::make_shared<Tamsky::Leveling::Biome>();
    biome->levels.emplace_back().asset = level;
    catalogue = std::make_shared<Tamsky::Leveling::Levels>();
    catalogue->biomes.emplace_back().asset = biome;
    auto surfaceOf = [](TestLevel* copy) {
        return copy ? copy->gameObject().GetComponentInChildren<engine::NavMeshSurface>() : nullptr;
    };
    {
        LevelLoader<TestLevel> loader(catalogue, Progress(0));
        // Reads the bake before any level exists; the check below finds it under its path relative
        // to the asset root.
        loader.ReadAhead();
        EXPECT_TRUE(engine::NavigationService::Current().system().HasBaked("levels/L.navmesh"));
        loader.LoadLevel();
        ASSERT_NE(surfaceOf(loader.CurrentLevel()), nullptr);
        EXPECT_FALSE(surfaceOf(loader.CurrentLevel())->handle().IsNull());
        // No entry of any level: a rejected bake would have left a warning here.
        EXPECT_TRUE(log.Entries().empty());
    }

    // Baked before the arena moved: the engine of a later run warns, and builds.
    engine::NavMeshSource moved;
    // Same size, but at x = -30 where the template's arena is at 30. The name "L/Arena" stays, so
    // the bake is found and only its geometry differs.
    moved.floors.push_back({glm::vec3(-30.0f, 0.0f, 0.0f), glm::vec2(10.0f)});
    ASSERT_TRUE(engine::BakeNavMesh("L/Arena", moved, {}, meshes[0], error)) << error;
    testing_support::WriteText(dir.path() / "levels/L.navmesh", engine::EncodeNavMeshBake(meshes));
    {
        // The first engine's navigation system already holds the good bake under this path, so a
        // new engine is needed for the changed file to be read.
        engine::Engine later;
        later.world().CreateScene("Game");
        LevelLoader<TestLevel> loader(catalogue, Progress(0));
        // No ReadAhead this time: LoadLevel has to fetch the bake on its own.
        loader.LoadLevel();
        ASSERT_NE(surfaceOf(loader.CurrentLevel()), nullptr);
        // The surface still gets a mesh, so a stale bake costs a build and not the navigation.
        EXPECT_FALSE(surfaceOf(loader.CurrentLevel())->handle().IsNull());
        const auto warnings = log.Lines(LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("levels/L.navmesh was made from other geometry"), std::string::npos) << warnings[0];
    }
    engine::AssetDatabase::Clear();
    engine::AssetDatabase::SetRoot(previousRoot);
}

}  // namespace
