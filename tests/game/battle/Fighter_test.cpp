/*
 * Stages small fights frame by frame and checks how a Fighter picks a target, walks, strikes, dies
 * and stops. Each test builds an arena in the fixture's scene, ticks the engine once, calls Play
 * and lets the simulation run, then reads hit points, agent, animator and error log. Strike timing
 * is compared in whole frames at 60 a second. A fighter that runs out of targets removes its own
 * component, so tests that expect this hold it through a Ref, not a plain reference.
 */
#include "game/battle/Fighter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "BattleTestKit.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "game/battle/SkeletonDeathFx.h"

namespace battle_test {
namespace {

using Brawl::Fighter;

constexpr int kFps = 60;  // the engine's default simulated frame rate
// Rounds instead of truncating: a product such as 1.9 * 60 may land a hair below 114 and would
// then lose a frame.
constexpr long Frames(double seconds) { return std::lround(seconds * kFps); }

class FighterTest : public ::testing::Test {
protected:
    FighterTest() { RegisterTypes(); }

    static float Distance(const Fighter& a, const Fighter& b) {
        return glm::distance(a.transform().position(), b.transform().position());
    }

    // Declaration order matters: scene is created from eng, so eng must come first, and log,
    // declared before both, exists while the engine is built and outlives it.
    engine::LogCapture log;
    engine::Engine eng;
    engine::Scene& scene = eng.world().CreateScene("Level");
};

TEST_F(FighterTest, LocksOnTheNearestLivingEnemyAndOnATieTheEarlierOne) {
    struct Case {
        const char* what;
        std::vector<FighterDef> enemies;
        const char* expected;
    };
    // Each enemy reads name, team, hit points, position. In both tie cases the two enemies stand 4
    // m away on opposite sides, so if the side and not the list order decided, one of the two
    // cases would fail.
    const Case cases[] = {
        {"the nearer one", {{"Far", 2, 3, {0, 0, 8}}, {"Near", 2, 3, {0, 0, -4}}}, "Near"},
        {"a tie goes to the earlier", {{"Left", 2, 3, {-4, 0, 0}}, {"Right", 2, 3, {4, 0, 0}}}, "Left"},
        {"a tie, list reversed", {{"Right", 2, 3, {4, 0, 0}}, {"Left", 2, 3, {-4, 0, 0}}}, "Right"},
        {"a nearer dead one is passed over", {{"DeadNear", 2, 0, {0, 0, 2}}, {"LiveFar", 2, 3, {0, 0, 7}}}, "LiveFar"},
        {"every team but 1 is the enemy", {{"Zero", 0, 3, {0, 0, 5}}, {"Seven", 7, 3, {0, 0, 3}}}, "Seven"},
    };
    float x = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<FighterDef> defs{{"Warrior", 1, 3, {0, 0, 0}}};
        defs.insert(defs.end(), c.enemies.begin(), c.enemies.end());
        // Arenas of earlier cases stay in the scene, so each one is set 100 further along x: the
        // first at 100, the fifth at 500.
        Arena a = BuildArena(scene, defs, {}, {x += 100, 0, 0});
        eng.Tick();

        Fighter& warrior = a["Warrior"];
        warrior.Play();  // the first step runs at once
        ASSERT_TRUE(warrior.CurrentTarget());
        EXPECT_EQ(warrior.CurrentTarget()->gameObject().name(), c.expected);
        EXPECT_FLOAT_EQ(warrior.agent->stoppingDistance(), kReach);
        EXPECT_EQ(Speed(warrior), 1.0f);
    }
    EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());
}

// The target stands 4 m away and never fights back: the warrior walks up, strikes only once
// it is within reach, lands one hit point per strike on the strike's clock, and stops for
// good when nobody is left.
TEST_F(FighterTest, WalksIntoReachStrikesOnTheStrikeClockAndStopsWhenNobodyIsLeft) {
    Arena a = BuildArena(scene, {{"Warrior", 1, 5, {0, 0, 0}}, {"Target", 2, 3, {0, 0, 4}}});
    eng.Tick();
    Fighter& target = a["Target"];
    // The Ref turns false once the Fighter is removed; agent and animator are fetched now because
    // they are still checked after that.
    engine::Ref<Fighter> warrior(&a["Warrior"]);
    engine::NavMeshAgent& agent = *warrior->agent;
    engine::Animator& animator = *warrior->animator;
    int deaths = 0;
    warrior->Die.Subscribe([&] { ++deaths; });

    warrior->Play();
    warrior->Play();  // a second Play must not start a second loop (twice the strikes)

    long windUp = -1;
    std::vector<long> hits;
    int lastHp = target.hp;
    for (long frame = 1; frame <= 6 * kFps && warrior; ++frame) {
        eng.Tick();
        if (windUp < 0 && animator.GetBool("Attacking")) {
            windUp = frame;
            EXPECT_LE(Distance(*warrior, target), kReach + 0.05f) << "struck from out of reach";
            EXPECT_EQ(animator.GetFloat("Speed"), 0.0f);
        }
        if (windUp < 0) { ASSERT_EQ(target.hp, 3) << "hit before the first strike began, frame " << frame; }
        if (target.hp != lastHp) {
            // Counted from the frame the first strike began, which gives 6, 61 and 116. Three
            // entries for 3 hit points also prove that no strike takes more than one.
            hits.push_back(frame - windUp);
            lastHp = target.hp;
        }
    }
    ASSERT_GT(windUp, Frames(0.5)) << "it had 4 m to walk";
    // Wind-up 0.1 s, then 0.8 s of recovery and a frame before the next strike.
    EXPECT_EQ(hits, (std::vector<long>{Frames(0.1), Frames(1.0) + 1, Frames(1.9) + 2}));
    EXPECT_EQ(target.hp, 0);

    EXPECT_FALSE(warrior) << "with nobody left it removes its Fighter";
    EXPECT_FALSE(agent.enabled());
    EXPECT_FALSE(animator.GetBool("Attacking"));
    EXPECT_EQ(animator.GetFloat("Speed"), 0.0f);
    EXPECT_EQ(deaths, 0) << "a fighter that stops does not die";
    EXPECT_FALSE(ShowsDead(target)) << "a fighter that never played notices no death";
    EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());
}

