// A battle from its start to its end: the zone that starts it, the camera swing, the
// fighters' start, the deaths that finish it, and an arena removed with its level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "BattleTestKit.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SoundHelper.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/navigation/NavigationService.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/loop/Engine.h"
#include "game/audio/GameAudioManager.h"
#include "game/battle/Battlefield.h"
#include "game/battle/WinBanner.h"
#include "game/battle/WinCelebration.h"
#include "game/building/BuildingTestKit.h"
#include "game/character/CameraController.h"

namespace battle_test {
namespace {

using Brawl::Battlefield;
using Brawl::Fighter;

// Plays battles in a running engine and checks what they leave to see: labels, animator flags,
// signals, log lines, sounds and the camera. The tests build an arena, tick once, and then drive
// the battlefield by Play, KillRandomEnemy, Close or a completed supply zone. Time moves when a
// test ticks the engine, at 60 frames a second, so a check straight after a call covers what that
// call does itself, and a check after a tick covers what the frame does. The recorders for log and
// sound collect across the cases of one test.
class BattlefieldBattleTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the addresses handed to the preferences and
    // sound services belong to finished objects. Type registration happens once per process, while
    // the other steps are repeated for each test's own objects.
    BattlefieldBattleTest() {
        RegisterTypes();
        engine::AssetDatabase::SetRoot(FORGELAND_SOURCE_ASSETS);
        engine::PlayerPrefs::Use(&prefs);
        engine::SoundHelper::Use(&audio);
    }
    // Runs before the members are destroyed, so the sound service has let go of `audio` by the
    // time the engine and then the backend are torn down.
    ~BattlefieldBattleTest() override { engine::SoundHelper::Use(nullptr); }

    // The main camera following a character that stands at the origin.
    CameraController& MakeFollowCamera() {
        auto& character = scene.CreateObject("Character");
        // The camera object stays inactive until its target is set, so the follow component does
        // not wake up without a character.
        auto& go = Dormant(scene, "Main Camera");
        go.SetTag("MainCamera");
        go.transform().SetPosition({0, 10, -8});
        go.AddComponent<engine::Camera>();
        auto& follow = go.AddComponent<CameraController>();
        follow.target = &character.transform();
        go.SetActive(true);
        return follow;
    }

    GameAudioManager& MakeAudio() {
        auto& go = Dormant(scene, "Audio");
        auto& sfx = go.AddComponent<engine::AudioSource>();
        auto& manager = go.AddComponent<GameAudioManager>();
        manager.sfxSource = &sfx;
        std::string error;
        EXPECT_TRUE(manager.win.Load("Sounds/win.wav", error)) << error;
        go.SetActive(true);
        // Drops whatever was recorded while the manager was loaded and switched on, so WinSounds
        // counts from zero.
        audio.Clear();
        return manager;
    }

    // Counts one-shots by clip, so other sounds played during a battle do not disturb the number.
    int WinSounds(const GameAudioManager& manager) const {
        int n = 0;
        for (const auto& c : audio.CallsOf(engine::AudioCall::Kind::PlayOneShot))
            if (c.clip == manager.win.asset) ++n;
        return n;
    }

