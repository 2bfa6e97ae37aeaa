#pragma once
// InventoryUpgrade: the bag upgrade. Buying it adds extraCapacity slots to the player
// character's bag (both its capacity and its extraSlots, which the region finish stores),
// then does what every upgrade does. The character comes by injection: an upgrade inside
// a level template needs an AutoInjectTarget on its object.
#include "engine/core/Ref.h"
#include "game/character/PlayerDude.h"
#include "game/merchant/Upgrade.h"

namespace Merchant {

class InventoryUpgrade : public Upgrade {
public:
    int extraCapacity = 0;  // editor-set: bag slots it adds

    void Fields(engine::FieldVisitor& v) override {
        Upgrade::Fields(v);
        v("extraCapacity", extraCapacity);
    }

    // Only stores the character: it may run on a worker thread (asynchronous injection).
    void Inject(PlayerDude* playerDude);
    // Without an injected character (or its bag) the bag part is reported and skipped; the
    // rest of the upgrade still applies.
    void Apply() override;

    const engine::Ref<PlayerDude>& InjectedPlayer() const { return playerDude; }

private:
    engine::Ref<PlayerDude> playerDude;
};

}  // namespace Merchant
