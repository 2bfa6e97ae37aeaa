// The ship's broadside, watched frame by frame: the roll, the fire, the camera swing, the
// two kills and the camera's way home, at their times on game and real time; what it does
// to an army with one enemy or none left; a second start mid-run; a ship destroyed mid-run;
// and the ship template placed inside an arena.
#include "game/battle/AttackingShip.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "BattleTestKit.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/loop/Engine.h"
#include "engine/tween/TweenAnimation.h"
#include "game/character/CameraController.h"

namespace battle_test {
namespace {

using Encounters::AttackingShip;

constexpr double kFrame = 1.0 / 60;  // the engine's default simulated frame
// A step may start up to a frame late for each tween that starts in another's callback.
constexpr double kSlack = 3 * kFrame;
constexpr glm::vec3 kHullStart{0, 90, 350};  // z near the wrap, so the roll crosses 0

// [Units: degrees] How far the hull has turned from `start`.
float TurnedFrom(const glm::quat& start, const glm::quat& now) {
    return glm::degrees(glm::angle(glm::normalize(glm::inverse(start) * now)));
}

struct Ship {
    AttackingShip* ship = nullptr;
    engine::Transform* hull = nullptr;
    engine::TweenAnimation* anim = nullptr;
    engine::GameObject* particles = nullptr;
    engine::GameObject* balls = nullptr;
    engine::Transform* pov = nullptr;
};

class AttackingShipTest : public ::testing::Test {
protected:
    AttackingShipTest() {
        RegisterTypes();
        engine::AssetDatabase::SetRoot(FORGELAND_SOURCE_ASSETS);
        engine::PlayerPrefs::Use(&prefs);
    }

    // The main camera following a character that stands at the origin.
    CameraController& MakeFollowCamera() {
        auto& character = scene.CreateObject("Character");
        auto& go = Dormant(scene, "Main Camera");
        go.SetTag("MainCamera");
        go.transform().SetPosition({0, 10, -8});
        go.AddComponent<engine::Camera>();
        auto& follow = go.AddComponent<CameraController>();
        follow.target = &character.transform();
        go.SetActive(true);
        return follow;
    }

    // One warrior for the dying enemies to face (it never fights) and the enemies given.
    Arena MakeArmy(const std::vector<int>& enemyHp) {
        std::vector<FighterDef> defs{{"Warrior", 1, 3, {0, 0, 0}}};
        for (size_t i = 0; i < enemyHp.size(); ++i)
            defs.push_back({"E" + std::to_string(i + 1), 2, enemyHp[i], {-3.0f + 2.0f * i, 0, 8}});
        return BuildArena(scene, defs);
    }

    // A ship off the arena's side, bobbing, aimed at the enemies' line.
    Ship MakeShip(Brawl::Battlefield* field) {
        Ship s;
        auto& root = Dormant(scene, "Ship");
        root.transform().SetPosition({-15, 0, 6});
        auto& bob = Dormant(scene, "Bob", &root.transform());
        s.anim = &bob.AddComponent<engine::TweenAnimation>();
        s.anim->animationType = engine::TweenAnimationType::LocalMove;
        s.anim->endValueV3 = {0, 0.2f, 0};
        s.anim->isRelative = true;
        s.anim->loops = -1;
        s.anim->loopType = engine::LoopType::Yoyo;
        bob.SetActive(true);
        auto& hull = Dormant(scene, "Hull", &bob.transform());
        hull.transform().SetLocalEulerAngles(kHullStart);
        hull.SetActive(true);
        s.hull = &hull.transform();
        s.particles = &Dormant(scene, "Particles", s.hull);
        auto& pov = scene.CreateObject("Pov");
        pov.transform().SetParent(&root.transform(), false);
        pov.transform().SetPosition({0, 0, 8});
        s.pov = &pov.transform();
        s.balls = &Dormant(scene, "Balls", s.pov);
        s.ship = &root.AddComponent<AttackingShip>();
        s.ship->shipTransform = s.hull;
        s.ship->anim = s.anim;
        s.ship->particlesRoot = s.particles;
        s.ship->battlefield = field;
        s.ship->balls = s.balls;
        s.ship->pov = s.pov;
        root.SetActive(true);
        return s;
    }

    double Now() { return eng.time().unscaledTime; }

