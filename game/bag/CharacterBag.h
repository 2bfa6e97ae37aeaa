#pragma once
// CharacterBag: the load on the player character's back. Its capacity is the scene's
// maxCapacity plus the extra slots stored under "extraSlots" (bought upgrades persist
// between launches); its items ride on the rig's bone named boneName; a pick-up plays
// the pick-up sound and a spend the drop sound.
#include <string>

#include "game/bag/ABag.h"
#include "game/hud/CharacterBagUIView.h"

namespace Bag {

class CharacterBag : public ABag {
public:
    static constexpr const char* kExtraSlotsKey = "extraSlots";
    // [Limits: 0 <= extraSlots <= kMaxExtraSlots] A stored value beyond it is repaired;
    // upgrades stop there. A million slots take some 140,000 levels of upgrades, and keep
    // the capacity far from where the count would wrap.
    static constexpr int kMaxExtraSlots = 1000000;

    // Editor-set.
    std::string boneName = "Spine1";
    engine::Ref<UI::CharacterBagUIView> view;

    // Capacity on top of the scene's maxCapacity; the region finish stores it.
    int extraSlots = 0;

    void Fields(engine::FieldVisitor& v) override {
        ABag::Fields(v);
        v("boneName", boneName);
        v("view", view);
    }

    void Awake() override;

    // Adds `es` slots now, up to kMaxExtraSlots; they are stored with extraSlots at the
    // next region finish.
    void Upgrade(int es);

private:
    void OnCountChanged();
    void OnCleared();

    int lastCount = 0;  // the count seen by the last CountChanged
};

}  // namespace Bag
