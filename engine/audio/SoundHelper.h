#pragma once
// The sound playback helper: one global volume for one-shot sounds, one for music, and
// the current music, over the installed AudioBackend. Every sound the game makes goes
// through here; an AudioSource component plays its clip with PlaySound or PlayMusic.
// Main thread only.
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"

namespace engine {

class SoundHelper {
public:
    static constexpr float kMusicFadeInSeconds = 1.0f;

    // Does not take ownership; a backend uninstalls itself when destroyed. Installing
    // starts afresh: both volumes 1 and no music, which is where a new backend starts.
    // nullptr (and the state before any Use) is a backend that plays nothing.
    static void Use(AudioBackend* backend);
    static AudioBackend& Backend();

    // Volumes are clamped to [0, 1]; NaN counts as 0. Volume 0 is how the game mutes,
    // so it is passed on like any other value.
    static void SetSoundVolume(float volume);
    static void SetMusicVolume(float volume);
    static float SoundVolume();
    static float MusicVolume();

    // Loops `clip` as the music, fading in over kMusicFadeInSeconds; replaces any music.
    // An absent clip changes nothing (its load already said why it is missing).
    static void PlayMusic(const AudioClipPtr& clip);
    static void StopMusic();
    // The music last started and not stopped, or nullptr.
    static AudioClipPtr CurrentMusic();

    // Plays `clip` once at SoundVolume() * volumeScale (the scale clamped to [0, 1]).
    // An absent clip plays nothing.
    static void PlaySound(const AudioClipPtr& clip, float volumeScale = 1.0f);

private:
    friend class AudioBackend;
    static void Forget(const AudioBackend* backend);
};

}  // namespace engine
