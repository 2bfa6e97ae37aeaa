/*
 * Applies upgrades directly, with no merchant involved, and checks what Apply() leaves behind: the
 * finished flag, listener calls, the sound and, for the inventory upgrade, a larger bag. Listeners
 * are tried in both forms, those named in scene data and those added at run time. The inventory
 * upgrade only knows its character through injection, so its tests bind a PlayerDude first and
 * then copy a template, because the copying is what injects. The last test pins the order in which
 * the game's injectable classes are registered.
 */
#include "game/merchant/Upgrade.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MerchantTestKit.h"
#include "engine/EngineTypes.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "game/injection/AutoInjectTarget.h"
#include "game/injection/CodeModules.h"
#include "game/injection/Injector.h"
#include "game/merchant/InventoryUpgrade.h"
#include "game/registry.h"

namespace {

using merchanttest::MerchantFixture;

// Something scene data can switch from onApplied: it counts its calls.
class Tally : public engine::Behaviour {
public:
    void Hit() { ++hits; }
    int hits = 0;
};

// Each test builds a new fixture and so calls this again; the static local makes the registration
// run once per process.
void RegisterTally() {
    static const bool done = [] {
        engine::TypeRegistry::Global().Register<Tally>("MerchantTestTally", "Tests.Merchant").Operation("Hit", &Tally::Hit);
        return true;
    }();
    (void)done;
}

struct UpgradeTest : MerchantFixture {
    UpgradeTest() { RegisterTally(); }
    // Builds the listener as scene data would: an object, a type name and an operation name. Both
    // strings have to match the ones given in RegisterTally().
    engine::PersistentListener HitOn(Tally& tally) {
        return engine::PersistentListener{engine::Ref<engine::GameObject>(&tally.gameObject()), "MerchantTestTally",
                                          "Hit"};
    }
};

TEST_F(UpgradeTest, ApplyFinishesItCallsEachListenerOnceAndPlaysTheUpgradeSoundOnce) {
    MakeAudio();
    auto& upgrade = MakeUpgrade("Sawmill", {{"wood", 2}});
    auto& first = scene.CreateObject("First").AddComponent<Tally>();
    auto& second = scene.CreateObject("Second").AddComponent<Tally>();
    // Assigning the list sets the scene-data listeners, while AddListener below adds a run-time
    // one, so a single Apply() covers both kinds.
    upgrade.onApplied.listeners = {HitOn(first), HitOn(second)};
    int runtime = 0;
    upgrade.onApplied.AddListener([&] { ++runtime; });
    ASSERT_FALSE(upgrade.IsFinished());

    upgrade.Apply();
    EXPECT_TRUE(upgrade.IsFinished());
    EXPECT_EQ(first.hits, 1);
    EXPECT_EQ(second.hits, 1);
    EXPECT_EQ(runtime, 1);
    EXPECT_EQ(UpgradeSounds(), 1);
    // Counts one-shots of every clip, so another sound played beside the upgrade sound would fail
    // here.
    EXPECT_EQ(audio.CallsOf(engine::AudioCall::Kind::PlayOneShot).size(), 1u);
}

TEST_F(UpgradeTest, WithoutAnAudioManagerAnUpgradeStillApplies) {
    auto& upgrade = MakeUpgrade("Quiet", {{"wood", 1}});
    int runs = 0;
    upgrade.onApplied.AddListener([&] { ++runs; });
    upgrade.Apply();
    EXPECT_TRUE(upgrade.IsFinished());
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(audio.CallsOf(engine::AudioCall::Kind::PlayOneShot).empty());
}

// A copy starts unsold: being finished is not scene data.
TEST_F(UpgradeTest, ACopyOfABoughtUpgradeIsNotFinished) {
    auto& upgrade = MakeUpgrade("Original", {{"ore", 1}});
    upgrade.Apply();
    // The original is already finished when it is copied. The price checks below show that scene
    // data did come across, so the false flag is not just the sign of an empty copy.
    auto& copy = engine::Instantiate(upgrade.gameObject());
    auto* copied = copy.GetComponent<Merchant::Upgrade>();
    ASSERT_NE(copied, nullptr);
    EXPECT_FALSE(copied->IsFinished());
    ASSERT_EQ(copied->price.size(), 1u);
    EXPECT_EQ(copied->price[0].ResName, "ore");
    EXPECT_EQ(copied->price[0].Amount, 1);
}

// The bag upgrade inside a level template gets the character from the injection of its
// object while the template is copied, and grows the bag by its slots: its capacity and
// the extraSlots that the region finish stores.
struct InventoryUpgradeTest : MerchantFixture {
    // A copy of a template object holding AutoInjectTarget and an InventoryUpgrade.
    Merchant::InventoryUpgrade& Instantiated(int extraCapacity) {
        // The template lives only until this function returns; the reference handed back belongs
        // to the copy. AutoInjectTarget is added ahead of the upgrade because the upgrade gets its
        // character only in that order.
        auto stored = std::make_unique<engine::GameObject>("BagUpgrade");
        stored->AddComponent<tessik::AutoInjectTarget>();
        auto& upgrade = stored->AddComponent<Merchant::InventoryUpgrade>();
        upgrade.extraCapacity = extraCapacity;
        upgrade.price = {{"ore", 5}};
        auto& copy = engine::Instantiate(*stored);
        return *copy.GetComponent<Merchant::InventoryUpgrade>();
    }
};

TEST_F(InventoryUpgradeTest, GrowsTheInjectedCharactersBagAndItsStoredExtraSlots) {
    struct Case {
        int stored;  // "extraSlots" before the bag was made
        int extra;
        int capacityAfter;
        int extraSlotsAfter;
    };
    // In the second row a bag of 10 starts at 14 with 4 stored slots; applying 5 more gives a
    // capacity of 19 and 9 extra slots. The third row shows that an upgrade of 0 changes neither
    // number.
    for (const Case& c : std::vector<Case>{{0, 5, 15, 5}, {4, 5, 19, 9}, {4, 0, 14, 4}}) {
        SCOPED_TRACE("stored " + std::to_string(c.stored) + ", extra " + std::to_string(c.extra));
        // Has to be set before MakeCharacter, since the bag adds the stored slots to its capacity
        // when it is made.
        engine::PlayerPrefs::SetInt(Bag::CharacterBag::kExtraSlotsKey, c.stored);
        auto character = chartest::MakeCharacter(scene, chartest::MakeJoystick(scene), "Player", 10);
        ASSERT_EQ(character.bag->maxCapacity, 10 + c.stored);
        tessik::Injector::Of(eng).Bind<PlayerDude>(character.dude);

        auto& upgrade = Instantiated(c.extra);
        ASSERT_EQ(upgrade.InjectedPlayer().Get(), character.dude);
        upgrade.Apply();
        EXPECT_TRUE(upgrade.IsFinished());
        EXPECT_EQ(character.bag->maxCapacity, c.capacityAfter);
        EXPECT_EQ(character.bag->extraSlots, c.extraSlotsAfter);
        // The tick lets the destruction finish before the next case makes another Player.
        engine::Destroy(character.object);
        eng.Tick();
    }
}

TEST_F(InventoryUpgradeTest, WithoutACharacterItReportsTheMissingBagAndStillApplies) {
    MakeAudio();
    engine::LogCapture log;
    // Binds the type to no character, so the injection of the copy has only null to hand over.
    tessik::Injector::Of(eng).Bind<PlayerDude>(nullptr);
    auto& upgrade = Instantiated(5);
    int runs = 0;
    upgrade.onApplied.AddListener([&] { ++runs; });
    upgrade.Apply();
    EXPECT_TRUE(upgrade.IsFinished());
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(UpgradeSounds(), 1);
    EXPECT_EQ(log.Count("InventoryUpgrade on BagUpgrade: no player character bag to add 5 slots to; put an "
                        "AutoInjectTarget ahead of it so it gets the character"),
              1u);
}

// The injector's cache follows the registry: the bag upgrade has its fixed place among the
// game's injectable classes.
TEST(InventoryUpgradeRegistration, ComesAfterTheIntroAndBeforeTheGameLoopAmongTheInjectableClasses) {
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();
    std::vector<std::string> injectable;
    // The module check keeps out test classes such as Tally, so the result does not depend on
    // which tests ran earlier in the process.
    for (auto* type : engine::TypeRegistry::Global().Types())
        if (type->module == tessik::modules::Game && !type->injects.empty()) injectable.push_back(type->name);
    EXPECT_EQ(injectable,
              (std::vector<std::string>{"IntroScript", "InventoryUpgrade", "GameLoop", "Region", "Battlefield"}));
}

}  // namespace