    // The order matters: members are destroyed from the last to the first, so the engine goes
    // while the stores and recorders above it still exist. `scene` refers into the engine's world
    // and must come after it.
    engine::PrefStore prefs;
    engine::NullAudioBackend audio;
    engine::LogCapture log;
    engine::Engine eng;
    engine::Scene& scene = eng.world().CreateScene("Level");
};

// Runs the whole chain from a delivered sword to the fight. The site wants two swords: the first
// must change nothing, the second must start the battle.
TEST_F(BattlefieldBattleTest, CompletingTheZoneStartsTheBattleAndASecondPlayRunsItsStepsAgain) {
    CameraController& follow = MakeFollowCamera();
    auto& panel = buildingtest::MakePanel(scene);
    auto& site = buildingtest::MakeSite(scene, "sword", 2);
    auto& zoneObject = Dormant(scene, "SupplyZone");
    auto& zone = zoneObject.AddComponent<Building::CommitZoneWithCounter>();
    zone.sites.emplace_back(&site);
    zone.resCounterUI = &panel;
    zoneObject.SetActive(true);

    Arena a = BuildArena(scene, {{"Warrior", 1, 3, {0, 0, 2}}, {"Enemy", 2, 3, {0, 0, 8}}}, [&](Arena& arena) {
        auto& wall = scene.CreateObject("Wall");
        wall.transform().SetParent(&arena.root->transform(), false);
        // Stands between the warrior at z = 2 and the enemy at z = 8.
        wall.transform().SetLocalPosition({0, 1, 5});
        arena.field->wall = &wall;
        arena.field->zone = &zone;
    });
    eng.Tick();
    Battlefield& field = *a.field;
    engine::GameObject& wall = *field.wall;
    engine::Transform& camera = follow.transform();
    // The end point of the camera swing, worked out from the wall's place before the battle starts
    // and compared after both runs.
    const glm::vec3 swungTo = follow.GetLookAtPosition(wall.transform().position());

    // Gets one entry per start signal, holding whether the wall was still up at that moment, so it
    // records both the number of starts and their order relative to the wall.
    std::vector<bool> wallUpWhenStarted;
    field.onBattleStarted.AddListener([&] { wallUpWhenStarted.push_back(wall.activeSelf()); });

    site.AddResourceItem(bagtest::MakeItem(scene, "sword"));
    eng.Tick();
    EXPECT_TRUE(wallUpWhenStarted.empty()) << "half the swords start nothing";
    EXPECT_TRUE(wall.activeSelf());
    EXPECT_TRUE(follow.enabled());
    EXPECT_FALSE(a["Warrior"].CurrentTarget());

    site.AddResourceItem(bagtest::MakeItem(scene, "sword"));
    // There is no tick between the delivery and these checks: site, zone and battlefield pass the
    // start along within the one AddResourceItem call.
    EXPECT_EQ(wallUpWhenStarted, std::vector<bool>{true}) << "onBattleStarted fires before the wall goes";
    EXPECT_FALSE(wall.activeSelf());
    EXPECT_FALSE(follow.enabled());
    EXPECT_TRUE(field.Started());
    for (auto* f : a.fighters) EXPECT_TRUE(f->CurrentTarget()) << f->gameObject().name() << " did not start";

    // The swing gets 0.66 s and 0.05 s more, which is three frames of slack.
    eng.RunSeconds(0.66 + 0.05);
    EXPECT_LT(glm::distance(camera.position(), swungTo), 1e-3f);
    EXPECT_FALSE(follow.enabled()) << "the next region hands the camera back";

    // Scene data may bind Play as well: a second call runs every step again, and the
    // fighters already fighting ignore it, so no enemy dies twice.
    std::vector<int> deaths(a.fighters.size(), 0);
    // Names are copied now because a fighter may be gone by the time the failure messages need
    // them, fifteen seconds later.
    std::vector<std::string> names;
    for (size_t i = 0; i < a.fighters.size(); ++i) {
        a.fighters[i]->Die.Subscribe([&deaths, i] { ++deaths[i]; });
        names.push_back(a.fighters[i]->gameObject().name());
    }
    // Undoes what the first start did to the camera; without this the checks after the second Play
    // would pass on the old state.
    follow.SetEnabled(true);
    camera.SetPosition({0, 10, -8});
    field.Play();
    // The second entry is false because the wall was already down when the signal fired again.
    EXPECT_EQ(wallUpWhenStarted, (std::vector<bool>{true, false}));
    EXPECT_FALSE(follow.enabled());
    eng.RunSeconds(0.66 + 0.05);
    EXPECT_LT(glm::distance(camera.position(), swungTo), 1e-3f);
    eng.RunSeconds(15);
    int total = 0;
    for (size_t i = 0; i < deaths.size(); ++i) {
        EXPECT_LE(deaths[i], 1) << names[i];
        total += deaths[i];
    }
    EXPECT_GE(total, 1) << "the battle was fought";
    // Both sides start with 3 health, so either may fall. If the warrior loses there is no win to
    // log, hence at most one line and not exactly one.
    EXPECT_LE(log.Count("!!!WIN!!!"), 1u);
    EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());
}