    engine::PrefStore prefs;
    engine::LogCapture log;
    engine::Engine eng;
    engine::Scene& scene = eng.world().CreateScene("Level");
};

// ---- the scene in order ------------------------------------------------------------------

struct TimelineCase {
    const char* what;
    float timeScale;
};

class AttackingShipTimelineTest : public AttackingShipTest, public ::testing::WithParamInterface<TimelineCase> {};

TEST_P(AttackingShipTimelineTest, PlaysEachStepOnCueAndKillsTheFirstTwoLivingEnemies) {
    CameraController& follow = MakeFollowCamera();
    Arena army = MakeArmy({3, 3, 3});
    Ship s = MakeShip(army.field);
    eng.Tick();
    ASSERT_TRUE(s.anim->IsPlaying());
    engine::Transform& camera = follow.transform();
    const glm::vec3 home = camera.position();
    const glm::quat start = s.hull->localRotation();
    Brawl::Fighter& e1 = army["E1"];
    Brawl::Fighter& e2 = army["E2"];
    Brawl::Fighter& e3 = army["E3"];
    // The two the broadside kills stand still: pov is aimed between them.
    const glm::vec3 aim = (e1.transform().position() + e2.transform().position()) * 0.5f;
    const glm::vec3 framing = follow.GetLookAtPosition({aim.x, s.pov->position().y, aim.z});

    eng.time().timeScale = GetParam().timeScale;
    const double t0 = Now();
    s.ship->StartScenario();
    EXPECT_FALSE(s.anim->IsPlaying()) << "the ship's own motion holds while it rolls";

    // The first time each thing was seen, in seconds of real time after the start.
    std::map<std::string, double> seen;
    auto see = [&](const std::string& what, bool now) {
        if (now && !seen.count(what)) seen[what] = Now() - t0;
    };
    glm::vec3 eulerAtFire{-1};
    float peak = 0;
    long hitFrame = -1, deathFrame = -1;
    while (Now() - t0 < 7.0) {
        eng.Tick();
        const float turned = TurnedFrom(start, s.hull->localRotation());
        if (s.particles->activeSelf() && !seen.count("fires")) eulerAtFire = s.hull->localEulerAngles();
        if (!seen.count("rolled back")) peak = std::max(peak, turned);
        see("fires", s.particles->activeSelf());
        see("rolled back", seen.count("fires") && turned < 0.01f);
        see("motion plays again", s.anim->IsPlaying());
        see("camera taken", !follow.enabled());
        see("camera frames pov", glm::distance(camera.position(), framing) < 1e-3f);
        see("balls shown", s.balls->activeSelf());
        see("enemies hit", e1.hp == 0 && e2.hp == 0);
        see("camera leaves", seen.count("camera frames pov") && glm::distance(camera.position(), framing) > 1e-3f);
        see("camera home", seen.count("camera leaves") && glm::distance(camera.position(), home) < 1e-3f);
        see("camera handed back", seen.count("camera taken") && follow.enabled());
        if (e1.hp == 0 && hitFrame < 0) hitFrame = eng.time().frameCount;
        if (ShowsDead(e1) && deathFrame < 0) deathFrame = eng.time().frameCount;
        // Until it is handed back the follow step stays off, whatever the character does.
        if (seen.count("camera taken") && !seen.count("camera handed back")) { EXPECT_FALSE(follow.enabled()); }
    }

    // {what, seconds of game time, then seconds of real time}: each step after the last.
    struct Cue {
        const char* what;
        double game, real;
    };
    const Cue cues[] = {
        {"fires", 0.77, 0},
        {"rolled back", 1.35, 0},
        {"motion plays again", 1.35, 0},
        {"camera taken", 1.35, 0},
        {"camera frames pov", 2.55, 0},
        {"balls shown", 2.55, 0},
        {"enemies hit", 2.55, 0.7},
        {"camera leaves", 2.55, 2.0},
        {"camera home", 3.75, 2.0},
        {"camera handed back", 3.75, 2.0},
    };
    const double scale = GetParam().timeScale;
    for (const Cue& cue : cues) {
        SCOPED_TRACE(cue.what);
        ASSERT_TRUE(seen.count(cue.what)) << "never seen";
        const double expected = cue.game / scale + cue.real;
        EXPECT_GE(seen[cue.what], expected - kFrame);
        EXPECT_LE(seen[cue.what], expected + kSlack);
    }
    // Fires as the first leg (+12 about z, over the wrap: 350 -> 2) ends. The rest of that
    // frame already turns the next leg, and after the peak the way back: under the ease-out
    // each leg sets off at twice its mean rate, degrees per second of game time.
    const double lastFrameGame = scale * kFrame;
    EXPECT_NEAR(eulerAtFire.x, kHullStart.x, 0.01f);
    EXPECT_NEAR(eulerAtFire.y, kHullStart.y, 0.01f);
    EXPECT_GE(eulerAtFire.z, 2.0f - 0.01f);
    EXPECT_LE(eulerAtFire.z, 2.0f + 2 * 14 / 0.14 * lastFrameGame);
    EXPECT_LE(peak, 26.0f + 0.01f);
    EXPECT_GE(peak, 26.0f - 2 * 26 / 0.44 * lastFrameGame);
    EXPECT_LT(TurnedFrom(start, s.hull->localRotation()), 0.01f);
    EXPECT_TRUE(s.particles->activeSelf()) << "nothing is reset afterwards";
    EXPECT_TRUE(s.balls->activeSelf());

    // The first two living enemies, each dead on the frame after the shot.
    EXPECT_EQ(deathFrame, hitFrame + 1);
    EXPECT_TRUE(ShowsDead(e1));
    EXPECT_TRUE(ShowsDead(e2));
    EXPECT_EQ(e3.hp, 3);
    EXPECT_FALSE(ShowsDead(e3));
    EXPECT_EQ(army.field->EnemiesAlive(), 1);
    EXPECT_FALSE(s.ship->Running());
    EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());
}

INSTANTIATE_TEST_SUITE_P(TimeScales, AttackingShipTimelineTest,
                         ::testing::Values(TimelineCase{"normal speed", 1.0f}, TimelineCase{"double speed", 2.0f}),
                         [](const auto& tp) { return tp.param.timeScale == 1.0f ? "NormalSpeed" : "DoubleSpeed"; });

// ---- what the broadside finds ------------------------------------------------------------

struct ArmyCase {
    const char* name;
    std::vector<int> enemyHp;
    int killedBefore;                     // by the battlefield, before the ship starts
    std::vector<bool> deadAfter;          // per enemy, once the ship is done
    int finishes;                         // onBattleFinished while the ship plays
    size_t wins;                          // "!!!WIN!!!" lines in all
};

class AttackingShipArmyTest : public AttackingShipTest, public ::testing::WithParamInterface<ArmyCase> {};

TEST_P(AttackingShipArmyTest, KillsWhatIsLeftAndNoMore) {
    const ArmyCase& c = GetParam();
    CameraController& follow = MakeFollowCamera();
    Arena army = MakeArmy(c.enemyHp);
    Ship s = MakeShip(army.field);
    eng.Tick();
    for (int i = 0; i < c.killedBefore; ++i) {
        army.field->KillRandomEnemy();
        eng.Tick();
    }
    std::vector<int> dies(army.fighters.size(), 0);
    for (size_t i = 0; i < army.fighters.size(); ++i) army.fighters[i]->Die.Subscribe([&dies, i] { ++dies[i]; });
    int finished = 0;
    army.field->onBattleFinished.AddListener([&] { ++finished; });

    s.ship->StartScenario();
    eng.RunSeconds(6.5);

    for (size_t i = 0; i < c.enemyHp.size(); ++i) {
        const Brawl::Fighter& enemy = *army.fighters[i + 1];
        SCOPED_TRACE(enemy.gameObject().name());
        EXPECT_EQ(ShowsDead(enemy), c.deadAfter[i]);
        // Died before the ship came, by the ship, or not at all: never a second Die.
        const bool diedNow = c.deadAfter[i] && static_cast<int>(i) >= c.killedBefore;
        EXPECT_EQ(dies[i + 1], diedNow ? 1 : 0);
    }
    EXPECT_EQ(army.fighters[0]->hp, 3) << "the warrior is untouched";
    EXPECT_EQ(log.Count("!!!WIN!!!"), c.wins);
    EXPECT_EQ(finished, c.finishes);
    EXPECT_TRUE(follow.enabled()) << "the scene still ends and hands the camera back";
    EXPECT_FALSE(s.ship->Running());
    EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Armies, AttackingShipArmyTest,
    ::testing::Values(ArmyCase{"TwoOfThree", {3, 3, 3}, 0, {true, true, false}, 0, 0},
                      // The first shot wins the battle; the second finds nobody.
                      ArmyCase{"TheLastOneLeft", {3, 3}, 1, {true, true}, 1, 1},
                      ArmyCase{"NoneLeft", {3}, 1, {true}, 0, 1},
                      ArmyCase{"NoEnemiesAtAll", {}, 0, {}, 0, 0}),
    [](const auto& tp) { return std::string(tp.param.name); });

// ---- aiming at enemies that walk ---------------------------------------------------------

struct WalkCase {
    const char* name;
    float walk;  // [Units: metres] how far each target is sent, straight towards the camera
};

class AttackingShipAimTest : public AttackingShipTest, public ::testing::WithParamInterface<WalkCase> {};

// The balls land on the two enemies the broadside kills, where they are by then, and the
// camera, sent off long before, frames about that spot: whether they walk on past it or
// stop short at the end of their way.
TEST_P(AttackingShipAimTest, TheBallsLandWhereTheTargetsAreThen) {
    CameraController& follow = MakeFollowCamera();
    Arena army = MakeArmy({3, 3, 3});
    Ship s = MakeShip(army.field);
    eng.Tick();
    Brawl::Fighter& e1 = army["E1"];
    Brawl::Fighter& e2 = army["E2"];
    const glm::vec3 authored = s.pov->position();

    s.ship->StartScenario();
    eng.RunSeconds(0.7);  // rolling; an arena's fighters set off this long after its battle starts
    for (Brawl::Fighter* target : {&e1, &e2})
        target->agent->SetDestination(target->transform().position() - glm::vec3(0, 0, GetParam().walk));
    bool framed = false;
    glm::vec3 cameraAtArrival{0};
    while (e1.hp > 0) {
        if (!framed && s.balls->activeSelf()) {
            framed = true;
            cameraAtArrival = follow.transform().position();
        }
        eng.Tick();
        ASSERT_LT(eng.time().unscaledTime, 20.0) << "the broadside never came";
    }
    // The frame the shots land: the targets stand where they were hit.
    const glm::vec3 mid = (e1.transform().position() + e2.transform().position()) * 0.5f;
    const glm::vec2 landed(s.pov->position().x, s.pov->position().z);
    EXPECT_LT(glm::distance(landed, glm::vec2(mid.x, mid.z)), 0.3f);
    EXPECT_FLOAT_EQ(s.pov->position().y, authored.y) << "aimed in x and z only";
    const glm::vec3 framing = follow.GetLookAtPosition({mid.x, authored.y, mid.z});
    EXPECT_LT(glm::distance(cameraAtArrival, framing), 1.0f);
    EXPECT_GT(glm::distance(glm::vec2(authored.x, authored.z), glm::vec2(mid.x, mid.z)), 1.0f)
        << "they did walk off the authored spot";
}

INSTANTIATE_TEST_SUITE_P(Walks, AttackingShipAimTest,
                         ::testing::Values(WalkCase{"WalkingOn", 12.0f}, WalkCase{"StoppingShort", 1.5f}),
                         [](const auto& tp) { return std::string(tp.param.name); });

// ---- runs that are interrupted or overlap ------------------------------------------------

TEST_F(AttackingShipTest, AStartWhileRunningIsIgnoredAndALaterOnePlaysAgain) {
    CameraController& follow = MakeFollowCamera();
    Arena army = MakeArmy({3, 3, 3, 3, 3});
    Ship s = MakeShip(army.field);
    eng.Tick();
    const glm::quat start = s.hull->localRotation();
    const glm::vec3 home = follow.transform().position();

    s.ship->StartScenario();
    eng.RunSeconds(0.5);  // rolling
    s.ship->StartScenario();
    eng.RunSeconds(1.5);  // the camera swinging
    s.ship->StartScenario();
    eng.RunSeconds(4.5);

    EXPECT_LT(TurnedFrom(start, s.hull->localRotation()), 0.01f) << "rolled back to its true rest pose";
    EXPECT_LT(glm::distance(follow.transform().position(), home), 1e-3f);
    EXPECT_TRUE(follow.enabled());
    EXPECT_EQ(army.field->EnemiesAlive(), 3) << "one broadside";

    // A finished run leaves nothing that stops the next.
    s.ship->StartScenario();
    EXPECT_TRUE(s.ship->Running());
    eng.RunSeconds(6.5);
    EXPECT_EQ(army.field->EnemiesAlive(), 1);
    EXPECT_LT(TurnedFrom(start, s.hull->localRotation()), 0.01f);
    EXPECT_TRUE(follow.enabled());
}

TEST_F(AttackingShipTest, ACameraTheBattleSwitchedOffFollowsTheCharacterAgainAfterTheScene) {
    CameraController& follow = MakeFollowCamera();
    Arena army = MakeArmy({3, 3, 3});
    Ship s = MakeShip(army.field);
    eng.Tick();
    // The battle has swung the camera to its arena and keeps it until the next region.
    follow.SetEnabled(false);
    const glm::vec3 battleView{3, 10, 4};
    follow.transform().SetPosition(battleView);

    s.ship->StartScenario();
    eng.RunSeconds(3.0);
    EXPECT_LT(glm::distance(follow.transform().position(), follow.GetLookAtPosition(s.pov->position())), 1e-3f);
    eng.RunSeconds(2.7);  // just before the end: swung nearly all the way back, still held
    EXPECT_LT(glm::distance(follow.transform().position(), battleView), 0.05f) << "back where it was";
    EXPECT_FALSE(follow.enabled());
    eng.RunSeconds(0.8);

    EXPECT_TRUE(follow.enabled()) << "the ship switches the follow step on at its end";
    EXPECT_FALSE(s.ship->Running());
    EXPECT_LT(glm::distance(follow.transform().position(), follow.GetLookAtPosition(follow.target->position())), 1e-3f)
        << "and the camera follows the character again";
}

TEST_F(AttackingShipTest, AShipDestroyedMidRunHandsTheCameraBackAndFiresNoMore) {
    CameraController& follow = MakeFollowCamera();
    Arena army = MakeArmy({3, 3, 3});
    Ship s = MakeShip(army.field);
    eng.Tick();
    const glm::vec3 home = follow.transform().position();

    s.ship->StartScenario();
    eng.RunSeconds(2.0);  // the camera halfway to the pov
    ASSERT_FALSE(follow.enabled());
    engine::Destroy(&s.ship->gameObject());
    eng.Tick();
    EXPECT_TRUE(follow.enabled());

    eng.RunSeconds(5.0);
    EXPECT_LT(glm::distance(follow.transform().position(), home), 1e-3f) << "following the character again";
    EXPECT_EQ(army.field->EnemiesAlive(), 3);
    EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());
}

