/*
 * Checks a HUD counter: its text and icon, and the feedback it plays for pops, gains and met
 * requirements. The plain test uses the bare template from the test kit, while the fixture loads
 * the game's own template under a canvas and records sound calls in a null audio backend. The
 * feedback plays out over frames, so those tests call the counter, advance the engine and then
 * read scale, label, tick and recorded chimes.
 */
#include "game/hud/CounterUIElement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "HudTestKit.h"
#include "engine/EngineTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SceneLoader.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SoundHelper.h"
#include "engine/loop/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Resources.h"
#include "game/GameTestKit.h"
#include "game/audio/GameAudioManager.h"
#include "game/registry.h"

TEST(CounterUIElement, ShowsCurrentOverTotalOrACountAndTheIcon) {
    engine::AssetDatabase::SetRoot(FORGELAND_SOURCE_ASSETS);
    engine::Engine eng;
    eng.world().CreateScene("T");
    auto& counter = *hudtest::CounterTemplate()->Instantiate().GetComponent<UI::CounterUIElement>();

    counter.SetCounter(3, 10);
    EXPECT_EQ(counter.counter->text, "3/10");
    // A total of zero is still written as a fraction; the form without a total is a separate call
    // with one argument.
    counter.SetCounter(0, 0);
    EXPECT_EQ(counter.counter->text, "0/0");
    counter.SetCounter(7);
    EXPECT_EQ(counter.counter->text, "7");
    counter.SetCounter(-2);
    EXPECT_EQ(counter.counter->text, "-2");

    auto ore = engine::Resources::LoadSprite("Icons/ore");
    ASSERT_TRUE(ore);
    counter.SetIcon(ore);
    EXPECT_EQ(counter.icon->GetSprite(), ore.get());
    // A null icon clears the sprite instead of leaving the previous one showing.
    counter.SetIcon(nullptr);
    EXPECT_EQ(counter.icon->GetSprite(), nullptr);
}

namespace {

// A zone's counter as the game makes it (templates/ui/ResourceCounter.json), with the
// audio manager listening, at 100 frames a second.
struct CounterFeedbackTest : ::testing::Test {
    // The types are registered before the template is loaded, and the audio object stays inactive
    // until its source and clip are set, so the manager wakes up fully wired.
    CounterFeedbackTest() {
        engine::RegisterEngineTypes();
        game::RegisterGameTypes();
        engine::AssetDatabase::SetRoot(FORGELAND_SOURCE_ASSETS);
        engine::PlayerPrefs::Use(&prefs);
        engine::SoundHelper::Use(&audio);
        auto& sound = scene.CreateObject("Audio");
        sound.SetActive(false);
        auto& sfx = sound.AddComponent<engine::AudioSource>();
        auto& manager = sound.AddComponent<GameAudioManager>();
        manager.sfxSource = &sfx;
        std::string error;
        EXPECT_TRUE(manager.upgrade.Load("Sounds/upgrade.wav", error)) << error;
        // Kept so that Chimes can tell this clip from other recorded sounds.
        chime = manager.upgrade.asset;
        sound.SetActive(true);

        auto loaded = engine::SceneLoader::LoadTemplate(std::string(FORGELAND_SOURCE_ASSETS) +
                                                        "/templates/ui/ResourceCounter.json");
        EXPECT_TRUE(loaded.ok()) << engine::JoinErrors(loaded.errors);
        board = &gametest::MakeCanvas(scene);
        counter = loaded.loaded->Instantiate(&board->transform()).GetComponent<UI::CounterUIElement>();
        // Drops whatever was recorded during set-up, so that the tests count from zero.
        audio.Clear();
    }
    // The sound helper was given the address of a member of this fixture, so it must let go before
    // that member is destroyed.
    ~CounterFeedbackTest() override { engine::SoundHelper::Use(nullptr); }

    float BodyScale() const { return counter->body->localScale().x; }
    engine::RectTransform& GainRect() const { return *counter->gain->GetComponent<engine::RectTransform>(); }
    // Counts plays of the upgrade clip at volume 0.5 and then clears the record, so a call reports
    // what was played since the one before it.
    int Chimes() {
        int n = 0;
        for (auto& call : audio.CallsOf(engine::AudioCall::Kind::PlayOneShot))
            if (call.clip == chime && call.volume == 0.5f) ++n;
        audio.Clear();
        return n;
    }

    // The stores come before the engine because members are destroyed in reverse order: the engine
    // and its scene go first, while the preferences and audio they use still exist.
    engine::PrefStore prefs;
    engine::NullAudioBackend audio;
    engine::Engine eng{gametest::TenMillisecondFrames()};
    engine::Scene& scene = eng.world().CreateScene("T");
    engine::GameObject* board = nullptr;
    UI::CounterUIElement* counter = nullptr;
    engine::AudioClipPtr chime;
};

}  // namespace

