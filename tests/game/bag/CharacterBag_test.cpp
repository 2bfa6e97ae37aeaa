#include "game/bag/CharacterBag.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BagTestKit.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SoundHelper.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Text.h"
#include "game/audio/GameAudioManager.h"
#include "support/VectorMatchers.h"

namespace {

using Kind = engine::AudioCall::Kind;

// Character / Rig / Hips / Spine1, and Character / Bag / Items: the bag searches its
// parent's subtree for the bone.
struct CharacterBagTest : ::testing::Test {
    // The asset root has to be set before the clips are loaded, and the preferences and audio
    // backend are in place before an object that may use them is activated.
    CharacterBagTest() {
        engine::AssetDatabase::SetRoot(FORGELAND_SOURCE_ASSETS);
        engine::PlayerPrefs::Use(&prefs);
        engine::SoundHelper::Use(&audio);

        auto& manager = bagtest::Dormant(scene, "Audio");
        auto& sfx = manager.AddComponent<engine::AudioSource>();
        auto& sounds = manager.AddComponent<GameAudioManager>();
        sounds.sfxSource = &sfx;
        std::string error;
        EXPECT_TRUE(sounds.pick.Load("Sounds/pick.wav", error)) << error;
        EXPECT_TRUE(sounds.drop.Load("Sounds/drop.wav", error)) << error;
        // Keeps the loaded clips so the tests can tell by pointer which sound was played.
        pick = sounds.pick.asset;
        drop = sounds.drop.asset;
        manager.SetActive(true);

        auto& character = scene.CreateObject("Character");
        rig = &scene.CreateObject("Rig");
        rig->transform().SetParent(&character.transform(), false);
        auto& hips = scene.CreateObject("Hips");
        hips.transform().SetParent(&rig->transform(), false);
        spine = &scene.CreateObject("Spine1");
        spine->transform().SetParent(&hips.transform(), false);
        // The offset makes the re-parenting visible: items that kept their local position would
        // end up at (0, 1.2, -0.2) instead of the origin.
        spine->transform().SetLocalPosition({0, 1.2f, -0.2f});

        auto& bagObject = bagtest::Dormant(scene, "Bag", &character.transform());
        items = &scene.CreateObject("Items");
        items->transform().SetParent(&bagObject.transform(), false);
        bag = &bagObject.AddComponent<Bag::CharacterBag>();
        bag->itemsRoot = &items->transform();
    }
    // The backend is a member of this fixture, so the helper has to let go of it before the
    // members are destroyed.
    ~CharacterBagTest() override { engine::SoundHelper::Use(nullptr); }

    void Open(int maxCapacity = 10) {
        bag->maxCapacity = maxCapacity;
        bag->gameObject().SetActive(true);
        audio.Clear();
    }
    void Add(const std::string& type) { bag->AddItem(bagtest::MakeItem(scene, type)); }
    // Past the least gap between two blips of one kind.
    void Later() {
        const float from = engine::Time::unscaledTime();
        while (engine::Time::unscaledTime() - from < GameAudioManager::kBlipGap) eng.Tick();
    }
    // The clips of the one-shot sounds played since the last call.
    std::vector<engine::AudioClipPtr> Sounds() {
        std::vector<engine::AudioClipPtr> out;
        for (auto& call : audio.CallsOf(Kind::PlayOneShot)) out.push_back(call.clip);
        audio.Clear();
        return out;
    }

    // Members are destroyed in reverse order, so the preferences and the backend outlive the
    // engine and its objects.
    engine::PrefStore prefs;
    engine::NullAudioBackend audio;
    engine::Engine eng;
    engine::Scene& scene = eng.world().CreateScene("T");
    engine::GameObject* rig = nullptr;
    engine::GameObject* spine = nullptr;
    engine::GameObject* items = nullptr;
    Bag::CharacterBag* bag = nullptr;
    engine::AudioClipPtr pick, drop;
};

}  // namespace

TEST_F(CharacterBagTest, StoredExtraSlotsAddToTheSceneCapacityAndUpgradesAddMore) {
    // Has to be stored before Open: 10 from the scene plus 4 stored gives 14, and Upgrade(2) then
    // raises capacity to 16 and extraSlots to 6.
    prefs.SetInt("extraSlots", 4);
    Open(10);
    EXPECT_EQ(bag->maxCapacity, 14);
    EXPECT_EQ(bag->extraSlots, 4);
    bag->Upgrade(2);
    EXPECT_EQ(bag->maxCapacity, 16);
    EXPECT_EQ(bag->extraSlots, 6);
    for (int i = 0; i < 16; ++i) Add("ore");
    EXPECT_TRUE(bag->IsFull());
}

TEST_F(CharacterBagTest, ItemsRideOnTheBone) {
    Open();
    EXPECT_EQ(items->transform().parent(), &spine->transform());
    // Re-parented keeping its world place.
    EXPECT_THAT(items->transform().position(), testing_support::WithinDistance(glm::vec3(0), 1e-5f));
}