// Tells real time from game time. At a quarter speed, 0.55 real seconds are about 0.14 game
// seconds, so a delay of 0.5 counted in game time would still be running when the last check
// expects a target.
TEST_F(BattlefieldBattleTest, TheFightersStartAfterTheDelayInRealTime) {
    struct Case {
        const char* what;
        float delay;
        float timeScale;
        double notYet;   // [Units: seconds of real time] after Play; < 0: started at once
        double started;
    };
    const Case cases[] = {
        {"no delay", 0.0f, 1.0f, -1, 0},
        {"a negative delay", -1.0f, 1.0f, -1, 0},
        {"half a second at a quarter speed", 0.5f, 0.25f, 0.45, 0.55},
    };
    // Arenas of earlier cases stay in the scene. Placing them 100 m apart keeps their 20 m floors
    // from touching.
    float x = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Arena a = BuildArena(scene, {{"Warrior", 1, 3, {0, 0, 0}}, {"Enemy", 2, 3, {0, 0, 8}}},
                             [&](Arena& arena) { arena.field->delay = c.delay; }, {x += 100, 0, 0});
        eng.Tick();
        eng.time().timeScale = c.timeScale;
        Fighter& warrior = a["Warrior"];
        a.field->Play();
        if (c.notYet < 0) {
            EXPECT_TRUE(warrior.CurrentTarget());
        } else {
            eng.RunSeconds(c.notYet);
            EXPECT_FALSE(warrior.CurrentTarget());
            // Runs the remaining 0.1 s, which brings the total since Play to 0.55 s.
            eng.RunSeconds(c.started - c.notYet);
            EXPECT_TRUE(warrior.CurrentTarget());
        }
        // The engine is shared by the cases, so the next arena's first tick must not run slowed
        // down.
        eng.time().timeScale = 1;
    }
}

// Kills the enemies one at a time without starting the battle, to show that the win follows from
// the deaths and not from Play.
TEST_F(BattlefieldBattleTest, EachEnemyDeathLowersItsPowerAndTheLastWinsOnce) {
    GameAudioManager& sound = MakeAudio();
    // One warrior for the dying enemies to face; it never fights.
    Arena a = BuildArena(scene, {{"Warrior", 1, 3, {0, 0, 0}}, {"E1", 2, 3, {-2, 0, 8}}, {"E2", 2, 3, {0, 0, 8}},
                                 {"E3", 2, 3, {2, 0, 8}}},
                         [&](Arena& arena) {
                             arena.field->enemiesPower = 100;
                             arena.field->enemyLabel = &MakeLabel(scene, "EnemyPower", arena.root->transform());
                         });
    eng.Tick();
    Battlefield& field = *a.field;
    int finished = 0;
    field.onBattleFinished.AddListener([&] { ++finished; });
    EXPECT_EQ(field.enemyLabel->text, "100");

    // The first living enemy in list order, each time: never random.
    const char* shown[] = {"66", "33"};
    const char* victims[] = {"E1", "E2", "E3"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(victims[i]);
        field.KillRandomEnemy();
        eng.Tick();
        EXPECT_TRUE(ShowsDead(a[victims[i]]));
        EXPECT_EQ(field.EnemiesAlive(), 2 - i);
        if (i < 2) {
            // The 100 power is shared by three enemies and fractions are dropped: two survivors
            // show 66 and one shows 33. After the last death the label is hidden, so there is no
            // third text to compare.
            EXPECT_EQ(field.enemyLabel->text, shown[i]);
            EXPECT_TRUE(field.enemyLabel->gameObject().activeSelf());
            EXPECT_EQ(finished, 0);
        }
    }
    EXPECT_FALSE(field.enemyLabel->gameObject().activeSelf());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(log.Count("!!!WIN!!!"), 1u);
    EXPECT_EQ(WinSounds(sound), 1);
    EXPECT_FALSE(field.Started()) << "won without Play";

    field.KillRandomEnemy();  // nobody left: nothing happens
    // Gives a late second win a full second to show itself before the counts are compared again.
    eng.RunSeconds(1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(log.Count("!!!WIN!!!"), 1u);
    EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());
}

// The first victim has not had a frame to fall when the second call picks, so the choice must pass
// over an enemy already marked to die. Otherwise E1 would be picked twice and E2 would live.
TEST_F(BattlefieldBattleTest, KillRandomEnemyTwiceInOneFrameKillsTwoDifferentEnemies) {
    Arena a = BuildArena(scene, {{"Warrior", 1, 3, {0, 0, 0}}, {"E1", 2, 3, {-2, 0, 8}}, {"E2", 2, 3, {0, 0, 8}},
                                 {"E3", 2, 3, {2, 0, 8}}});
    eng.Tick();
    a.field->KillRandomEnemy();
    a.field->KillRandomEnemy();
    eng.Tick();
    EXPECT_TRUE(ShowsDead(a["E1"]));
    EXPECT_TRUE(ShowsDead(a["E2"]));
    EXPECT_EQ(a["E3"].hp, 3);
    EXPECT_EQ(a.field->EnemiesAlive(), 1);
}

