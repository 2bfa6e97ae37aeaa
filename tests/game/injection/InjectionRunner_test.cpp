/*
 * Checks that a runner component injects a whole scene when that scene joins the world: set-ups
 * first, then the components that need their bindings. One test builds the scene in code and the
 * other reads it from scene text; both go through AddScene, and both use the engine's own
 * injector, which must list the test module beforehand.
 */
#include "game/injection/InjectionRunner.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/SceneLoader.h"
#include "engine/loop/Engine.h"
#include "tests/game/injection/InjectionTestTypes.h"

namespace {

using tessik::Injector;
using namespace InjTest;

class InjectionRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartTest();
        Injector::Of(eng).AddAssemblies({kModule});  // the runner's injector
    }

    engine::Engine eng;
    engine::LogCapture log;
};

TEST_F(InjectionRunnerTest, AtCreationItRunsTheScenesSetupsThenItsInjections) {
    Service service;
    auto built = std::make_unique<engine::Scene>("Game");
    built->CreateObject("Runner").AddComponent<tessik::InjectionRunner>();  // before the set-up
    auto& user = built->CreateObject("User").AddComponent<First>();
    built->CreateObject("Services").AddComponent<RecordingSetup>().service = &service;

    // Nothing is injected while the scene is being built; this call sets off the runner, after
    // every object is in place.
    eng.world().AddScene(std::move(built));

    EXPECT_EQ(user.service, &service);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Setup Services", "First User"}));
    EXPECT_EQ(log.Lines(engine::LogLevel::Info), std::vector<std::string>{"[tessik] Starting injection for Game"});
    EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());
}

TEST_F(InjectionRunnerTest, SceneFilesNameTheInjectionComponentsAndTheirFields) {
    auto loaded = engine::SceneLoader::LoadSceneText(R"({"name": "Game", "objects": [
        {"name": "Runner", "components": [{"type": "InjectionRunner"}]},
        {"name": "Services", "components": [
          {"type": "InjTestRecordingSetup", "fields": {"allowMultiInjection": true}}]},
        {"name": "Target", "components": [
          {"type": "InjTestFirst"}, {"type": "AutoInjectTarget", "fields": {"async": false}}]}
      ]})",
                                                     "injection.json");
    ASSERT_TRUE(loaded.ok()) << engine::JoinErrors(loaded.errors);
    engine::Scene& scene = eng.world().AddScene(std::move(loaded.scene));
    auto* setup = scene.Find("Services")->GetComponent<RecordingSetup>();
    EXPECT_TRUE(setup->allowMultiInjection);
    // Only the runner's pass runs set-ups. The target's own pass injects its object alone, so the
    // count stays 1 even though repeats are allowed.
    EXPECT_EQ(setup->builds, 1);
    // Reached by the runner's pass and again by its own target.
    EXPECT_EQ(scene.Find("Target")->GetComponent<First>()->injectCount, 2);
}

}  // namespace
