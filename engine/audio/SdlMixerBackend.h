#pragma once
// Plays through SDL_mixer on the audio device. When no device can be opened (a server
// or CI machine) it falls back to SDL's "dummy" driver with one warning, so a run
// without sound hardware behaves like one with it. Only one may exist at a time: the
// mixer is process-wide.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace engine {

class SdlMixerBackend final : public AudioBackend {
public:
    SdlMixerBackend();
    ~SdlMixerBackend() override;

    void PlayOneShot(const AudioClipPtr& clip, float volume) override;
    void PlayMusic(const AudioClipPtr& clip, bool loop, float fadeInSeconds) override;
    void StopMusic() override;
    void SetSoundVolume(float volume) override;
    void SetMusicVolume(float volume) override;

    // False only when even the dummy driver failed; then every call does nothing.
    bool IsOpen() const { return open_; }
    // The SDL audio driver in use ("pulseaudio", "alsa", "dummy", ...), empty when closed.
    std::string DriverName() const;

private:
    struct CachedChunk {
        std::weak_ptr<const AudioClip> clip;  // the address alone could be a new clip's
        Mix_Chunk* chunk = nullptr;           // nullptr: decoding failed, already reported
    };
    bool OpenDevice(std::string& error);
    void CloseDevice();
    Mix_Chunk* ChunkFor(const AudioClipPtr& clip);
    void FreeMusic();

    bool open_ = false;
    bool subsystemUp_ = false;
    float soundVolume_ = 1;
    float musicVolume_ = 1;
    std::map<const AudioClip*, CachedChunk> chunks_;
    // Per mixer channel: the volume of its one-shot relative to the sound volume, so a
    // change of the sound volume reaches sounds already playing.
    std::vector<float> channelScale_;
    _Mix_Music* music_ = nullptr;
    // The streamed music reads the clip's bytes while it plays: keep the clip alive.
    AudioClipPtr musicClip_;
};

}  // namespace engine