TEST_F(BattlefieldBattleTest, KillRandomEnemyWithoutALivingWarriorStopsTheEnemyInsteadOfKillingIt) {
    // The warrior is listed with 0 health, so the team has a member but nobody alive to face.
    Arena a = BuildArena(scene, {{"Fallen", 1, 0, {0, 0, 0}}, {"Enemy", 2, 3, {0, 0, 8}}});
    eng.Tick();
    int finished = 0;
    a.field->onBattleFinished.AddListener([&] { ++finished; });
    // The Ref reads false once the fighter is gone, whereas the arena holds a plain pointer that
    // must not be followed after that.
    engine::Ref<Fighter> enemy(&a["Enemy"]);
    a.field->KillRandomEnemy();
    eng.RunSeconds(1);
    EXPECT_FALSE(enemy) << "it stopped";
    // The enemy has left without dying, so it is still counted as alive and its leaving cannot
    // bring a win.
    EXPECT_EQ(a.field->EnemiesAlive(), 1);
    EXPECT_EQ(finished, 0);
}

// The ship's broadside may hit an enemy that is already fighting: it dies once its strike
// is over, and its one death is heard once (a second loop would announce it twice).
TEST_F(BattlefieldBattleTest, KillRandomEnemyOnAFightingEnemyKillsItOnceAndWinsOnce) {
    // The enemy stands 1 m away, inside kReach of 0.4 + 0.4 + 0.25 = 1.05 m, so the two can strike
    // without walking first. With 50 health the warrior outlasts the test.
    Arena a = BuildArena(scene, {{"Warrior", 1, 50, {0, 0, 0}}, {"Enemy", 2, 3, {0, 0, 1}}});
    eng.Tick();
    Battlefield& field = *a.field;
    Fighter& enemy = a["Enemy"];
    int finished = 0, deaths = 0;
    field.onBattleFinished.AddListener([&] { ++finished; });
    enemy.Die.Subscribe([&] { ++deaths; });
    field.Play();
    // Waits at most one second for the first strike; the assertion below stops the test if none
    // came.
    for (int i = 0; i < 60 && !Attacking(enemy); ++i) eng.Tick();
    eng.RunFrames(10);  // in the middle of a strike's recovery
    ASSERT_TRUE(Attacking(enemy));

    const int hitsBefore = 50 - a["Warrior"].hp;
    // The winner's fighter goes once no enemy is left: read its health while it is there.
    const engine::Ref<Fighter> warrior = &a["Warrior"];
    int warriorHp = warrior->hp;
    field.KillRandomEnemy();
    // Ticks frame by frame instead of running 0.9 s at once, so that `warriorHp` keeps the last
    // reading taken before the warrior's fighter goes.
    for (int i = 0; i < 54; ++i) {  // 0.9 s: at most the rest of the strike's recovery
        eng.Tick();
        if (warrior) warriorHp = warrior->hp;
    }
    EXPECT_TRUE(ShowsDead(enemy));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(50 - warriorHp, hitsBefore) << "a dying enemy strikes no more";

    // The death has been seen by now; three more seconds leave room for a second announcement,
    // which would raise the counts to 2.
    eng.RunSeconds(3);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(field.EnemiesAlive(), 0);
    EXPECT_EQ(log.Count("!!!WIN!!!"), 1u);
}

TEST_F(BattlefieldBattleTest, TwoWarriorsBeatOneEnemyAndThenStandDown) {
    Arena a = BuildArena(scene, {{"W1", 1, 4, {-1, 0, 0}}, {"W2", 1, 4, {1, 0, 0}}, {"Enemy", 2, 4, {0, 0, 6}}});
    eng.Tick();
    int finished = 0;
    a.field->onBattleFinished.AddListener([&] { ++finished; });
    engine::Ref<Fighter> w1(&a["W1"]), w2(&a["W2"]);
    a.field->Play();
    // Stops as soon as both fighters are gone, and gives up after 1200 frames, or 20 s, so a
    // battle that never ends fails the checks instead of hanging.
    for (int i = 0; i < 20 * 60 && (w1 || w2); ++i) eng.Tick();

    EXPECT_EQ(finished, 1);
    EXPECT_EQ(a.field->EnemiesAlive(), 0);
    // Standing down is not dying: both fighters are gone, yet both still count as alive.
    EXPECT_EQ(a.field->AliesAlive(), 2);
    EXPECT_FALSE(w1) << "with nobody left the warriors stand down";
    EXPECT_FALSE(w2);
    EXPECT_EQ(log.Count("!!!WIN!!!"), 1u);
    EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());
}

