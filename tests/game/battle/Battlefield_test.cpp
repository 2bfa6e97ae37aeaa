#include "game/battle/Battlefield.h"

#include <gtest/gtest.h>

#include "BattleTestTypes.h"
#include "engine/assets/LoadError.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"

namespace battle_test {
namespace {

using Brawl::Battlefield;
using Calls = std::vector<SignalProbe::Call>;

// An arena as a level template holds it: scene data binds a crowd to the start and a gate
// to the finish, both inside the arena.
constexpr char kArena[] = R"({"template": {"name": "Arena",
  "components": [{"type": "Battlefield", "fields": {
    "onBattleStarted": [{"target": {"ref": "crowd"}, "component": "BattleTestSignalProbe", "operation": "Cheer"}],
    "onBattleFinished": [{"target": {"ref": "gate"}, "component": "BattleTestSignalProbe", "operation": "Leave"}]}}],
  "children": [
    {"name": "Crowd", "id": "crowd", "components": [{"type": "BattleTestSignalProbe"}]},
    {"name": "Gate", "id": "gate", "components": [{"type": "BattleTestSignalProbe"}]}
  ]}})";

class BattlefieldTest : public ::testing::Test {
protected:
    BattlefieldTest() {
        RegisterTypes();
        SignalProbe::Calls().clear();
    }

    // A copy of the arena in the scene, as the level loader makes one.
    Battlefield& PlaceArena(const engine::Template& arena) {
        return *arena.Instantiate().GetComponent<Battlefield>();
    }
    static const SignalProbe* Probe(const Battlefield& field, const char* child) {
        for (auto& c : field.gameObject().children())
            if (c->name() == child) return c->GetComponent<SignalProbe>();
        return nullptr;
    }

    engine::LogCapture log;
    engine::Engine eng;
    engine::Scene& scene = eng.world().CreateScene("Level");
};

// The region's side of the finish signal: a listener added when it starts and removed when
// it finishes.
struct Region {
    std::vector<std::string>* heard;
    void Finish() { heard->push_back("region finished"); }
};

TEST_F(BattlefieldTest, EachSignalCallsItsOwnArenasSceneListenersThenTheRunTimeOnes) {
    auto loaded = engine::SceneLoader::LoadTemplateText(kArena, "templates/Arena.json");
    ASSERT_TRUE(loaded.ok()) << engine::JoinErrors(loaded.errors);
    Battlefield& first = PlaceArena(*loaded.loaded);
    Battlefield& second = PlaceArena(*loaded.loaded);

    std::vector<std::string> heard;
    Region region{&heard};
    first.onBattleFinished.AddListener([&] { heard.push_back("runtime"); });
    first.onBattleFinished.AddListener(&region, &Region::Finish);

    first.onBattleStarted.Invoke();
    EXPECT_EQ(SignalProbe::Calls(), (Calls{{Probe(first, "Crowd"), "Cheer"}}));
    EXPECT_TRUE(heard.empty()) << "the start signal reached a finish listener";

    SignalProbe::Calls().clear();
    first.onBattleFinished.Invoke();
    EXPECT_EQ(SignalProbe::Calls(), (Calls{{Probe(first, "Gate"), "Leave"}}));
    EXPECT_EQ(heard, (std::vector<std::string>{"runtime", "region finished"}));

    // The other arena has its own listeners, and none of the first one's run-time ones.
    SignalProbe::Calls().clear();
    heard.clear();
    second.onBattleFinished.Invoke();
    EXPECT_EQ(SignalProbe::Calls(), (Calls{{Probe(second, "Gate"), "Leave"}}));
    EXPECT_TRUE(heard.empty());

    // The region stops listening when it finishes.
    first.onBattleFinished.RemoveListener(&region, &Region::Finish);
    first.onBattleFinished.Invoke();
    EXPECT_EQ(heard, (std::vector<std::string>{"runtime"}));
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(BattlefieldTest, SignalsWithoutListenersDoNothing) {
    auto& field = scene.CreateObject("Arena").AddComponent<Battlefield>();
    field.onBattleStarted.Invoke();
    field.onBattleFinished.Invoke();
    EXPECT_TRUE(SignalProbe::Calls().empty());
    EXPECT_TRUE(log.Entries().empty());
}

}  // namespace
}  // namespace battle_test
