/*
 * Tests clip loading and AudioSource playback against a backend that records calls instead of
 * making sound. The fixture writes WAV files to a temporary folder, makes that the asset root and
 * installs the backend in SoundHelper. The playback tests then build sources through one helper
 * and read the recorded calls back. The asset root and the installed backend are shared by the
 * whole process, so the fixture's destructor must undo both.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "WavBytes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SoundHelper.h"
#include "engine/core/GameObject.h"
#include "engine/loop/Engine.h"

namespace {

using Kind = engine::AudioCall::Kind;

// An assets folder of its own with two good sounds and a broken one.
struct AudioSourceTest : ::testing::Test {
    AudioSourceTest() {
        // The folder carries the running test's name, so tests of this fixture do not share files,
        // and whatever an aborted run left there is removed first.
        root = std::filesystem::path(::testing::TempDir()) /
               ("audiosource_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "Sounds");
        auto wav = wavtest::MakeWav();
        // Binary mode keeps the bytes as they are on platforms that translate line ends. The
        // temporary stream closes with this statement, so the copy below reads a complete file.
        std::ofstream(root / "Sounds/beep.wav", std::ios::binary).write(reinterpret_cast<const char*>(wav.data()),
                                                                         std::streamsize(wav.size()));
        std::filesystem::copy_file(root / "Sounds/beep.wav", root / "Sounds/boop.wav");
        std::ofstream(root / "Sounds/broken.wav") << "not a wave";
        engine::AssetDatabase::Clear();
        previousRoot = engine::AssetDatabase::Root();
        engine::AssetDatabase::SetRoot(root);
        engine::SoundHelper::Use(&audio);
    }
    ~AudioSourceTest() override {
        // The backend is a member of this fixture, so it is detached here, before the members are
        // destroyed and the pointer would dangle.
        engine::SoundHelper::Use(nullptr);
        engine::AssetDatabase::Clear();
        engine::AssetDatabase::SetRoot(previousRoot);
        std::filesystem::remove_all(root);
    }
    engine::AudioSource& Source(bool loop, bool playOnAwake = false, const std::string& clipPath = "Sounds/beep.wav") {
        auto& go = scene.CreateObject("Source");
        // The object stays inactive until the clip and both flags are set. A playOnAwake source
        // starts on activation, and would otherwise do so with nothing to play.
        go.SetActive(false);
        auto& source = go.AddComponent<engine::AudioSource>();
        std::string error;
        EXPECT_TRUE(source.clip.Load(clipPath, error)) << error;
        source.loop = loop;
        source.playOnAwake = playOnAwake;
        go.SetActive(true);
        return source;
    }

    std::filesystem::path root, previousRoot;
    engine::NullAudioBackend audio;
    engine::Engine eng;
    // Members are initialised in the order they are declared, so this must stay below the engine
    // it takes its scene from.
    engine::Scene& scene = eng.world().CreateScene("T");
};

}  // namespace

TEST_F(AudioSourceTest, ClipsLoadAsAssetsAndBadFilesSayWhy) {
    engine::AssetRef<engine::AudioClip> clip;
    std::string error;
    ASSERT_TRUE(clip.Load("Sounds/beep.wav", error)) << error;
    EXPECT_EQ(clip->SampleRate(), 22050);
    EXPECT_FALSE(clip.Load("Sounds/broken.wav", error));
    EXPECT_NE(error.find("not a usable WAV file"), std::string::npos) << error;
    EXPECT_FALSE(clip.Load("Sounds/missing.wav", error));
}

TEST_F(AudioSourceTest, ALoopingSourcePlaysAsTheMusicAndStopsOnlyItsOwn) {
    auto& music = Source(true, true);  // playOnAwake
    ASSERT_EQ(audio.CallsOf(Kind::PlayMusic).size(), 1u);
    EXPECT_EQ(engine::SoundHelper::CurrentMusic(), music.Clip());

    auto& other = Source(false, false, "Sounds/boop.wav");
    other.Stop();  // another clip than the music's: nothing stops
    EXPECT_TRUE(audio.CallsOf(Kind::StopMusic).empty());
    music.Stop();
    EXPECT_EQ(audio.CallsOf(Kind::StopMusic).size(), 1u);
    EXPECT_EQ(engine::SoundHelper::CurrentMusic(), nullptr);
}

TEST_F(AudioSourceTest, OneShotsAreScaledByTheSourceVolumeAndTheGlobalSoundVolume) {
    auto& sfx = Source(false);
    sfx.volume = 0.5f;
    engine::SoundHelper::SetSoundVolume(0.8f);
    // Drops whatever was recorded during set-up, so that the list holds only what the two plays
    // below cause.
    audio.Clear();
    sfx.Play();
    sfx.PlayOneShot(sfx.Clip(), 0.4f);
    const auto shots = audio.CallsOf(Kind::PlayOneShot);
    ASSERT_EQ(shots.size(), 2u);
    // Play on a source that does not loop counts as a one-shot at full scale: 0.5 * 0.8 = 0.4. The
    // second shot has its own factor as well: 0.5 * 0.4 * 0.8 = 0.16.
    EXPECT_FLOAT_EQ(shots[0].volume, 0.5f * 0.8f);
    EXPECT_FLOAT_EQ(shots[1].volume, 0.5f * 0.4f * 0.8f);
}
