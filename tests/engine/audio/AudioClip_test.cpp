/*
 * Loads clips from files and from bytes in memory and checks that each gives either a clip whose
 * figures match its header, or null and a single log line. A missing file is logged as a warning,
 * an unusable one as an error. The bytes come from a builder whose layout the tests change before
 * each use. A LogCapture has to exist before the load whose messages it counts.
 */
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "WavBytes.h"
#include "engine/log/Log.h"

namespace fs = std::filesystem;
using engine::AudioClip;
using engine::LogCapture;
using engine::LogLevel;

namespace {

TEST(AudioClip, MissingFileIsAbsentWithOneWarning) {
    // The process id keeps runs that share the temp folder apart.
    fs::path missing = fs::temp_directory_path() / ("forgeland_no_such_" + std::to_string(::getpid()) + ".wav");
    LogCapture log;
    EXPECT_EQ(AudioClip::Load(missing), nullptr);
    auto warnings = log.Lines(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(missing.string()), std::string::npos) << warnings[0];
    // Counts entries of all levels, so an extra error beside the warning would fail.
    EXPECT_EQ(log.Entries().size(), 1u);
}

TEST(AudioClip, ReadsTheHeaderPastAnOddSizedChunk) {
    wavtest::WavLayout layout;
    layout.channels = 2;
    layout.rate = 44100;
    layout.frames = 4410;
    // RIFF pads an odd-sized chunk with one byte that its size does not count. A reader that skips
    // only the stated size would look for the next chunk one byte too early.
    layout.extraChunk = wavtest::OddListChunk();
    auto clip = AudioClip::FromWavBytes("stereo", wavtest::MakeWav(layout));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), "stereo");
    EXPECT_EQ(clip->SampleRate(), 44100);
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->BitsPerSample(), 16);
    EXPECT_EQ(clip->FrameCount(), 4410u);
    // 4410 frames at 44100 per second last 0.1 seconds.
    EXPECT_DOUBLE_EQ(clip->Seconds(), 0.1);
}

TEST(AudioClip, UnusableFilesAreAbsentWithAnErrorSayingWhy) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    // Starts from a fresh default layout each time, so a case differs from a good file in one
    // field only.
    auto wavWith = [](auto change) {
        wavtest::WavLayout s;
        change(s);
        return wavtest::MakeWav(s);
    };
    auto noData = wavtest::MakeWav();
    // The RIFF header takes 12 bytes and the format chunk 8 + 16, which makes 36.
    noData.resize(36);  // header and format only
    const Case cases[] = {
        {"empty", {}, "not a RIFF/WAVE file"},
        {"mp3", {0x49, 0x44, 0x33, 0x04, 0, 0, 0, 0, 0, 0, 0, 0}, "not a RIFF/WAVE file"},
        {"no data", noData, "no data chunk"},
        {"adpcm", wavWith([](auto& s) { s.format = 2; }), "neither PCM nor float"},
        {"no channels", wavWith([](auto& s) { s.channels = 0; }), "0 channels"},
        {"12-bit", wavWith([](auto& s) { s.bits = 12; }), "12-bit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so its single error is not added to those before it.
        LogCapture log;
        EXPECT_EQ(AudioClip::FromWavBytes(c.name, c.bytes), nullptr);
        auto errors = log.Lines(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.name), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
    }
}

// The generated sounds are committed; a regeneration that breaks them shows here.
TEST(AudioClip, ShippedSoundsAreShortMonoClipsAndAnEightSecondLoop) {
    const fs::path sounds = fs::path(FORGELAND_SOURCE_ASSETS) / "Sounds";
    LogCapture log;
    for (const char* name : {"pick", "drop", "build", "win", "upgrade", "music"}) {
        SCOPED_TRACE(name);
        auto clip = AudioClip::Load(sounds / (std::string(name) + ".wav"));
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->SampleRate(), 22050);
        EXPECT_EQ(clip->Channels(), 1);
        EXPECT_EQ(clip->BitsPerSample(), 16);
        if (std::string(name) == "music") {
            EXPECT_NEAR(clip->Seconds(), 8.0, 0.5);
        } else {
            EXPECT_GT(clip->Seconds(), 0.05);
            EXPECT_LT(clip->Seconds(), 1.0);
        }
    }
    // The capture spans all the loads, so a warning from any one of them fails here.
    EXPECT_TRUE(log.Entries().empty());
}

}  // namespace
