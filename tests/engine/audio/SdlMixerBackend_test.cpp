/*
 * Opens the real mixer on SDL's dummy driver, so clips are decoded and played without a sound
 * device. The outcome is judged by the log: silence for a normal run, one warning when the wanted
 * driver cannot be used. The driver is chosen through an environment variable, which must be set
 * before the backend is built.
 */
#include "engine/audio/SdlMixerBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "WavBytes.h"
#include "engine/audio/SoundHelper.h"
#include "engine/log/Log.h"

using engine::AudioClip;
using engine::LogCapture;
using engine::LogLevel;
using engine::SdlMixerBackend;
using engine::SoundHelper;

namespace {

class ScopedAudioDriver {
public:
    explicit ScopedAudioDriver(const char* value) {
        // Copied into a string because setenv may invalidate the pointer. An unset variable stays
        // distinct from an empty one.
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
        ::setenv("SDL_AUDIODRIVER", value, 1);
    }
    ~ScopedAudioDriver() {
        if (old_)
            ::setenv("SDL_AUDIODRIVER", old_->c_str(), 1);
        else
            ::unsetenv("SDL_AUDIODRIVER");
    }

private:
    std::optional<std::string> old_;
};

TEST(SdlMixerBackend, PlaysThroughTheDummyDriverWithoutComplaint) {
    ScopedAudioDriver driver("dummy");
    LogCapture log;
    {
        // The inner scope closes the backend before the log is read, so complaints made while
        // shutting down count too.
        SdlMixerBackend backend;
        ASSERT_TRUE(backend.IsOpen());
        EXPECT_EQ(backend.DriverName(), "dummy");

        // Real decoding of our own clips, both as a one-shot and as streamed music.
        auto clip = AudioClip::FromWavBytes("square", wavtest::MakeWav());
        ASSERT_NE(clip, nullptr);
        SoundHelper::Use(&backend);
        SoundHelper::SetMusicVolume(0.18f);
        SoundHelper::PlayMusic(clip);
        for (int i = 0; i < 20; ++i) SoundHelper::PlaySound(clip, 0.4f);  // more than the voices
        SoundHelper::SetSoundVolume(0);
        SoundHelper::StopMusic();
    }
    // The message is built only on failure, when there is a first entry to show.
    EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().text;
}

TEST(SdlMixerBackend, FallsBackToTheDummyDriverWithOneWarning) {
    ScopedAudioDriver driver("no-such-driver");
    LogCapture log;
    SdlMixerBackend backend;
    EXPECT_TRUE(backend.IsOpen());
    EXPECT_EQ(backend.DriverName(), "dummy");
    EXPECT_EQ(log.Lines(LogLevel::Warning).size(), 1u);
    EXPECT_TRUE(log.Lines(LogLevel::Error).empty());
}

}  // namespace
