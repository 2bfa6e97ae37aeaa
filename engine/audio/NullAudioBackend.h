#pragma once
// A backend that plays nothing and records every call, in order, for tests and for
// runs without sound.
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
    void PlayOneShot(const AudioClipPtr& clip, float volume) override;
    void PlayMusic(const AudioClipPtr& clip, bool loop, float fadeInSeconds) override;
    void StopMusic() override;
    void SetSoundVolume(float volume) override;
    void SetMusicVolume(float volume) override;

    const std::vector<AudioCall>& Calls() const { return calls_; }
    std::vector<AudioCall> CallsOf(AudioCall::Kind kind) const;
    void Clear() { calls_.clear(); }

private:
    std::vector<AudioCall> calls_;
};

}  // namespace engine
