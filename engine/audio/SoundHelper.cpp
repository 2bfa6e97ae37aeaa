/*
 * Holds the process-wide sound state and forwards requests to the current backend. State() creates
 * one HelperState on first use, with a silent backend in place so that the backend pointer is
 * never null. Volumes are clamped before they are stored and sent on, and the current music is
 * tracked here because AudioBackend offers no way to ask for it. Use does not push volumes to the
 * backend; it relies on the backend starting at 1 with no music.
 */
#include "engine/audio/SoundHelper.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Used while no backend is installed: unlike NullAudioBackend it keeps no records, so a
// long run without sound does not grow.
class SilentBackend final : public AudioBackend {
public:
    void PlayOneShot(const AudioClipPtr&, float) override {}
    void PlayMusic(const AudioClipPtr&, bool, float) override {}
    void StopMusic() override {}
    void SetSoundVolume(float) override {}
    void SetMusicVolume(float) override {}
};

struct HelperState {
    SilentBackend silent;
    AudioBackend* backend = &silent;
    float soundVolume = 1;
    float musicVolume = 1;
    AudioClipPtr music;
};

// Never destroyed: a backend that outlives main (a static in the app) still uninstalls
// itself safely.
HelperState& State() {
    static HelperState* state = new HelperState();
    return *state;
}

// NaN is tested first because std::clamp would return it unchanged.
float Clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

}  // namespace

void SoundHelper::Use(AudioBackend* backend) {
    auto& s = State();
    s.backend = backend ? backend : &s.silent;
    s.soundVolume = 1;
    s.musicVolume = 1;
    s.music = nullptr;
}

// Called from the AudioBackend destructor, when the derived part is already gone, so the pointer
// is compared and replaced but the backend is not called.
void SoundHelper::Forget(const AudioBackend* backend) {
    auto& s = State();
    if (backend != &s.silent && s.backend == backend) Use(nullptr);
}

AudioBackend& SoundHelper::Backend() { return *State().backend; }

void SoundHelper::SetSoundVolume(float volume) {
    auto& s = State();
    s.soundVolume = Clamp01(volume);
    s.backend->SetSoundVolume(s.soundVolume);
}

void SoundHelper::SetMusicVolume(float volume) {
    auto& s = State();
    s.musicVolume = Clamp01(volume);
    s.backend->SetMusicVolume(s.musicVolume);
}

float SoundHelper::SoundVolume() { return State().soundVolume; }
float SoundHelper::MusicVolume() { return State().musicVolume; }

void SoundHelper::PlayMusic(const AudioClipPtr& clip) {
    if (!clip) return;
    auto& s = State();
    s.music = clip;
    s.backend->PlayMusic(clip, true, kMusicFadeInSeconds);
}

void SoundHelper::StopMusic() {
    auto& s = State();
    s.music = nullptr;
    s.backend->StopMusic();
}

AudioClipPtr SoundHelper::CurrentMusic() { return State().music; }

void SoundHelper::PlaySound(const AudioClipPtr& clip, float volumeScale) {
    if (!clip) return;
    auto& s = State();
    // Sound volume 0.5 with a scale of 1.6 gives 0.5 * 1 = 0.5.
    s.backend->PlayOneShot(clip, s.soundVolume * Clamp01(volumeScale));
}

}  // namespace engine