// ---- the ship template -------------------------------------------------------------------

TEST_F(AttackingShipTest, TheTemplateInsideAnArenaFiresAtThatArena) {
    CameraController& follow = MakeFollowCamera();
    Arena army = MakeArmy({3, 3, 3});
    eng.Tick();
    std::string error;
    auto shipTemplate = engine::AssetDatabase::Load<engine::Template>("templates/battle/AttackingShip.json", error);
    ASSERT_TRUE(shipTemplate) << error;
    engine::GameObject& root = shipTemplate->Instantiate(&army.root->transform());
    root.transform().SetLocalPosition({-14, 0, 8});
    auto* ship = root.GetComponent<AttackingShip>();
    ASSERT_TRUE(ship);
    ASSERT_TRUE(ship->shipTransform && ship->anim && ship->particlesRoot && ship->balls && ship->pov);
    EXPECT_FALSE(ship->battlefield) << "found in the arena it is placed in";
    engine::GameObject& particles = *ship->particlesRoot;
    engine::GameObject& balls = *ship->balls;
    eng.Tick();
    EXPECT_FALSE(particles.activeSelf());
    EXPECT_FALSE(balls.activeSelf());
    EXPECT_TRUE(ship->anim->IsPlaying()) << "the ship bobs while it waits";

    ship->StartScenario();
    eng.RunSeconds(6.5);

    EXPECT_TRUE(particles.activeSelf());
    EXPECT_TRUE(balls.activeSelf());
    EXPECT_LT(glm::distance(balls.transform().position(), ship->pov->position() + glm::vec3(0, 0.3f, 0)), 1e-3f)
        << "the balls come down on the pov";
    EXPECT_TRUE(ShowsDead(army["E1"]));
    EXPECT_TRUE(ShowsDead(army["E2"]));
    EXPECT_FALSE(ShowsDead(army["E3"]));
    EXPECT_TRUE(follow.enabled());
    EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());
}

}  // namespace
}  // namespace battle_test