// Items land ten a second, faster than a pop lasts: each pop starts again from the rest
// scale, so the counter never grows past one pop's height, and it ends at rest.
TEST_F(CounterFeedbackTest, PopsOfAFastStreamRestartFromRestAndNeverCompound) {
    ASSERT_TRUE(counter->body);
    ASSERT_NE(&*counter->body, &counter->transform()) << "a row lays counters out by their own scale";
    float highest = 0;
    for (int item = 0; item < 8; ++item) {
        // Ten frames of 10 ms put the pops 100 ms apart.
        counter->Pop();
        EXPECT_FLOAT_EQ(BodyScale(), 1.0f) << "a new pop starts from rest";
        for (int frame = 0; frame < 10; ++frame) {
            eng.Tick();
            highest = std::max(highest, BodyScale());
        }
    }
    EXPECT_GT(highest, 1.2f);
    // One pop peaks at 1.3. Pops that started from an already enlarged scale would climb past that
    // over eight items.
    EXPECT_LE(highest, 1.3f + 1e-4f);
    // The pop scales the body alone; the root's scale belongs to the row's layout.
    EXPECT_FLOAT_EQ(counter->transform().localScale().x, 1.0f);
    eng.RunSeconds(0.3);
    EXPECT_FLOAT_EQ(BodyScale(), 1.0f);
}

TEST_F(CounterFeedbackTest, GainsAddUpWhileShownThenRiseAndFadeAway) {
    auto& label = *counter->gain;
    ASSERT_FALSE(label.gameObject().activeSelf());
    // Place and opacity are noted before the first gain, to check later that the label gets both
    // back.
    const glm::vec2 rest = GainRect().anchoredPosition;
    const float alpha = label.color.a;

    counter->ShowGain(1);
    EXPECT_TRUE(label.gameObject().activeSelf());
    EXPECT_EQ(label.text, "+1");
    eng.RunSeconds(0.2);
    EXPECT_GT(GainRect().anchoredPosition.y, rest.y + 20) << "it rises";
    counter->ShowGain(2);
    // The label was still showing, so the gains add up: 1 + 2 = 3. A gain of zero below leaves the
    // text alone.
    EXPECT_EQ(label.text, "+3");
    EXPECT_EQ(GainRect().anchoredPosition, rest) << "and rises again from its place";
    counter->ShowGain(0);
    EXPECT_EQ(label.text, "+3");

    eng.RunSeconds(0.45);
    // 0.45 s after the second gain the label is fading, and by 0.75 s it is hidden with its place
    // and opacity restored.
    EXPECT_LT(label.color.a, alpha) << "fading";
    eng.RunSeconds(0.3);
    EXPECT_FALSE(label.gameObject().activeSelf());
    EXPECT_EQ(GainRect().anchoredPosition, rest);
    EXPECT_EQ(label.color.a, alpha);

    counter->ShowGain(1);
    EXPECT_EQ(label.text, "+1") << "a new stream counts from one";
}

// The tick chimes a frame after it pops in, and only if it is still to be seen then: a
// site that finished its building has been hidden by then and the build sound plays.
TEST_F(CounterFeedbackTest, AMetRequirementTicksWithAChimeWhileItIsStillInView) {
    auto& tick = *counter->tick;
    ASSERT_FALSE(tick.activeSelf());

    // The second argument asks for the celebration; without it the tick just appears, silently.
    counter->SetTicked(true, true);
    EXPECT_TRUE(tick.activeSelf());
    EXPECT_EQ(Chimes(), 0);
    eng.RunSeconds(0.5);
    EXPECT_EQ(Chimes(), 1);
    EXPECT_FLOAT_EQ(tick.transform().localScale().x, 1.0f);
    counter->SetTicked(true, true);
    eng.RunSeconds(0.1);
    EXPECT_EQ(Chimes(), 0) << "already ticked";

    counter->SetTicked(false);
    EXPECT_FALSE(tick.activeSelf());
    counter->SetTicked(true);  // shown as it stands, not celebrated
    EXPECT_TRUE(tick.activeSelf());
    eng.RunSeconds(0.1);
    EXPECT_EQ(Chimes(), 0);

    counter->SetTicked(false);
    counter->SetTicked(true, true);
    // Hides the canvas above the counter before the next frame, when the chime would be due.
    board->SetActive(false);
    eng.RunSeconds(0.5);
    EXPECT_EQ(Chimes(), 0);
}
