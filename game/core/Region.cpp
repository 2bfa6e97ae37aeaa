#include "game/core/Region.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "game/bag/CharacterBag.h"
#include "game/character/CameraController.h"
#include "game/intro/IntroScript.h"
#include "game/tutorial/TutorialManager.h"

namespace Core {

void Region::Inject(PlayerDude* dude) { playerDude = dude; }

void Region::Play() {
    if (!playerDude || !startCoords) {
        engine::Log::Error("Region " + gameObject().Path() + " cannot place the character: " +
                           (playerDude ? "it has no startCoords" : "no PlayerDude was injected (add an AutoInjectTarget)"));
        return;
    }
    engine::Transform& character = playerDude->transform();
    character.SetPosition(startCoords->position());
    character.SetRotation(startCoords->rotation());
    // Every region of a level is enabled at load, so its first-frame hand-back of the camera
    // has long run when a later region is played after a battle that took the camera away.
    FollowPlayer();
}

void Region::FollowPlayer() {
    if (auto* camera = engine::Camera::main())
        if (auto* follow = camera->GetComponent<CameraController>()) follow->SetEnabled(true);
}

void Region::Start() {
    // The camera may have been swung away by the last battle; each region hands it back.
    FollowPlayer();
    if (battlefield) battlefield->onBattleFinished.AddListener(this, &Region::OnBattleWon);
}

void Region::Update() {
    if (engine::Input::Current().GetKeyUp(engine::Key::E)) Finish();
}

void Region::OnBattleWon() {
    if (playerDude) playerDude->Cheer();
    Finish();
}

void Region::Finish() {
    // Bought bag slots survive a restart only once a region has been finished with them.
    const bool saveSlots = playerDude && playerDude->bag;
    if (saveSlots) engine::PlayerPrefs::SetInt(Bag::CharacterBag::kExtraSlotsKey, playerDude->Bag().extraSlots);
    OnComplete.Raise();
    // Saved after the listeners: the level saves its next region then, and one write to
    // disk carries both (this save finds nothing new and writes nothing).
    if (saveSlots) engine::PlayerPrefs::Save();
}

void Region::Close() {
    if (battlefield) {
        battlefield->onBattleFinished.RemoveListener(this, &Region::OnBattleWon);
        battlefield->Close();
    }
    // E during the intro: it ends now, before the next region places the character, so
    // its end cannot bring the character back here.
    for (IntroScript* intro : gameObject().GetComponentsInChildren<IntroScript>()) intro->AnimEnd();
    TutorialManager::ReleaseWithin(gameObject());
}

}  // namespace Core
