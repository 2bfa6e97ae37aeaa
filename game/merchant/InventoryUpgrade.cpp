/*
 * Adds the bag slots to the character that injection stored beforehand, then hands over to the
 * base upgrade, so injection has to come before the purchase.
 */
#include "game/merchant/InventoryUpgrade.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

namespace Merchant {

void InventoryUpgrade::Inject(PlayerDude* character) { playerDude = engine::Ref<PlayerDude>(character); }

void InventoryUpgrade::Apply() {
    if (playerDude && playerDude->bag) {
        playerDude->Bag().Upgrade(extraCapacity);
    } else {
        engine::Log::Error("InventoryUpgrade on " + gameObject().Path() + ": no player character bag to add " +
                           std::to_string(extraCapacity) +
                           " slots to; put an AutoInjectTarget ahead of it so it gets the character");
    }
    // Runs after either branch, so a missing bag still leaves the upgrade finished.
    Upgrade::Apply();
}

}  // namespace Merchant
