/*
 * Checks what GameAudioManager sends to the audio backend, what it stores under "muted" and which
 * mute icon it shows. The fixture installs its own preference store and a recording backend for
 * the static PlayerPrefs and SoundHelper, then builds a manager that comes to life when its object
 * is activated. Tests drive it by clicks or direct calls and read the recorded calls back. The
 * backend keeps its calls until they are cleared, so a test that wants only the effect of one
 * action clears what start-up recorded first.
 */
#include "game/audio/GameAudioManager.h"
#include "game/registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SceneLoader.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SoundHelper.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"
#include "engine/loop/Engine.h"

namespace {

using engine::AudioCall;
using Kind = engine::AudioCall::Kind;

struct GameAudioManagerTest : ::testing::Test {
    GameAudioManagerTest() {
        // Set before any Load, since the clips are named by paths relative to this root.
        engine::AssetDatabase::SetRoot(FORGELAND_SOURCE_ASSETS);
        engine::PlayerPrefs::Use(&prefs);
        engine::SoundHelper::Use(&audio);
    }
    // A destructor's body runs before the members go, so the helper lets go of `audio` while it
    // still exists.
    ~GameAudioManagerTest() override { engine::SoundHelper::Use(nullptr); }

    // The manager as scene data sets it up: two sources, five clips, the button and icons.
    GameAudioManager& Create(const std::string& name = "Audio") {
        auto& go = scene.CreateObject(name);
        // Activation is held back so that the manager's creation hooks find the sources, clips,
        // button and icons already set.
        go.SetActive(false);
        auto& musicSource = go.AddComponent<engine::AudioSource>();
        musicSource.loop = true;
        Load(musicSource.clip, "Sounds/music.wav");
        // This source needs no clip of its own: the effect clips are fields of the manager.
        auto& sfx = go.AddComponent<engine::AudioSource>();
        auto& manager = go.AddComponent<GameAudioManager>();
        manager.music = &musicSource;
        manager.sfxSource = &sfx;
        Load(manager.pick, "Sounds/pick.wav");
        Load(manager.drop, "Sounds/drop.wav");
        Load(manager.build, "Sounds/build.wav");
        Load(manager.win, "Sounds/win.wav");
        Load(manager.upgrade, "Sounds/upgrade.wav");

        auto& button = scene.CreateObject("MuteButton");
        button.transform().SetParent(&go.transform(), false);
        manager.muteBtn = &button.AddComponent<engine::Button>();
        auto& mutedIcon = scene.CreateObject("Muted");
        mutedIcon.transform().SetParent(&button.transform(), false);
        auto& unmutedIcon = scene.CreateObject("Unmuted");
        unmutedIcon.transform().SetParent(&button.transform(), false);
        manager.muted = &mutedIcon;
        manager.unmuted = &unmutedIcon;
        // The manager starts up inside this call, with no frame run: the volumes and the music are
        // already recorded when Create returns.
        go.SetActive(true);
        return manager;
    }
    // A failed load marks the test as failed with the loader's message but lets it run on.
    static void Load(engine::AssetRef<engine::AudioClip>& clip, const std::string& path) {
        std::string error;
        EXPECT_TRUE(clip.Load(path, error)) << error;
    }
    // The volumes set since the last call, as (kind, value).
    std::vector<std::pair<Kind, float>> Volumes() {
        std::vector<std::pair<Kind, float>> out;
        for (auto& c : audio.Calls())
            if (c.kind == Kind::SetMusicVolume || c.kind == Kind::SetSoundVolume) out.emplace_back(c.kind, c.volume);
        // Clears calls of every kind, not just volumes, so a PlayMusic or PlayOneShot still to be
        // checked must be read before calling this.
        audio.Clear();
        return out;
    }
    static bool Shown(const engine::Ref<engine::GameObject>& o) { return o->activeSelf(); }

    // The store and the backend are declared ahead of the engine, so they are destroyed after it
    // and outlive the scene's components.
    engine::PrefStore prefs;
    engine::NullAudioBackend audio;
    engine::Engine eng;
    engine::Scene& scene = eng.world().CreateScene("T");
};

const std::pair<Kind, float> MusicAt(float v) { return {Kind::SetMusicVolume, v}; }
const std::pair<Kind, float> SoundAt(float v) { return {Kind::SetSoundVolume, v}; }

}  // namespace