// With the floor beside the arena, the floor is no child of the destroyed level, yet its mesh must
// leave the navigation too.
TEST_F(BattlefieldBattleTest, AnArenaRemovedWithItsLevelLeavesNoNavigationBehind) {
    for (bool floorOutside : {false, true}) {
        SCOPED_TRACE(floorOutside ? "floor beside the arena" : "floor in the arena");
        auto& level = scene.CreateObject("LevelRoot");
        Arena a = BuildArena(scene, {{"W1", 1, 4, {-1, 0, 0}}, {"W2", 1, 4, {1, 0, 0}}, {"Enemy", 2, 9, {0, 0, 6}}},
                             {}, {}, floorOutside);
        a.root->transform().SetParent(&level.transform(), false);
        engine::NavigationSystem& nav = engine::NavigationService::Current().system();
        eng.Tick();
        a.field->Play();
        eng.RunSeconds(1);  // mid-battle
        // On the second pass this also shows that the first arena left no mesh behind.
        ASSERT_EQ(nav.MeshCount(), 1);
        // Handles are copied out because the agents they came from are destroyed with the level,
        // and the system must still be asked about them.
        std::vector<engine::AgentHandle> agents;
        for (auto* f : a.fighters) {
            ASSERT_TRUE(nav.IsValid(f->agent->handle()));
            agents.push_back(f->agent->handle());
        }

        engine::Destroy(&level);
        eng.Tick();
        EXPECT_EQ(nav.MeshCount(), 0);
        for (const auto& agent : agents) EXPECT_FALSE(nav.IsValid(agent));
        // Lets another second pass so that anything still using the removed arena has time to log
        // an error.
        eng.RunSeconds(1);
        EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());
    }
}

// A region that ends another way (E) closes its arena as a won battle leaves it: whether
// the battle had not begun or was being fought, every enemy falls once, the wall and the
// enemy label go, and nothing is won. Closing a won arena changes nothing.
TEST_F(BattlefieldBattleTest, ClosingLeavesTheArenaAsAWonBattleWithoutWinningIt) {
    GameAudioManager& sound = MakeAudio();
    struct Case {
        const char* what;
        double foughtFor;  // [Units: seconds] before the close; < 0: never started
    };
    const Case cases[] = {{"before the battle", -1}, {"mid-battle", 1.0}, {"after the win", 30}};
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Arena a = BuildArena(scene, {{"Warrior", 1, 9, {0, 0, 0}}, {"E1", 2, 3, {-1, 0, 6}}, {"E2", 2, 3, {1, 0, 6}}},
                             [&](Arena& arena) {
                                 // Parented while inactive and then switched on, so the wall's own
                                 // flag is true and its later false means that Close took it down.
                                 auto& wall = Dormant(scene, "Wall", &arena.root->transform());
                                 wall.SetActive(true);
                                 arena.field->wall = &wall;
                                 arena.field->enemyLabel = &MakeLabel(scene, "EnemyPower", arena.root->transform());
                             },
                             {x += 100, 0, 0});
        eng.Tick();
        Battlefield& field = *a.field;
        int finished = 0, started = 0;
        field.onBattleFinished.AddListener([&] { ++finished; });
        field.onBattleStarted.AddListener([&] { ++started; });
        if (c.foughtFor >= 0) {
            field.Play();
            eng.RunSeconds(c.foughtFor);
        }
        const bool won = field.EnemiesAlive() == 0;
        // Guards the premise of the cases: one second must leave enemies standing and thirty
        // seconds must be enough to beat both.
        ASSERT_EQ(won, c.foughtFor > 10);
        std::vector<int> deaths = {0, 0};
        // Subscribed after the fighting, so these count the deaths that Close brings about: one
        // per enemy, or none if the battle was already won.
        a["E1"].Die.Subscribe([&] { ++deaths[0]; });
        a["E2"].Die.Subscribe([&] { ++deaths[1]; });
        // The log and the sound recorder run through all three cases, and the last one wins before
        // this point, so the checks compare differences and not totals.
        const size_t winsBefore = log.Count("!!!WIN!!!");
        const int soundsBefore = WinSounds(sound);

        field.Close();
        eng.RunSeconds(2);
        EXPECT_TRUE(field.Closed());
        EXPECT_EQ(deaths, (std::vector<int>{won ? 0 : 1, won ? 0 : 1}));
        EXPECT_TRUE(ShowsDead(a["E1"]) && ShowsDead(a["E2"]));
        EXPECT_EQ(field.EnemiesAlive(), 0);
        EXPECT_FALSE(field.wall->activeSelf());
        EXPECT_FALSE(field.enemyLabel->gameObject().activeSelf());
        EXPECT_EQ(finished, won ? 1 : 0);
        EXPECT_EQ(started, c.foughtFor >= 0 ? 1 : 0) << "closing starts no battle";
        EXPECT_EQ(log.Count("!!!WIN!!!") - winsBefore, 0u);
        EXPECT_EQ(WinSounds(sound) - soundsBefore, 0);
    }
    EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());
}

