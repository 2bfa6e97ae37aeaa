/*
 * Applies the stored mute choice to the global volumes, starts the music and plays the effects.
 * Awake, the click handler and RefreshButton each read the stored number anew, so a click has to
 * store its new value before it refreshes the button.
 */
#include "game/audio/GameAudioManager.h"

#include <climits>

#include "engine/audio/SoundHelper.h"
#include "engine/loop/Time.h"
#include "engine/prefs/PlayerPrefs.h"

namespace {
// A missing key reads as -1: sound on. Every int has a meaning (above 0: muted); text in
// its place is repaired to -1, kept aside and named.
int ReadMuted() { return engine::PlayerPrefs::GetIntInRange(GameAudioManager::kMutedKey, -1, INT_MIN, INT_MAX); }
}  // namespace

void GameAudioManager::Awake() {
    const int stored = ReadMuted();
    instance = this;
    // Music first, then effects.
    if (stored > 0) {
        engine::SoundHelper::SetMusicVolume(0);
        engine::SoundHelper::SetSoundVolume(0);
    } else {
        engine::SoundHelper::SetMusicVolume(musicVolume);
        engine::SoundHelper::SetSoundVolume(1);
    }
    // Comes after the volumes are set, so a muted start does not let the music be heard first.
    if (music) engine::SoundHelper::PlayMusic(music->Clip());
    if (muteBtn) muteBtn->onClick.AddListener(this, &GameAudioManager::ProcessMuteBtnClick);
    RefreshButton();
}

void GameAudioManager::ProcessMuteBtnClick() {
    const int old = ReadMuted();
    const bool wasMuted = old > 0;
    engine::PlayerPrefs::SetInt(kMutedKey, wasMuted ? -1 : 1);
    engine::PlayerPrefs::Save();
    engine::SoundHelper::SetMusicVolume(wasMuted ? musicVolume : 0);
    engine::SoundHelper::SetSoundVolume(wasMuted ? 1 : 0);
    RefreshButton();
}

void GameAudioManager::PlayOneShot(const engine::AssetRef<engine::AudioClip>& clip, float volumeScale) {
    if (sfxSource) sfxSource->PlayOneShot(clip.asset, volumeScale);
}

// The caller passes its own `last`, so picks and drops do not hold each other back. After a blip
// at 10.00, a request at 10.10 is dropped and leaves `last` alone; one at 10.20 plays.
void GameAudioManager::PlayThrottled(const engine::AssetRef<engine::AudioClip>& clip, float& last) {
    const float now = engine::Time::unscaledTime();
    if (now - last < kBlipGap) return;
    last = now;
    PlayOneShot(clip, 1.0f);
}

void GameAudioManager::RefreshButton() {
    const bool isMuted = ReadMuted() > 0;
    if (muted) muted->SetActive(isMuted);
    if (unmuted) unmuted->SetActive(!isMuted);
}
