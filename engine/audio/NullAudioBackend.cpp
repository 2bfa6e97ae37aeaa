/*
 * Records audio calls instead of playing them. Each override builds an AudioCall and passes it to
 * Record, which counts it by kind and appends it to a bounded history. Count and TotalCount read
 * the counters, while CallsOf searches only the history, so they can differ once old calls are
 * dropped. Recorded plays hold their clip's shared pointer and so keep the clip alive until they
 * are dropped or cleared.
 */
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

void NullAudioBackend::Record(AudioCall call) {
    // The kind is the index, so counts_ needs one slot for each enumerator.
    ++counts_[static_cast<size_t>(call.kind)];
    // history_ is at least 1, so a full deque is never empty here. With a history of 2, a third
    // call drops the first, while its count stays.
    if (calls_.size() == history_) calls_.pop_front();
    calls_.push_back(std::move(call));
}

void NullAudioBackend::PlayOneShot(const AudioClipPtr& clip, float volume) {
    Record(Call(AudioCall::Kind::PlayOneShot, clip, volume));
}
void NullAudioBackend::PlayMusic(const AudioClipPtr& clip, bool loop, float fadeInSeconds) {
    AudioCall call = Call(AudioCall::Kind::PlayMusic, clip);
    call.loop = loop;
    call.fadeInSeconds = fadeInSeconds;
    Record(std::move(call));
}
void NullAudioBackend::StopMusic() { Record(Call(AudioCall::Kind::StopMusic)); }
void NullAudioBackend::SetSoundVolume(float volume) { Record(Call(AudioCall::Kind::SetSoundVolume, nullptr, volume)); }
void NullAudioBackend::SetMusicVolume(float volume) { Record(Call(AudioCall::Kind::SetMusicVolume, nullptr, volume)); }

std::vector<AudioCall> NullAudioBackend::CallsOf(AudioCall::Kind kind) const {
    std::vector<AudioCall> out;
    for (const auto& call : calls_)
        if (call.kind == kind) out.push_back(call);
    return out;
}

size_t NullAudioBackend::TotalCount() const {
    size_t total = 0;
    for (size_t n : counts_) total += n;
    return total;
}

// Resets the counters with the history; the history size stays as constructed.
void NullAudioBackend::Clear() {
    calls_.clear();
    counts_ = {};
}

}  // namespace engine