// Next to its target but on no navigation mesh: its remaining distance is unknown, so
// however close the target stands it only ever approaches.
TEST_F(FighterTest, NeverStrikesWhileThePathIsUnknown) {
    Arena a = BuildArena(scene, {{"Warrior", 1, 3, {30, 0, 0}}, {"Target", 2, 3, {30, 0, 1}}},
                         [](Arena& arena) {
                             for (auto* f : arena.fighters) f->agent->SetSurface(nullptr);
                         });
    eng.Tick();
    Fighter& warrior = a["Warrior"];
    ASSERT_FALSE(warrior.agent->isOnNavMesh());

    warrior.Play();
    // Long enough to notice a wrong strike: 3 s is 180 frames, and the test above lands its third
    // hit 116 frames after its first strike begins.
    eng.RunSeconds(3);

    EXPECT_EQ(a["Target"].hp, 3);
    EXPECT_FALSE(Attacking(warrior));
    EXPECT_EQ(Speed(warrior), 1.0f) << "it keeps approaching";
    EXPECT_EQ(warrior.agent->remainingDistance(), INFINITY);
}

TEST_F(FighterTest, HitPointsTakenFromOutsideKillItAtItsNextStepOnceWithItsDeathShown) {
    Arena a = BuildArena(scene, {{"Warrior", 1, 3, {0, 0, 0}}, {"Target", 2, 9, {0, 0, 6}}}, [&](Arena& arena) {
        // Body and poof, as the fighter templates have them.
        Fighter& w = arena["Warrior"];
        auto& body = Dormant(scene, "Body", &w.transform());
        auto& fx = body.AddComponent<Brawl::SkeletonDeathFx>();
        auto& poof = Dormant(scene, "Poof", &w.transform());
        // Both links are set before the body is activated. The poof is not activated here, so
        // finding it active at the end shows that the death did it.
        fx.fighter = &w;
        fx.poof = &poof;
        body.SetActive(true);
    });
    eng.Tick();
    Fighter& warrior = a["Warrior"];
    int deaths = 0;
    warrior.Die.Subscribe([&] { ++deaths; });
    warrior.Play();
    eng.RunFrames(10);
    ASSERT_EQ(Speed(warrior), 1.0f) << "on its way";

    // Nothing is called on the fighter to announce the loss; it has to find the zero itself when
    // its loop next runs, here within one tick.
    warrior.hp = 0;
    eng.Tick();
    EXPECT_TRUE(ShowsDead(warrior));
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(warrior.agent->enabled());
    engine::Transform& w = warrior.transform();
    EXPECT_FALSE(w.Find("Body")->gameObject().activeSelf());
    EXPECT_TRUE(w.Find("Poof")->gameObject().activeSelf());

    eng.RunSeconds(2);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(a["Target"].hp, 9);
}

TEST_F(FighterTest, AStrikeThatHasBegunLandsEvenIfTheStrikerDiesDuringTheWindUp) {
    Arena a = BuildArena(scene, {{"Warrior", 1, 3, {0, 0, 0}}, {"Target", 2, 9, {0, 0, 1}}});
    eng.Tick();
    Fighter& warrior = a["Warrior"];
    Fighter& target = a["Target"];
    int deaths = 0;
    warrior.Die.Subscribe([&] { ++deaths; });
    warrior.Play();
    for (int i = 0; i < kFps && !Attacking(warrior); ++i) eng.Tick();
    ASSERT_TRUE(Attacking(warrior));

    warrior.hp = 0;
    eng.RunFrames(Frames(0.1));
    EXPECT_EQ(target.hp, 8);
    EXPECT_EQ(deaths, 0) << "its death waits for its next step, after the strike";

    // Without the death a second strike would land 55 frames after the first, inside these 60, so
    // a target still at 8 shows that the striker stopped.
    eng.RunSeconds(1);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(target.hp, 8);
}

TEST_F(FighterTest, WithAnEmptyTargetListItLogsNoTargetsAndStops) {
    // With no enemy in the arena at all the fighter logs an error, whereas one whose listed
    // enemies have all died stops without logging, as the walking test checks.
    Arena a = BuildArena(scene, {{"Lonely", 1, 3, {0, 0, 0}}});
    eng.Tick();
    engine::Ref<Fighter> lonely(&a["Lonely"]);
    engine::NavMeshAgent& agent = *lonely->agent;
    lonely->Play();
    eng.Tick();
    EXPECT_FALSE(lonely);
    EXPECT_FALSE(agent.enabled());
    EXPECT_EQ(log.Lines(engine::LogLevel::Error), std::vector<std::string>{"No targets"});
}

}  // namespace
}  // namespace battle_test
