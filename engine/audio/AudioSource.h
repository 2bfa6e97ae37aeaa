#pragma once
// AudioSource: a clip with its playback settings on a scene object. Playback goes through
// the sound playback helper (SoundHelper), which holds the global sound and music volumes:
// a looping source plays as the music, any other one as a one-shot sound.
#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

namespace engine {

class AudioSource : public Behaviour {
public:
    // Editor-set.
    AssetRef<AudioClip> clip;
    float volume = 1;  // [Limits: 0 <= volume <= 1] scales this source's one-shots
    bool loop = false;
    bool playOnAwake = false;

    void Fields(FieldVisitor& v) override {
        v("clip", clip);
        v("volume", volume);
        v("loop", loop);
        v("playOnAwake", playOnAwake);
    }

    void Awake() override;

    AudioClipPtr Clip() const { return clip.asset; }
    // Looping: starts the clip as the music (replacing any); otherwise plays it once.
    void Play();
    // Stops the music if it is this source's clip; one-shots play out.
    void Stop();
    // Plays `other` once at volume x volumeScale (and the global sound volume).
    void PlayOneShot(const AudioClipPtr& other, float volumeScale = 1.0f);
};

// Registers AudioSource for scene files; safe to call more than once.
void RegisterAudioTypes();

}  // namespace engine
