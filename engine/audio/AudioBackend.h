#pragma once
// What plays sound: the device (SdlMixerBackend) or a recorder (NullAudioBackend).
// The sound playback helper is its only caller; volumes arrive clamped to [0, 1].
// A backend starts with both volumes at 1 and no music. Main thread only.
#include "engine/audio/AudioClip.h"

namespace engine {

class AudioBackend {
public:
    AudioBackend() = default;
    AudioBackend(const AudioBackend&) = delete;
    AudioBackend& operator=(const AudioBackend&) = delete;
    // Uninstalls itself from the sound playback helper if it is the current backend.
    virtual ~AudioBackend();

    // Plays `clip` once at `volume`, the sound volume already applied. `clip` is present.
    virtual void PlayOneShot(const AudioClipPtr& clip, float volume) = 0;
    // Replaces any music with `clip`, fading in from silence over `fadeInSeconds`.
    virtual void PlayMusic(const AudioClipPtr& clip, bool loop, float fadeInSeconds) = 0;
    virtual void StopMusic() = 0;
    // Applies to one-shots already playing as well as to later ones.
    virtual void SetSoundVolume(float volume) = 0;
    // The music's level; the music keeps playing at 0.
    virtual void SetMusicVolume(float volume) = 0;
};

}  // namespace engine
