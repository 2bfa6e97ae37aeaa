#pragma once
// MerchantResCounterUI: the merchant's panel, a counter panel that also shows the icon of
// the upgrade on sale. The merchant hides its object when nothing is left to sell.
#include <memory>

#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "game/hud/ResCounterUI.h"

namespace Merchant {

class MerchantResCounterUI : public UI::ResCounterUI {
public:
    engine::Ref<engine::Image> icon;  // editor-set

    void Fields(engine::FieldVisitor& v) override {
        ResCounterUI::Fields(v);
        v("icon", icon);
    }

    // Null leaves the icon without a sprite.
    void SetUpgradeIcon(std::shared_ptr<engine::Sprite> sprite);
};

}  // namespace Merchant
