#pragma once
// GameAudioManager: the game's one point for sound. It starts the background music, plays
// the five game sounds on request and owns the mute button. The mute state lives only in
// the preference store under "muted" (above 0: muted); it is read again at every click
// and refresh, and muting sets the global volumes to 0 while the music keeps playing.
#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

class GameAudioManager : public engine::Behaviour {
public:
    static constexpr const char* kMutedKey = "muted";

    // The live manager: the last one created wins. Null before any exists (or once it is
    // destroyed); callers that may run that early check.
    static GameAudioManager* Instance() { return instance.Get(); }

    // Editor-set.
    engine::Ref<engine::AudioSource> music;      // plays the background music
    engine::Ref<engine::AudioSource> sfxSource;  // plays every sound effect
    engine::AssetRef<engine::AudioClip> pick;
    engine::AssetRef<engine::AudioClip> drop;
    engine::AssetRef<engine::AudioClip> build;
    engine::AssetRef<engine::AudioClip> win;
    engine::AssetRef<engine::AudioClip> upgrade;
    engine::Ref<engine::Button> muteBtn;
    engine::Ref<engine::GameObject> muted;    // shown while sound is muted
    engine::Ref<engine::GameObject> unmuted;  // shown while sound is on
    float musicVolume = 0.18f;                // [Limits: 0..1] the music's level while sound is on

    void Fields(engine::FieldVisitor& v) override {
        v("music", music);
        v("sfxSource", sfxSource);
        v("pick", pick);
        v("drop", drop);
        v("build", build);
        v("win", win);
        v("upgrade", upgrade);
        v("muteBtn", muteBtn);
        v("muted", muted);
        v("unmuted", unmuted);
        v("musicVolume", musicVolume);
    }

    void Awake() override;

    // Items come and go ten a second: a blip that would start while its last one still
    // sounds is left out, so a stream of items patters instead of rattling.
    void PlayPickUpSound() { PlayThrottled(pick, lastPick); }
    void PlayDropSound() { PlayThrottled(drop, lastDrop); }
    void PlayBuildSound() { PlayOneShot(build, 1.0f); }
    void PlayUpgradeSound() { PlayOneShot(upgrade, 1.0f); }
    // Quieter than the others: the win clip is loud.
    void PlayWinSound() { PlayOneShot(win, 0.4f); }
    // A requirement met: the upgrade's chime, softer, so a purchase still sounds bigger.
    void PlayTickSound() { PlayOneShot(upgrade, 0.5f); }

    // Toggles mute: stores 1 (muted) or -1 (on), saves, and applies the volumes.
    void ProcessMuteBtnClick();

    // [Units: seconds of unscaled time] The least gap between two pick or two drop blips:
    // about their length, so the ear hears each one, also at the ten-times test speed.
    static constexpr float kBlipGap = 0.15f;

private:
    void PlayOneShot(const engine::AssetRef<engine::AudioClip>& clip, float volumeScale);
    void PlayThrottled(const engine::AssetRef<engine::AudioClip>& clip, float& last);
    void RefreshButton();

    float lastPick = -1e9f;  // unscaled time of the last blip played
    float lastDrop = -1e9f;

    inline static engine::Ref<GameAudioManager> instance;
};
