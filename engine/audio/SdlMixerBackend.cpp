/*
 * Plays clips through SDL_mixer's process-wide state. The constructor opens the device, or the
 * dummy driver if that fails; afterwards open_ guards the calls that reach the mixer. One-shots
 * are decoded whole by ChunkFor and cached per clip, while music is streamed from the clip's
 * bytes, so musicClip_ must outlive music_. Volumes are remembered even when closed, and
 * channelScale_ lets a new sound volume rescale playing one-shots. Destruction releases sounds
 * before the mixer, and the mixer before the SDL subsystem.
 */
#include "engine/audio/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/log/Log.h"

namespace engine {
namespace {

// One-shots are short; 16 voices cover a burst of pick-ups with a chime on top.
constexpr int kChannels = 16;
constexpr int kDeviceRate = 44100;
constexpr int kDeviceChunk = 1024;

bool g_backendAlive = false;

// Scales [0, 1] to SDL_mixer's 0 to 128: 0.5 becomes 64, and anything below 1/256 rounds to
// silence.
int ToMixVolume(float v) { return int(std::lround(v * MIX_MAX_VOLUME)); }

// The stream points into the clip's bytes without copying them, so the clip must live as long as
// the stream.
SDL_RWops* ReadClip(const AudioClip& clip) {
    const auto& bytes = clip.WavBytes();
    return SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
}

}  // namespace

SdlMixerBackend::SdlMixerBackend() {
    assert(!g_backendAlive && "one SdlMixerBackend at a time: destroy the old one first");
    g_backendAlive = true;

    std::string deviceError;
    if (OpenDevice(deviceError)) return;

    // The override beats an SDL_AUDIODRIVER variable naming a driver that cannot work.
    std::string dummyError;
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    bool dummyOk = OpenDevice(dummyError);
    // Lifts the override so that it does not force the dummy driver on later audio initialisation.
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (dummyOk)
        Log::Warning("Audio: no audio device (" + deviceError + "); sound goes to the dummy driver");
    else
        Log::Error("Audio: no audio device (" + deviceError + ") and the dummy driver failed too (" +
                   dummyError + "); sound is off");
}

SdlMixerBackend::~SdlMixerBackend() {
    CloseDevice();
    g_backendAlive = false;
}

bool SdlMixerBackend::OpenDevice(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    if (Mix_OpenAudio(kDeviceRate, MIX_DEFAULT_FORMAT, 2, kDeviceChunk) != 0) {
        error = Mix_GetError();
        // Undone so that the next attempt initialises SDL audio afresh, which is when the driver
        // is chosen.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    subsystemUp_ = true;
    open_ = true;
    Mix_AllocateChannels(kChannels);
    channelScale_.assign(kChannels, 1.0f);
    Mix_Volume(-1, ToMixVolume(soundVolume_));
    Mix_VolumeMusic(ToMixVolume(musicVolume_));
    return true;
}

void SdlMixerBackend::CloseDevice() {
    if (open_) {
        Mix_HaltChannel(-1);
        FreeMusic();
        for (auto& [address, cached] : chunks_)
            if (cached.chunk) Mix_FreeChunk(cached.chunk);
        chunks_.clear();
        Mix_CloseAudio();
        open_ = false;
    }
    if (subsystemUp_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemUp_ = false;
    }
}

std::string SdlMixerBackend::DriverName() const {
    const char* name = open_ ? SDL_GetCurrentAudioDriver() : nullptr;
    return name ? name : "";
}

// Looks up by address, then confirms through the weak pointer that the entry is for this clip and
// not for a dead one whose address was reused. A failed decode is cached as nullptr, so its error
// is logged once while the clip lives. Released clips are swept only on a cache miss.
Mix_Chunk* SdlMixerBackend::ChunkFor(const AudioClipPtr& clip) {
    auto it = chunks_.find(clip.get());
    if (it != chunks_.end()) {
        if (it->second.clip.lock() == clip) return it->second.chunk;
        if (it->second.chunk) Mix_FreeChunk(it->second.chunk);
        chunks_.erase(it);
    }
    // Drop the decoded copies of clips nobody holds any more.
    for (auto i = chunks_.begin(); i != chunks_.end();) {
        if (i->second.clip.expired()) {
            if (i->second.chunk) Mix_FreeChunk(i->second.chunk);
            i = chunks_.erase(i);
        } else {
            ++i;
        }
    }
    Mix_Chunk* chunk = Mix_LoadWAV_RW(ReadClip(*clip), 1);
    if (!chunk) Log::Error("Audio: cannot decode " + clip->Name() + ": " + Mix_GetError());
    chunks_[clip.get()] = CachedChunk{clip, chunk};
    return chunk;
}

void SdlMixerBackend::PlayOneShot(const AudioClipPtr& clip, float volume) {
    if (!open_ || !clip) return;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return;
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0) channel = Mix_GroupOldest(-1);  // all busy: the oldest sound gives way
    if (channel < 0 || channel >= int(channelScale_.size())) return;
    // Recovers the one-shot's own scale: volume 0.25 at sound volume 0.5 stores 0.5, so raising
    // the sound volume to 1 later gives 0.5. The test avoids dividing by zero.
    channelScale_[channel] = soundVolume_ > 0 ? volume / soundVolume_ : 0.0f;
    // The volume is set before the channel starts so no sample plays at the old level.
    Mix_Volume(channel, ToMixVolume(volume));
    if (Mix_PlayChannel(channel, chunk, 0) < 0)
        Log::Error("Audio: cannot play " + clip->Name() + ": " + Mix_GetError());
}

void SdlMixerBackend::PlayMusic(const AudioClipPtr& clip, bool loop, float fadeInSeconds) {
    if (!open_ || !clip) return;
    // Freed before loading, so the old music stops even if the new clip cannot be decoded.
    FreeMusic();
    music_ = Mix_LoadMUS_RW(ReadClip(*clip), 1);
    if (!music_) {
        Log::Error("Audio: cannot decode the music " + clip->Name() + ": " + Mix_GetError());
        return;
    }
    musicClip_ = clip;
    // For music, 1 plays once and -1 repeats until stopped; in Mix_PlayChannel above, 0 is what
    // plays once.
    int loops = loop ? -1 : 1;
    int fadeMs = int(std::lround(std::max(0.0f, fadeInSeconds) * 1000));
    Mix_VolumeMusic(ToMixVolume(musicVolume_));
    int result = fadeMs > 0 ? Mix_FadeInMusic(music_, loops, fadeMs) : Mix_PlayMusic(music_, loops);
    if (result != 0) Log::Error("Audio: cannot play the music " + clip->Name() + ": " + Mix_GetError());
}

void SdlMixerBackend::StopMusic() {
    if (open_) FreeMusic();
}

void SdlMixerBackend::FreeMusic() {
    if (music_) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }
    musicClip_ = nullptr;
}

void SdlMixerBackend::SetSoundVolume(float volume) {
    soundVolume_ = volume;
    if (!open_) return;
    // Idle channels are skipped; PlayOneShot sets their volume before they start.
    for (int channel = 0; channel < int(channelScale_.size()); ++channel)
        if (Mix_Playing(channel)) Mix_Volume(channel, ToMixVolume(channelScale_[channel] * volume));
}

void SdlMixerBackend::SetMusicVolume(float volume) {
    musicVolume_ = volume;
    if (open_) Mix_VolumeMusic(ToMixVolume(volume));
}

}  // namespace engine
