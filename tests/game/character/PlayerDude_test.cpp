/*
 * Moves a character into and out of trigger boxes and checks what it does on contact: an
 * interactable is told of the start and the end, and a loose item goes into the bag if there is
 * room. Contacts come from physics, so frames must run after a move before the outcome can be
 * read. The remaining tests call the character directly and check that its mover, bag and animator
 * follow.
 */
#include "game/character/PlayerDude.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CharacterTestKit.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"
#include "engine/loop/Engine.h"
#include "game/bag/CollectibleItem.h"
#include "game/bag/StackTestKit.h"
#include "game/character/IPlayerInteractable.h"
#include "game/character/IPlayerInteractableStopable.h"

namespace {

// Zones are created by AddComponent and know nothing of the fixture, so they reach its call list
// through this pointer. It must be set before a zone is told anything.
std::vector<std::string>* g_calls = nullptr;

// A zone that writes down what the character tells it.
class Zone : public engine::Behaviour, public IPlayerInteractable, public IPlayerInteractableStopable {
public:
    std::string label = "zone";
    void Interact(PlayerDude& p) override { g_calls->push_back(label + ".Interact(" + p.gameObject().name() + ")"); }
    void StopInteraction(PlayerDude& p) override {
        g_calls->push_back(label + ".Stop(" + p.gameObject().name() + ")");
    }
};

struct PlayerDudeTest : ::testing::Test {
    // The call list and the preferences are set up before the character is built. The final 2 is
    // the room in its bag, which the full-bag test relies on.
    PlayerDudeTest() {
        g_calls = &calls;
        engine::PlayerPrefs::Use(&prefs);
        chartest::MakeMainCamera(scene, 0);
        player = chartest::MakeCharacter(scene, chartest::MakeJoystick(scene), "Player", 2);
    }
    // Runs before the members are destroyed, so the pointer does not outlast the vector.
    ~PlayerDudeTest() override { g_calls = nullptr; }

    // A unit cube: centred at height 0.5 it stands on the ground and reaches half a unit to either
    // side.
    engine::GameObject& Trigger(const std::string& name, glm::vec3 position) {
        auto& go = scene.CreateObject(name);
        go.transform().SetPosition(position);
        auto& box = go.AddComponent<engine::BoxCollider>();
        box.isTrigger = true;
        box.size = {1, 1, 1};
        return go;
    }
    // The item's col is not assigned here; the tests expect the item to have it by itself.
    Bag::CollectibleItem& LooseItem(glm::vec3 position) {
        auto& go = Trigger("ore", position);
        go.AddComponent<engine::Rigidbody>();
        auto& item = go.AddComponent<Bag::CollectibleItem>();
        item.itemName = "ore";
        return item;
    }
    // Jumps straight to the point, so nothing lying between the two places is touched.
    void MoveTo(glm::vec3 p) {
        player.object->transform().SetPosition(p);
        eng.RunFrames(3);  // a physics step reports the contact
    }

    std::vector<std::string> calls;
    engine::PrefStore prefs;
    engine::Engine eng;
    engine::Scene& scene = eng.world().CreateScene("T");
    chartest::Character player;
};

}  // namespace

TEST_F(PlayerDudeTest, TouchingATriggerInteractsAndLeavingItStops) {
    auto& go = Trigger("Zone", {10, 0.5f, 0});
    go.AddComponent<Zone>().label = "first";
    go.AddComponent<Zone>().label = "second";  // only the first one found is told
    eng.RunFrames(3);
    EXPECT_TRUE(calls.empty());

    MoveTo({10, 0, 0});
    EXPECT_EQ(calls, (std::vector<std::string>{"first.Interact(Player)"}));
    // A shift of 0.2 stays within the cube's half width of 0.5, so the contact neither ends nor
    // starts again.
    MoveTo({10.2f, 0, 0});  // still touching: nothing new
    MoveTo({20, 0, 0});
    EXPECT_EQ(calls, (std::vector<std::string>{"first.Interact(Player)", "first.Stop(Player)"}));
}

// Both entering and leaving must pass without a logged error, as scenery may carry triggers too.
TEST_F(PlayerDudeTest, ATriggerWithoutAnInteractableDoesNothing) {
    Trigger("Decoration", {5, 0.5f, 0});
    engine::LogCapture log;
    MoveTo({5, 0, 0});
    MoveTo({20, 0, 0});
    EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());
    EXPECT_EQ(player.bag->GetTotalCount(), 0);
}