TEST_F(GameAudioManagerTest, AFreshDeviceStartsTheMusicWithSoundOnAndWritesNothing) {
    auto& manager = Create();
    EXPECT_EQ(GameAudioManager::Instance(), &manager);
    // The order is part of the check: both volumes are set before PlayMusic, so the music starts
    // at 0.18 and not at some earlier level.
    const auto calls = audio.Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, Kind::SetMusicVolume);
    EXPECT_FLOAT_EQ(calls[0].volume, 0.18f);
    EXPECT_EQ(calls[1].kind, Kind::SetSoundVolume);
    EXPECT_FLOAT_EQ(calls[1].volume, 1);
    EXPECT_EQ(calls[2].kind, Kind::PlayMusic);
    EXPECT_EQ(calls[2].clip, manager.music->Clip());
    EXPECT_TRUE(calls[2].loop);
    EXPECT_FLOAT_EQ(calls[2].fadeInSeconds, 1);

    EXPECT_TRUE(Shown(manager.unmuted));
    EXPECT_FALSE(Shown(manager.muted));
    // Starting up only reads the setting; the key first appears with a click.
    EXPECT_FALSE(prefs.HasKey("muted"));
}

TEST_F(GameAudioManagerTest, MuteClicksWriteOneThenMinusOneAndSwitchTheVolumes) {
    auto& manager = Create();
    audio.Clear();

    ASSERT_TRUE(manager.muteBtn->Click());
    // The fallback 0 is neither of the stored values 1 and -1, so a missing key cannot pass for a
    // saved state.
    EXPECT_EQ(prefs.GetInt("muted", 0), 1);
    EXPECT_EQ(Volumes(), (std::vector<std::pair<Kind, float>>{MusicAt(0), SoundAt(0)}));
    EXPECT_TRUE(Shown(manager.muted));
    EXPECT_FALSE(Shown(manager.unmuted));

    ASSERT_TRUE(manager.muteBtn->Click());
    EXPECT_EQ(prefs.GetInt("muted", 0), -1);
    EXPECT_EQ(Volumes(), (std::vector<std::pair<Kind, float>>{MusicAt(0.18f), SoundAt(1)}));
    EXPECT_FALSE(Shown(manager.muted));
    EXPECT_TRUE(Shown(manager.unmuted));
}

// The click flushes the store: a new store on the same folder reads the setting back.
TEST_F(GameAudioManagerTest, TheMuteSettingIsSavedAtOnce) {
    // The folder carries the running test's name, and is emptied first so that a file left by an
    // earlier run cannot supply the expected 1.
    const auto dir = std::filesystem::path(::testing::TempDir()) /
                     ("audio_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    {
        engine::PrefStore disk(dir);
        // The store is switched before Create, so the manager both starts from and writes to the
        // folder.
        engine::PlayerPrefs::Use(&disk);
        Create().ProcessMuteBtnClick();
    }
    engine::PrefStore reread(dir);
    EXPECT_EQ(reread.GetInt("muted", 0), 1);
    std::filesystem::remove_all(dir);
    // `disk` ended with the block above, so PlayerPrefs is pointed back at the fixture's store.
    engine::PlayerPrefs::Use(&prefs);
}

TEST_F(GameAudioManagerTest, AnyStoredValueAboveZeroCountsAsMuted) {
    // Stored before Create because the manager reads the setting as it starts.
    prefs.SetInt("muted", 5);
    auto& manager = Create();
    // Nothing was cleared after Create, so these are the start-up volumes: muted from the outset,
    // without a click.
    EXPECT_EQ(Volumes(), (std::vector<std::pair<Kind, float>>{MusicAt(0), SoundAt(0)}));
    EXPECT_TRUE(Shown(manager.muted));
    manager.ProcessMuteBtnClick();
    // The click unmutes and overwrites the 5 with -1, rather than flipping its sign to -5.
    EXPECT_EQ(prefs.GetInt("muted", 0), -1);
    EXPECT_EQ(Volumes(), (std::vector<std::pair<Kind, float>>{MusicAt(0.18f), SoundAt(1)}));
}

