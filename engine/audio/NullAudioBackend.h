#pragma once
// A backend that plays nothing, for tests and for runs without sound. It counts every
// call by kind and keeps the most recent ones, in order: a headless run of any length
// holds a bounded history, not one record per sound ever played.
#include <array>
#include <cstddef>
#include <deque>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

struct AudioCall {
    enum class Kind { PlayOneShot, PlayMusic, StopMusic, SetSoundVolume, SetMusicVolume };
    Kind kind = Kind::StopMusic;
    AudioClipPtr clip;          // the plays only
    float volume = 0;           // a one-shot's volume, or the new volume
    bool loop = false;          // music only
    float fadeInSeconds = 0;    // music only

    bool operator==(const AudioCall&) const = default;
    std::string Describe() const;
};
std::ostream& operator<<(std::ostream& out, const AudioCall& call);

class NullAudioBackend final : public AudioBackend {
public:
    static constexpr size_t kDefaultHistory = 1024;

    // Keeps the last `history` calls (at least one).
    explicit NullAudioBackend(size_t history = kDefaultHistory) : history_(history > 0 ? history : 1) {}

    void PlayOneShot(const AudioClipPtr& clip, float volume) override;
    void PlayMusic(const AudioClipPtr& clip, bool loop, float fadeInSeconds) override;
    void StopMusic() override;
    void SetSoundVolume(float volume) override;
    void SetMusicVolume(float volume) override;

    // The most recent calls (at most the history size), oldest first.
    std::vector<AudioCall> Calls() const { return {calls_.begin(), calls_.end()}; }
    std::vector<AudioCall> CallsOf(AudioCall::Kind kind) const;
    // Every call of `kind` since creation or the last Clear, also those the history dropped.
    size_t Count(AudioCall::Kind kind) const { return counts_[static_cast<size_t>(kind)]; }
    size_t TotalCount() const;
    void Clear();

private:
    void Record(AudioCall call);

    size_t history_;
    std::deque<AudioCall> calls_;
    std::array<size_t, 5> counts_{};  // by AudioCall::Kind
};

}  // namespace engine
