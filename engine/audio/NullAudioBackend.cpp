#include "engine/audio/NullAudioBackend.h"

#include <ostream>
#include <sstream>
#include <utility>

namespace engine {

std::string AudioCall::Describe() const {
    std::ostringstream out;
    std::string clipName = clip ? clip->Name() : "(none)";
    switch (kind) {
    case Kind::PlayOneShot: out << "PlayOneShot(" << clipName << ", volume " << volume << ")"; break;
    case Kind::PlayMusic:
        out << "PlayMusic(" << clipName << ", loop " << (loop ? "on" : "off") << ", fade-in "
            << fadeInSeconds << " s)";
        break;
    case Kind::StopMusic: out << "StopMusic()"; break;
    case Kind::SetSoundVolume: out << "SetSoundVolume(" << volume << ")"; break;
    case Kind::SetMusicVolume: out << "SetMusicVolume(" << volume << ")"; break;
    }
    return out.str();
}

std::ostream& operator<<(std::ostream& out, const AudioCall& call) { return out << call.Describe(); }

namespace {
AudioCall Call(AudioCall::Kind kind, AudioClipPtr clip = nullptr, float volume = 0) {
    AudioCall call;
    call.kind = kind;
    call.clip = std::move(clip);
    call.volume = volume;
    return call;
}
}  // namespace

void NullAudioBackend::PlayOneShot(const AudioClipPtr& clip, float volume) {
    calls_.push_back(Call(AudioCall::Kind::PlayOneShot, clip, volume));
}
void NullAudioBackend::PlayMusic(const AudioClipPtr& clip, bool loop, float fadeInSeconds) {
    AudioCall call = Call(AudioCall::Kind::PlayMusic, clip);
    call.loop = loop;
    call.fadeInSeconds = fadeInSeconds;
    calls_.push_back(call);
}
void NullAudioBackend::StopMusic() { calls_.push_back(Call(AudioCall::Kind::StopMusic)); }
void NullAudioBackend::SetSoundVolume(float volume) {
    calls_.push_back(Call(AudioCall::Kind::SetSoundVolume, nullptr, volume));
}
void NullAudioBackend::SetMusicVolume(float volume) {
    calls_.push_back(Call(AudioCall::Kind::SetMusicVolume, nullptr, volume));
}

std::vector<AudioCall> NullAudioBackend::CallsOf(AudioCall::Kind kind) const {
    std::vector<AudioCall> out;
    for (const auto& call : calls_)
        if (call.kind == kind) out.push_back(call);
    return out;
}

}  // namespace engine
