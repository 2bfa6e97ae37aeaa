// The arena template under assets/templates/battle, placed as a level places it and played
// as the player plays it: swords carried onto the supply zone arm the warriors one by one,
// the full zone starts the battle, the warriors win it and cheer, and the unloaded level
// takes the arena's navigation with it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "BattleTestKit.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "engine/navigation/NavigationService.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "game/bag/StackTestKit.h"
#include "game/battle/BattlePowerUI.h"
#include "game/battle/Battlefield.h"
#include "game/battle/WinCelebration.h"
#include "game/building/SwordsEnabler.h"
#include "game/character/CameraController.h"
#include "game/character/CharacterTestKit.h"
#include "game/injection/Injector.h"

namespace battle_test {
namespace {

using Brawl::Battlefield;
using Brawl::Fighter;

constexpr engine::Color kGreen{0, 1, 0, 1};

// The constructor sets up what an arena expects to find before one is placed: registered types, an
// asset root, preferences, a bound power label, a player and a follow camera. The tests then place
// the arena with PlaceArena and drive time through eng.
class ArenaTemplateTest : public ::testing::Test {
protected:
    ArenaTemplateTest() {
        RegisterTypes();
        engine::AssetDatabase::SetRoot(FORGELAND_SOURCE_ASSETS);
        engine::PlayerPrefs::Use(&prefs);

        // The label is wired while its object is still inactive, so BattlePowerUI already has its
        // text when it is switched on. It must also be bound to the injector before PlaceArena
        // runs, because the arena picks it up at instantiation.
        auto& labelObject = Dormant(scene, "PowerLabel");
        screenText = &labelObject.AddComponent<engine::Text>();
        auto& ui = labelObject.AddComponent<Brawl::BattlePowerUI>();
        ui.label = screenText;
        labelObject.SetActive(true);
        tessik::Injector::Of(eng).Bind<Brawl::BattlePowerUI>(&ui);

        // The player starts well away from the arena, so nothing is delivered until a test moves
        // it onto the supply zone.
        player = chartest::MakeCharacter(scene, chartest::MakeJoystick(scene), "Player", 12);
        player.object->transform().SetPosition({0, 0, -30});
        auto& cameraObject = Dormant(scene, "Main Camera");
        cameraObject.SetTag("MainCamera");
        cameraObject.transform().SetPosition({0, 10, -38});
        cameraObject.AddComponent<engine::Camera>();
        follow = &cameraObject.AddComponent<CameraController>();
        follow->target = &player.object->transform();
        cameraObject.SetActive(true);
    }

    // The arena as a level holds it, under the level's root.
    engine::GameObject& PlaceArena(engine::GameObject& level) {
        std::string error;
        auto arena = engine::AssetDatabase::Load<engine::Template>("templates/battle/Arena.json", error);
        EXPECT_TRUE(arena) << error;
        return arena->Instantiate(&level.transform());
    }
    static engine::GameObject& Child(const engine::GameObject& root, const std::string& path) {
        engine::Transform* t = root.transform().Find(path);
        EXPECT_TRUE(t) << path;
        return t->gameObject();
    }
    // Adds one for each sword whose own active flag is set; the state of its parents does not
    // count.
    static int ShownSwords(const Building::SwordsEnabler& enabler) {
        int n = 0;
        for (const auto& s : enabler.objects) n += s->gameObject().activeSelf();
        return n;
    }

