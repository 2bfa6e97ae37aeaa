/*
 * Sends volumes, sounds and music through SoundHelper and checks the calls that reach a recording
 * backend. The helper's state is static and shared by all tests, so the fixture installs a backend
 * before each one, which also resets the volumes and the current music, and removes it afterwards.
 * Most tests compare the recorded calls with those expected, and the last two cover replacing a
 * backend and destroying one that is installed.
 */
#include "engine/audio/SoundHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "WavBytes.h"
#include "engine/audio/NullAudioBackend.h"

using engine::AudioCall;
using engine::AudioClip;
using engine::AudioClipPtr;
using engine::NullAudioBackend;
using engine::SoundHelper;
using Kind = engine::AudioCall::Kind;

namespace {

// Leaves the other fields at their defaults. They are compared too, so a volume call that carried
// a clip would not match.
AudioCall Volume(Kind kind, float volume) {
    AudioCall call;
    call.kind = kind;
    call.volume = volume;
    return call;
}

class SoundHelperTest : public ::testing::Test {
protected:
    void SetUp() override { SoundHelper::Use(&backend); }
    // Runs before the fixture's members are destroyed, so the helper lets go of the backend while
    // it still exists.
    void TearDown() override { SoundHelper::Use(nullptr); }

    NullAudioBackend backend;
    AudioClipPtr pick = AudioClip::FromWavBytes("pick", wavtest::MakeWav());
    AudioClipPtr music = AudioClip::FromWavBytes("music", wavtest::MakeWav());
};

TEST_F(SoundHelperTest, MutingAndUnmutingReachTheBackendInOrder) {
    SoundHelper::SetMusicVolume(0.18f);
    // The volume is 1 already after installing, yet the call is expected below: setting an
    // unchanged value is still passed on.
    SoundHelper::SetSoundVolume(1);
    SoundHelper::PlayMusic(music);
    SoundHelper::SetMusicVolume(0);
    SoundHelper::SetSoundVolume(0);
    SoundHelper::PlaySound(pick);  // a sound while muted still plays, silently
    EXPECT_EQ(SoundHelper::MusicVolume(), 0);
    EXPECT_EQ(SoundHelper::SoundVolume(), 0);
    SoundHelper::SetMusicVolume(0.18f);
    SoundHelper::SetSoundVolume(1);

    AudioCall play;
    play.kind = Kind::PlayMusic;
    play.clip = music;
    play.loop = true;
    play.fadeInSeconds = 1;
    AudioCall silentPick = Volume(Kind::PlayOneShot, 0);
    silentPick.clip = pick;
    // The whole history is compared, so a missing, extra or reordered call fails.
    const std::vector<AudioCall> expected = {
        Volume(Kind::SetMusicVolume, 0.18f), Volume(Kind::SetSoundVolume, 1), play,
        Volume(Kind::SetMusicVolume, 0),     Volume(Kind::SetSoundVolume, 0), silentPick,
        Volume(Kind::SetMusicVolume, 0.18f), Volume(Kind::SetSoundVolume, 1),
    };
    EXPECT_EQ(backend.Calls(), expected);  // muting never stops the music
}

TEST_F(SoundHelperTest, AOneShotPlaysAtSoundVolumeTimesItsScale) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float soundVolume;
        float scale;
        float expected;
    };
    // Volume and scale are each held between 0 and 1 before they are multiplied: 1.5 with 0.5
    // gives 1 × 0.5 = 0.5, and a scale of -1 gives 0. A volume that is not a number counts as 0.
    const Case cases[] = {
        {1, 1, 1},      {1, 0.4f, 0.4f}, {0.5f, 0.4f, 0.2f}, {0, 1, 0},
        {1, 2, 1},      // a scale above 1 cannot make a sound louder than the volume
        {1.5f, 0.5f, 0.5f}, {nan, 1, 0}, {1, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.soundVolume << " scale " << c.scale);
        SoundHelper::SetSoundVolume(c.soundVolume);
        // Drops the volume call just recorded and the shot of the case before.
        backend.Clear();
        SoundHelper::PlaySound(pick, c.scale);
        auto plays = backend.CallsOf(Kind::PlayOneShot);
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_EQ(plays[0].clip, pick);
        EXPECT_FLOAT_EQ(plays[0].volume, c.expected);
    }
}

TEST_F(SoundHelperTest, MusicLoopsWithAOneSecondFadeInUntilStopped) {
    SoundHelper::PlayMusic(music);
    ASSERT_EQ(backend.Calls().size(), 1u);
    const AudioCall call = backend.Calls()[0];
    EXPECT_EQ(call.kind, Kind::PlayMusic);
    EXPECT_EQ(call.clip, music);
    EXPECT_TRUE(call.loop);
    EXPECT_FLOAT_EQ(call.fadeInSeconds, 1.0f);
    EXPECT_EQ(SoundHelper::CurrentMusic(), music);

    SoundHelper::StopMusic();
    EXPECT_EQ(backend.Calls().back().kind, Kind::StopMusic);
    EXPECT_EQ(SoundHelper::CurrentMusic(), nullptr);
}

TEST_F(SoundHelperTest, AnAbsentClipPlaysNothing) {
    SoundHelper::PlayMusic(music);
    // Forgets the call that started the music, so the list stays empty only if both null clips are
    // ignored.
    backend.Clear();
    SoundHelper::PlaySound(nullptr);
    SoundHelper::PlayMusic(nullptr);
    EXPECT_TRUE(backend.Calls().empty());
    EXPECT_EQ(SoundHelper::CurrentMusic(), music);  // the old music goes on
}

TEST_F(SoundHelperTest, InstallingABackendStartsAtFullVolumeWithNoMusic) {
    SoundHelper::SetSoundVolume(0);
    SoundHelper::SetMusicVolume(0.18f);
    SoundHelper::PlayMusic(music);
    NullAudioBackend other;
    // The fixture's backend is replaced while still alive.
    SoundHelper::Use(&other);
    EXPECT_EQ(SoundHelper::SoundVolume(), 1);
    EXPECT_EQ(SoundHelper::MusicVolume(), 1);
    EXPECT_EQ(SoundHelper::CurrentMusic(), nullptr);
    SoundHelper::PlaySound(pick, 0.4f);
    // Exactly one call, so installing sends nothing to the new backend. The 0.4 shows that the
    // earlier volume of 0 is gone.
    ASSERT_EQ(other.Calls().size(), 1u);
    EXPECT_FLOAT_EQ(other.Calls()[0].volume, 0.4f);
}

TEST_F(SoundHelperTest, ADestroyedBackendUninstallsItself) {
    {
        NullAudioBackend shortLived;
        SoundHelper::Use(&shortLived);
    }
    // Would call into freed memory if the helper still held the backend.
    SoundHelper::PlaySound(pick);
    SoundHelper::SetMusicVolume(0.5f);
    // The fixture's backend, installed earlier, is not put back. The cast to the base makes both
    // addresses comparable, and the empty history below confirms that neither call reached it.
    EXPECT_NE(&SoundHelper::Backend(), static_cast<engine::AudioBackend*>(&backend));
    EXPECT_TRUE(backend.Calls().empty());
}

}  // namespace
