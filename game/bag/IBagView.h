#pragma once
// IBagView: how a bag reports its counts (an on-screen counter panel, or nothing).
#include <string>

namespace Bag {

class IBagView {
public:
    virtual ~IBagView() = default;
    // The bag now holds `value` items of type `itemCat`.
    virtual void SetValue(const std::string& itemCat, int value) = 0;
    // The bag is now empty.
    virtual void Clear() = 0;
};

}  // namespace Bag