// The win is shown without moving any wait: onBattleFinished fires in the frame of the last
// death, as before. If the next region takes the camera back in that frame, the camera
// turns to the winners instead, stays, then eases back to the character and the follow
// takes over; if nothing takes it back (the level is over), the camera stays where the
// battle put it. The banner shows in both.
TEST_F(BattlefieldBattleTest, AWinKeepsTheCameraOnTheWinnersAMomentAndShowsTheBanner) {
    CameraController& follow = MakeFollowCamera();
    engine::Transform& camera = follow.transform();
    auto& bannerObject = Dormant(scene, "WinBanner");
    auto& ribbon = Dormant(scene, "Ribbon", &bannerObject.transform());
    auto& banner = bannerObject.AddComponent<Brawl::WinBanner>();
    banner.banner = &ribbon;
    bannerObject.SetActive(true);

    for (bool nextRegion : {true, false}) {
        SCOPED_TRACE(nextRegion ? "a next region takes the camera back" : "the level is over");
        const glm::vec3 at{nextRegion ? 100.0f : 200.0f, 0, 0};
        Arena a = BuildArena(scene, {{"Warrior", 1, 3, {0, 0, 2}}, {"Enemy", 2, 3, {0, 0, 4}}}, {}, at);
        eng.Tick();
        Battlefield& field = *a.field;
        int finished = 0;
        field.onBattleFinished.AddListener([&] {
            ++finished;
            if (nextRegion) follow.SetEnabled(true);  // as Region::Play does
        });
        // Play is not called here, so the test itself switches the follow off and places the
        // camera as a running battle would have it.
        follow.SetEnabled(false);  // the battle took the camera
        const glm::vec3 battleView{at.x, 10, -8};
        camera.SetPosition(battleView);

        field.KillRandomEnemy();
        eng.RunFrames(2);
        ASSERT_EQ(finished, 1);
        EXPECT_TRUE(banner.Showing());
        // In the first pass the listener has just switched the follow on, so finding it off shows
        // that the win took the camera back.
        EXPECT_FALSE(follow.enabled()) << "nobody's follow cuts away in the frame of the win";
        const glm::vec3 winners = follow.GetLookAtPosition(a["Warrior"].transform().position());
        const glm::vec3 home = follow.GetLookAtPosition(follow.target->position());

        // Stops 0.1 s short of the end of the hold, when the camera must have arrived and not yet
        // left.
        eng.RunSeconds(Brawl::kCameraHold - 0.1);
        EXPECT_LT(glm::distance(camera.position(), nextRegion ? winners : battleView), 1e-3f);
        EXPECT_FALSE(follow.enabled());
        // Finishes the last 0.1 s of the hold, then covers the whole return with 0.05 s of slack.
        eng.RunSeconds(0.1 + Brawl::kCameraReturn + 0.05);
        EXPECT_EQ(follow.enabled(), nextRegion);
        EXPECT_LT(glm::distance(camera.position(), nextRegion ? home : battleView), 1e-3f);

        eng.RunSeconds(Brawl::WinBanner::kShownSeconds);
        EXPECT_FALSE(banner.Showing());
        EXPECT_EQ(finished, 1);
        // Clears the arena away before the next pass, which reuses the same camera and banner.
        engine::Destroy(a.root);
        eng.Tick();
    }
}

}  // namespace
}  // namespace battle_test