    // Members are destroyed in reverse order, so the engine goes first while the preferences it
    // was given by pointer and the log capture are still alive. The scene reference must follow
    // eng, which creates it.
    engine::PrefStore prefs;
    engine::LogCapture log;
    engine::Engine eng;
    engine::Scene& scene = eng.world().CreateScene("Game");
    engine::Text* screenText = nullptr;
    chartest::Character player;
    CameraController* follow = nullptr;
};

TEST_F(ArenaTemplateTest, StoresItsFightersAndSwordsAsTheEditorWouldGatherThem) {
    auto& level = scene.CreateObject("Level");
    engine::GameObject& arena = PlaceArena(level);
    Battlefield& field = *arena.GetComponent<Battlefield>();
    auto& enabler = *Child(arena, "Armoury").GetComponent<Building::SwordsEnabler>();

    // These are copies, taken before the gather calls refill the same fields; a reference would
    // compare each list with itself.
    const auto storedFighters = field.fighters;
    field.GatherFighters();
    EXPECT_EQ(field.fighters, storedFighters);
    const auto storedSwords = enabler.objects;
    enabler.BuildSwordList();
    EXPECT_EQ(enabler.objects, storedSwords);

    EXPECT_EQ(enabler.battlefield.Get(), &field);
    EXPECT_EQ(field.AliesAlive(), 4);
    EXPECT_EQ(field.EnemiesAlive(), 3);
    EXPECT_EQ(storedSwords.size(), 4u) << "one sword per warrior";
}

TEST_F(ArenaTemplateTest, DeliveredSwordsArmTheWarriorsAndTheFullZoneStartsABattleTheyWinAndCheer) {
    auto& level = scene.CreateObject("Level");
    // Moving the level off the origin makes the test notice any arena code that confuses local
    // with world positions.
    level.transform().SetPosition({0, 0, 20});
    engine::GameObject& arena = PlaceArena(level);
    Battlefield& field = *arena.GetComponent<Battlefield>();
    auto& enabler = *Child(arena, "Armoury").GetComponent<Building::SwordsEnabler>();
    engine::GameObject& wall = *field.wall;
    engine::GameObject& zone = Child(arena, "SupplyZone");
    // A count rather than a flag, so that a battle reported as finished twice fails the checks
    // below.
    int finished = 0;
    field.onBattleFinished.AddListener([&] { ++finished; });
    eng.Tick();

    EXPECT_EQ(screenText->text, "10") << "injected at instantiation";
    EXPECT_EQ(field.ourLabel->text, "10");
    EXPECT_EQ(field.enemyLabel->text, "30");
    EXPECT_EQ(ShownSwords(enabler), 0);
    for (const auto& f : field.fighters) EXPECT_TRUE(f->agent->isOnNavMesh()) << f->gameObject().Path();

    // Exactly one sword per warrior: the last delivery both fills the zone and empties the bag.
    bagtest::Fill(scene, *player.bag, 4, "sword");
    player.object->transform().SetPosition(zone.transform().position());
    std::vector<std::pair<std::string, int>> powerAndSwords;
    // Gives the deliveries at most 180 frames and stops as soon as the battle starts, so a zone
    // that never fills fails the test instead of hanging it.
    for (int frame = 0; frame < 3 * 60 && !field.Started(); ++frame) {
        eng.Tick();
        // Records an entry only when the power text changes, paired with the swords shown in that
        // same frame. A sword appearing in a different frame from its power would therefore give a
        // wrong pair.
        if (powerAndSwords.empty() || powerAndSwords.back().first != screenText->text)
            powerAndSwords.emplace_back(screenText->text, ShownSwords(enabler));
    }
    // Each sword adds 6 to the starting 10, so four give 10 + 4 * 6 = 34, above the enemies' 30.
    // There is no {"10", 0} entry because the first sword must already count in the first frame on
    // the zone.
    EXPECT_EQ(powerAndSwords,
              (std::vector<std::pair<std::string, int>>{{"16", 1}, {"22", 2}, {"28", 3}, {"34", 4}}));
    EXPECT_EQ(screenText->color, kGreen) << "a sword for every warrior";
    EXPECT_EQ(player.bag->GetItemsCount("sword"), 0);

    ASSERT_TRUE(field.Started());
    EXPECT_FALSE(wall.activeSelf());
    EXPECT_FALSE(follow->enabled());

    for (int frame = 0; frame < 60 * 60 && finished == 0; ++frame) eng.Tick();
    EXPECT_EQ(finished, 1);
    EXPECT_GT(field.AliesAlive(), 0);
    // The win shows: confetti over the warriors, and every warrior still standing cheers,
    // then stands at ease again once the confetti has landed.
    auto confetti = [&] {
        // Counts direct children of the arena by name, so confetti has to be parented to the arena
        // itself to be found.
        int n = 0;
        for (size_t i = 0; i < arena.transform().childCount(); ++i)
            n += arena.transform().GetChild(i)->gameObject().name() == "Confetti";
        return n;
    };
    EXPECT_EQ(confetti(), Brawl::kConfettiPieces);
    // A warrior whose Body is still active counts as standing. The list is checked against
    // AliesAlive before use, so the animation checks cannot pass on an empty or partial list.
    std::vector<engine::Animator*> standing;
    for (auto* animator : Child(arena, "Warriors").GetComponentsInChildren<engine::Animator>())
        if (Child(animator->gameObject(), "Body").activeSelf()) standing.push_back(animator);
    ASSERT_EQ(int(standing.size()), field.AliesAlive());
    eng.RunFrames(2);
    for (auto* animator : standing) EXPECT_EQ(animator->CurrentStateName(), "Cheer") << animator->gameObject().Path();
    // The extra 0.1 s leaves a few frames for the pieces to be removed and the animators to return
    // to Idle.
    eng.RunSeconds(Brawl::kConfettiSeconds + 0.1);
    EXPECT_EQ(confetti(), 0);
    for (auto* animator : standing) EXPECT_EQ(animator->CurrentStateName(), "Idle") << animator->gameObject().Path();
    EXPECT_FALSE(field.enemyLabel->gameObject().activeSelf());
    for (auto* enemy : arena.GetComponentsInChildren<Fighter>(true))
        if (enemy->team != 1) { EXPECT_FALSE(Child(enemy->gameObject(), "Body").activeSelf()) << "its body gave way to its poof"; }
    // Runs on past the win to show that neither the event nor the log line comes a second time.
    eng.RunSeconds(2);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(log.Count("!!!WIN!!!"), 1u);

    // The navigation system is fetched while the arena is loaded, and the same one is asked again
    // after the level is destroyed and a frame has passed.
    engine::NavigationSystem& nav = engine::NavigationService::Current().system();
    EXPECT_EQ(nav.MeshCount(), 1);
    engine::Destroy(&level);
    eng.Tick();
    EXPECT_EQ(nav.MeshCount(), 0);
    EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());
}

// The body falls (the model's Death clip) before it gives way to the poof.
TEST_F(ArenaTemplateTest, AFighterKilledInItsLoopFallsThenItsPoofPopsUp) {
    auto& level = scene.CreateObject("Level");
    engine::GameObject& arena = PlaceArena(level);
    Battlefield& field = *arena.GetComponent<Battlefield>();
    eng.Tick();
    // The victim is chosen before the kill, so the checks below hold only if KillRandomEnemy takes
    // the front of this list.
    Fighter& victim = *field.GetEnemies(1)->front();
    engine::Animator& animator = *victim.animator;
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
    engine::Transform& poof = *victim.transform().Find("Poof");
    // The scale is copied now, as the size to measure the poof's growth against later.
    const glm::vec3 hidden = poof.localScale();

    engine::GameObject& body = Child(victim.gameObject(), "Body");
    const engine::Transform& root = Child(body, "Fighter/Root").transform();
    const glm::quat standing = root.localRotation();

    field.KillRandomEnemy();  // starts its loop, then takes its hit points
    eng.RunFrames(3);
    EXPECT_TRUE(animator.GetBool("Dead"));
    EXPECT_EQ(animator.CurrentStateName(), "Death");
    EXPECT_TRUE(body.activeSelf());
    EXPECT_FALSE(poof.gameObject().activeSelf());
    // With the three frames above this is about 0.35 s after the kill, still short of the body's
    // 0.45 s, so the fall can be measured while the body shows.
    eng.RunSeconds(0.3);
    // Multiplying by the inverse of the standing rotation leaves just the turn made since then,
    // whatever pose the model started in.
    EXPECT_GT(glm::degrees(glm::angle(root.localRotation() * glm::inverse(standing))), 30.0f) << "it falls forward";
    EXPECT_TRUE(body.activeSelf());
    eng.RunSeconds(0.2);  // past the body's 0.45 s
    EXPECT_FALSE(body.activeSelf());
    EXPECT_TRUE(poof.gameObject().activeSelf());
    // About 0.67 s after the kill, some 0.2 s into the poof, when it must have grown past four
    // times its stored scale.
    eng.RunSeconds(0.12);
    EXPECT_GT(poof.localScale().x, 4 * hidden.x) << "the poof pops up where the body was";
    eng.RunSeconds(3);
    EXPECT_EQ(animator.CurrentStateName(), "Death") << "death is for good";
    EXPECT_EQ(log.Count("Animator on"), 0u) << "every fighter's clip paths find their parts";
}

}  // namespace
}  // namespace battle_test
