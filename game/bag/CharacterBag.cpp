#include "game/bag/CharacterBag.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/audio/GameAudioManager.h"

namespace Bag {

namespace {
// Depth first over `t` and its active descendants.
engine::Transform* FindActive(engine::Transform& t, const std::string& name) {
    if (!t.gameObject().activeInHierarchy()) return nullptr;
    if (t.gameObject().name() == name) return &t;
    for (size_t i = 0; i < t.childCount(); ++i)
        if (auto* found = FindActive(*t.GetChild(i), name)) return found;
    return nullptr;
}
}  // namespace

void CharacterBag::Awake() {
    ABag::Awake();
    // 2147483647 once wrapped the capacity to nothing: no stored value may do that.
    extraSlots = engine::PlayerPrefs::GetIntInRange(kExtraSlotsKey, 0, 0, kMaxExtraSlots);
    maxCapacity += extraSlots;

    engine::Transform* rig = transform().parent();
    engine::Transform* bone = rig ? FindActive(*rig, boneName) : nullptr;
    if (!bone) {
        // Without the bone the bag still holds items, but shows no counts and plays no sounds.
        engine::Log::Error("CharacterBag on " + gameObject().Path() + ": no active bone named \"" + boneName +
                           "\" under its parent");
        return;
    }
    if (itemsRoot) itemsRoot->SetParent(bone, true);
    SetView(engine::Ref<IBagView>(view));
    CountChanged.Subscribe(this, &CharacterBag::OnCountChanged);
    Cleared.Subscribe(this, &CharacterBag::OnCleared);
}

void CharacterBag::Upgrade(int es) {
    if (es > kMaxExtraSlots - extraSlots) es = kMaxExtraSlots - extraSlots;
    extraSlots += es;
    maxCapacity += es;
}

void CharacterBag::OnCountChanged() {
    if (auto* audio = GameAudioManager::Instance()) {
        if (lastCount < itemsCount) audio->PlayPickUpSound();
        else audio->PlayDropSound();
    }
    lastCount = itemsCount;
}

// Emptying the bag is not a spend: it plays nothing, and the next pick-up counts as one.
void CharacterBag::OnCleared() { lastCount = itemsCount; }

}  // namespace Bag