TEST_F(PlayerDudeTest, TouchingALooseItemPutsItInTheBagAndLeavingItCallsNothing) {
    auto& item = LooseItem({3, 0.5f, 0});
    MoveTo({3, 0, 0});
    EXPECT_EQ(player.bag->GetItemsCount("ore"), 1);
    EXPECT_EQ(item.transform().parent(), &player.bag->transform());
    ASSERT_TRUE(item.col);
    // With its collider off, a carried item can't be touched and collected again.
    EXPECT_FALSE(item.col->enabled());
    engine::LogCapture log;
    // The contact with the item ends here, yet an item has no interaction to stop: it stays in the
    // bag and no error is logged.
    MoveTo({20, 0, 0});
    EXPECT_EQ(player.bag->GetItemsCount("ore"), 1);
    EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());
}

// A full bag leaves the item lying, collider on, so that a later touch still takes it.
TEST_F(PlayerDudeTest, AFullBagLeavesATouchedLooseItemLyingWithItsColliderOn) {
    auto& first = LooseItem({3, 0.5f, 0});
    MoveTo({3, 0, 0});
    auto& second = LooseItem({6, 0.5f, 0});
    MoveTo({6, 0, 0});
    // Two items fill the bag's room of 2, so the third one below has to be refused.
    ASSERT_TRUE(player.bag->IsFull());

    auto& loose = LooseItem({9, 0.5f, 0});
    MoveTo({9, 0, 0});
    EXPECT_EQ(loose.transform().parent(), nullptr);
    EXPECT_EQ(loose.transform().position(), glm::vec3(9, 0.5f, 0));
    EXPECT_TRUE(loose.col->enabled());
    EXPECT_EQ(player.bag->GetTotalCount(), 2);

    // Frees one place. The character must then leave and come back, because a pickup is tried when
    // a contact begins, not while it lasts.
    ASSERT_TRUE(player.bag->SpendOne("ore"));
    MoveTo({20, 0, 0});
    MoveTo({9, 0, 0});
    EXPECT_EQ(loose.transform().parent(), &player.bag->transform());
    EXPECT_FALSE(loose.col->enabled());
    EXPECT_EQ(player.bag->GetTotalCount(), 2);
    (void)first;
    (void)second;
}

TEST_F(PlayerDudeTest, BagIsMovingEnableAndClearReachTheirParts) {
    EXPECT_EQ(&player.dude->Bag(), player.bag);
    player.dude->Enable(false);
    EXPECT_FALSE(player.mover->enabled());
    player.dude->Enable(true);
    EXPECT_TRUE(player.mover->enabled());

    // Tells after the tick whether Clear destroyed the item or merely dropped it from the count.
    engine::Ref<Bag::CollectibleItem> item = &LooseItem({3, 0.5f, 0});
    MoveTo({3, 0, 0});
    ASSERT_EQ(player.bag->GetTotalCount(), 1);
    player.dude->Clear();
    EXPECT_EQ(player.bag->GetTotalCount(), 0);
    eng.Tick();
    EXPECT_FALSE(item);

    // The stick is read during a frame, so IsMoving can turn true only after some have run.
    chartest::Push(0, 1);
    eng.RunFrames(5);
    EXPECT_TRUE(player.dude->IsMoving());
}

// The animator runs with the load while the bag holds anything: every add and spend
// counts, and so does a Clear, which raises no spend.
TEST_F(PlayerDudeTest, CarryingFollowsTheBagThroughAddsSpendsAndClear) {
    // Reads the animator afresh on each call. No tick runs in this test, so the flag has to change
    // within the bag call itself.
    auto carrying = [&] { return player.animator->GetBool("Carrying"); };
    EXPECT_FALSE(carrying());
    bagtest::Fill(scene, *player.bag, 2, "ore");
    EXPECT_TRUE(carrying());
    ASSERT_TRUE(player.bag->SpendOne("ore"));
    EXPECT_TRUE(carrying()) << "one ore is still carried";
    ASSERT_TRUE(player.bag->SpendOne("ore"));
    EXPECT_FALSE(carrying());
    bagtest::Fill(scene, *player.bag, 1, "ore");
    EXPECT_TRUE(carrying());
    player.dude->Clear();
    EXPECT_FALSE(carrying());
}

// Checked with no tick in between, so no animator update can use up the trigger first.
TEST_F(PlayerDudeTest, CheerSetsTheAnimatorsTrigger) {
    EXPECT_FALSE(player.animator->IsTriggerSet("Cheer"));
    player.dude->Cheer();
    EXPECT_TRUE(player.animator->IsTriggerSet("Cheer"));
}