TEST_F(CharacterBagTest, PickUpsPlayThePickSoundAndSpendsTheDropSound) {
    Open();
    Add("ore");
    Later();
    Add("wood");
    EXPECT_EQ(Sounds(), (std::vector<engine::AudioClipPtr>{pick, pick}));
    ASSERT_TRUE(bag->SpendOne("ore"));
    EXPECT_EQ(Sounds(), (std::vector<engine::AudioClipPtr>{drop}));
    Later();
    Add("ore");
    EXPECT_EQ(Sounds(), (std::vector<engine::AudioClipPtr>{pick}));
}

// A pile hands over an item every 0.1 s: a blip for each would rattle, so one that would
// start while the last of its kind still sounds is left out; picks and drops count apart.
TEST_F(CharacterBagTest, AFastStreamOfItemsPattersRatherThanRattles) {
    Open();
    const float tenth = 0.1f;
    std::vector<engine::AudioClipPtr> heard;
    for (int i = 0; i < 6; ++i) {
        Add("ore");
        const float from = engine::Time::unscaledTime();
        while (engine::Time::unscaledTime() - from < tenth - 1e-4f) eng.Tick();
        for (auto& clip : Sounds()) heard.push_back(clip);
    }
    EXPECT_EQ(heard, (std::vector<engine::AudioClipPtr>{pick, pick, pick}));
    // A spend right after a pick still sounds: its own kind last played long ago.
    ASSERT_TRUE(bag->SpendOne("ore"));
    EXPECT_EQ(Sounds(), (std::vector<engine::AudioClipPtr>{drop}));
}

// Emptying the bag is silent, and the next pick-up is a pick-up, not a drop.
TEST_F(CharacterBagTest, ClearIsSilentAndTheNextPickUpPlaysThePickSound) {
    Open();
    Add("ore");
    Add("ore");
    Add("ore");
    Sounds();
    bag->Clear();
    EXPECT_TRUE(Sounds().empty());
    Later();
    Add("wood");
    EXPECT_EQ(Sounds(), (std::vector<engine::AudioClipPtr>{pick}));
}

TEST_F(CharacterBagTest, WithoutTheBoneTheBagLogsAnErrorAndStaysSilent) {
    // Renaming the only Spine1 before activation makes the search for the bone fail.
    spine->SetName("Chest");
    auto& viewObject = scene.CreateObject("Panel");
    auto& view = viewObject.AddComponent<UI::CharacterBagUIView>();
    // A view is assigned although the bag should not report to it, so that a report would show up
    // in the log.
    bag->view = &view;
    engine::LogCapture log;
    Open();
    EXPECT_EQ(log.Lines(engine::LogLevel::Error).size(), 1u);
    // Without a bone the items root simply stays under the bag, and counting goes on as usual.
    EXPECT_EQ(items->transform().parent(), &bag->transform());

    Add("ore");
    EXPECT_EQ(bag->GetItemsCount("ore"), 1);
    EXPECT_TRUE(Sounds().empty());
    // The panel has no counter template, so reaching it would have logged a second error.
    EXPECT_EQ(log.Lines(engine::LogLevel::Error).size(), 1u);
}

// The bone must be active: an inactive one of the same name is passed over.
TEST_F(CharacterBagTest, AnInactiveBoneIsNotTaken) {
    auto& spare = scene.CreateObject("Spine1");
    spare.transform().SetParent(&rig->transform(), false);
    spare.transform().SetSiblingIndex(0);  // reached before Hips/Spine1
    spare.SetActive(false);
    Open();
    EXPECT_EQ(items->transform().parent(), &spine->transform());
}

// The bag reports to its on-screen panel: one counter per type, reading the type's count.
TEST_F(CharacterBagTest, ThePanelShowsTheBagsCounts) {
    // Builds the counter template outside any scene. Ownership of the label passes to the counter
    // and that of the counter to the template, while the pointer to the Text component stays valid
    // because the objects themselves do not move.
    auto counter = std::make_unique<engine::GameObject>("Counter");
    auto label = std::make_unique<engine::GameObject>("Label");
    auto& element = counter->AddComponent<UI::CounterUIElement>();
    element.counter = &label->AddComponent<engine::Text>();
    counter->AdoptDetached(std::move(label));

    auto& panel = bagtest::Dormant(scene, "Panel");
    auto& view = panel.AddComponent<UI::CharacterBagUIView>();
    view.counterPrefab.asset = std::make_shared<engine::Template>(std::move(counter));
    panel.SetActive(true);
    bag->view = &view;
    Open();
    eng.Tick();
    // The panel is inactive while the bag is empty, and the first items bring it back.
    EXPECT_FALSE(panel.activeSelf());

    Add("ore");
    Add("ore");
    Add("wood");
    ASSERT_TRUE(bag->SpendOne("wood"));
    EXPECT_TRUE(panel.activeSelf());
    // Counters stand in the order their types first appeared: ore at index 0, wood at index 1.
    ASSERT_EQ(panel.transform().childCount(), 2u);
    auto text = [&](size_t i) {
        return panel.transform().GetChild(i)->gameObject().GetComponent<UI::CounterUIElement>()->counter->text;
    };
    EXPECT_EQ(text(0), "2");
    // Wood went from 1 to 0, which hides its counter but does not remove it, so the child count is
    // still two.
    EXPECT_FALSE(panel.transform().GetChild(1)->gameObject().activeSelf());
}
