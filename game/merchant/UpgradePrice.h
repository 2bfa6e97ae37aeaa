#pragma once
// UpgradePrice: one row of an upgrade's price, so many items of one resource. Stored with
// the scene as a plain record.
#include <string>

#include "engine/core/Fields.h"

namespace Merchant {

struct UpgradePrice {
    std::string ResName;  // compared with the itemName of delivered items
    int Amount = 0;       // [Limits: >= 0] items to deliver

    void Fields(engine::FieldVisitor& v) {
        v("ResName", ResName);
        v("Amount", Amount);
    }
};

}  // namespace Merchant
