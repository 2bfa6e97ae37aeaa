#include "engine/audio/NullAudioBackend.h"

#include <gtest/gtest.h>

namespace {

using engine::AudioCall;
using engine::NullAudioBackend;
using Kind = AudioCall::Kind;

// A long headless run plays far more sounds than the history holds: the counts keep the
// whole run, the history only the latest calls, oldest first.
TEST(NullAudioBackend, CountsEveryCallButKeepsOnlyTheRecentHistory) {
    NullAudioBackend audio(4);
    for (int i = 0; i < 10; ++i) audio.PlayOneShot(nullptr, static_cast<float>(i));
    audio.SetMusicVolume(0.5f);
    audio.StopMusic();

    EXPECT_EQ(audio.Count(Kind::PlayOneShot), 10u);
    EXPECT_EQ(audio.Count(Kind::SetMusicVolume), 1u);
    EXPECT_EQ(audio.Count(Kind::PlayMusic), 0u);
    EXPECT_EQ(audio.TotalCount(), 12u);

    const auto calls = audio.Calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_FLOAT_EQ(calls[0].volume, 8.0f);
    EXPECT_FLOAT_EQ(calls[1].volume, 9.0f);
    EXPECT_EQ(calls[2].kind, Kind::SetMusicVolume);
    EXPECT_EQ(calls[3].kind, Kind::StopMusic);
    EXPECT_EQ(audio.CallsOf(Kind::PlayOneShot).size(), 2u);

    audio.Clear();
    EXPECT_TRUE(audio.Calls().empty());
    EXPECT_EQ(audio.TotalCount(), 0u);
}

}  // namespace
