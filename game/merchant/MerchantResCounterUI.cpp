/*
 * Passes the upgrade's icon on to the panel's image, if one is assigned.
 */
#include "game/merchant/MerchantResCounterUI.h"

#include <utility>

namespace Merchant {

void MerchantResCounterUI::SetUpgradeIcon(std::shared_ptr<engine::Sprite> sprite) {
    if (icon) icon->SetSprite(std::move(sprite));
}

}  // namespace Merchant
