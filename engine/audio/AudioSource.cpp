/*
 * Routes a scene object's clip to the shared helper, as looping music or as a one-shot, and
 * registers the component type with its Play and Stop operations.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/SoundHelper.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::Play() {
    if (loop) SoundHelper::PlayMusic(Clip());
    else PlayOneShot(Clip());
}

void AudioSource::Stop() {
    // Compares clips, not sources, so another source sharing the clip can stop it too. Without the
    // null test, having no clip would match having no music.
    if (Clip() && SoundHelper::CurrentMusic() == Clip()) SoundHelper::StopMusic();
}

void AudioSource::PlayOneShot(const AudioClipPtr& other, float volumeScale) {
    SoundHelper::PlaySound(other, volume * volumeScale);
}

void RegisterAudioTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry::Global()
        .Register<AudioSource>("AudioSource", "Engine")
        .Operation("Play", &AudioSource::Play)
        .Operation("Stop", &AudioSource::Stop);
}

}  // namespace engine