TEST_F(GameAudioManagerTest, TheWinSoundPlaysAtFourTenthsAndTheOthersInFull) {
    auto& manager = Create();
    audio.Clear();
    // Pairs a play method with the field holding its clip, as member pointers, so one loop can
    // catch a method that plays another's sound. A new effect needs one more row.
    struct Case {
        void (GameAudioManager::*play)();
        engine::AssetRef<engine::AudioClip> GameAudioManager::*clip;
        float volume;
    };
    const std::vector<Case> cases = {
        {&GameAudioManager::PlayPickUpSound, &GameAudioManager::pick, 1.0f},
        {&GameAudioManager::PlayDropSound, &GameAudioManager::drop, 1.0f},
        {&GameAudioManager::PlayBuildSound, &GameAudioManager::build, 1.0f},
        {&GameAudioManager::PlayUpgradeSound, &GameAudioManager::upgrade, 1.0f},
        {&GameAudioManager::PlayWinSound, &GameAudioManager::win, 0.4f},
    };
    for (auto& c : cases) {
        (manager.*c.play)();
        const auto calls = audio.CallsOf(Kind::PlayOneShot);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].clip, (manager.*c.clip).asset);
        EXPECT_FLOAT_EQ(calls[0].volume, c.volume);
        // Without this the next round would find two one-shots and fail the size check.
        audio.Clear();
    }
    // Muted, the effects still play, at a sound volume of 0.
    manager.ProcessMuteBtnClick();
    audio.Clear();
    manager.PlayWinSound();
    ASSERT_EQ(audio.CallsOf(Kind::PlayOneShot).size(), 1u);
    // The win sound reached the backend at 0.4 before and arrives at 0 now: muting silences an
    // effect by its volume and does not skip the call.
    EXPECT_FLOAT_EQ(audio.CallsOf(Kind::PlayOneShot)[0].volume, 0);
}

TEST_F(GameAudioManagerTest, TheLastManagerCreatedIsTheInstance) {
    Create("First");
    auto& second = Create("Second");
    EXPECT_EQ(GameAudioManager::Instance(), &second);
    engine::Destroy(&second.gameObject());
    // Destroy takes effect with the frame, so the instance is checked only after a tick.
    eng.Tick();
    // "First" is still alive here, yet it does not become the instance again: the slot is simply
    // emptied.
    EXPECT_EQ(GameAudioManager::Instance(), nullptr);
}

// Scene data names the shipped sounds by path; the mute button is wired at creation, not
// in the file.
TEST_F(GameAudioManagerTest, ASceneFileSetsUpTheSoundsFromTheShippedClips) {
    // The loader finds component types by name, and the text below uses both engine types and a
    // game type.
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();
    // References go by id and may point forward: "button" and the icons are declared further down,
    // among the children. The muteBtn reference also names a component, because its id belongs to
    // an object.
    const char* text = R"({
      "objects": [
        { "name": "Audio", "components": [
            { "type": "AudioSource", "id": "music", "fields": { "clip": "Sounds/music.wav", "loop": true } },
            { "type": "AudioSource", "id": "sfx" },
            { "type": "GameAudioManager", "fields": {
                "music": { "ref": "music" }, "sfxSource": { "ref": "sfx" },
                "pick": "Sounds/pick.wav", "drop": "Sounds/drop.wav", "build": "Sounds/build.wav",
                "win": "Sounds/win.wav", "upgrade": "Sounds/upgrade.wav",
                "muteBtn": { "ref": "button", "component": "Button" },
                "muted": { "ref": "mutedIcon" }, "unmuted": { "ref": "unmutedIcon" } } } ],
          "children": [
            { "name": "MuteButton", "id": "button", "components": [ { "type": "Button" } ],
              "children": [ { "name": "Muted", "id": "mutedIcon" }, { "name": "Unmuted", "id": "unmutedIcon" } ] } ] }
      ] })";
    auto result = engine::SceneLoader::LoadSceneText(text, "audio.json");
    // Stops here on a load error, before the scene is moved out of the result.
    ASSERT_TRUE(result.ok()) << engine::JoinErrors(result.errors);
    eng.world().AddScene(std::move(result.scene));

    auto* manager = GameAudioManager::Instance();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->music);
    ASSERT_NE(manager->music->Clip(), nullptr);
    EXPECT_GT(manager->music->Clip()->Channels(), 0);
    // Adding the scene was enough to start the music; no frame has run.
    EXPECT_EQ(engine::SoundHelper::CurrentMusic(), manager->music->Clip());
    for (auto* clip : {&manager->pick, &manager->drop, &manager->build, &manager->win, &manager->upgrade})
        EXPECT_NE(clip->get(), nullptr) << clip->Path();

    // The text holds no click handler, so this passes only if the manager attached its own to the
    // referenced button.
    EXPECT_TRUE(engine::Button::ClickByName("MuteButton"));
    EXPECT_EQ(prefs.GetInt("muted", 0), 1);
    EXPECT_TRUE(manager->muted->activeSelf());
}
