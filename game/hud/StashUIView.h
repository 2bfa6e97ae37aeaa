#pragma once
// StashUIView: a counter panel that shows a bag's counts, one counter per item type with
// the type's icon ("Icons/" + type), made on demand and kept for reuse. By default it hides
// itself while no counter shows. A count that grows pops its counter with a "+n".
#include <string>
#include <vector>

#include "game/bag/IBagView.h"
#include "game/hud/ResCounterUI.h"

namespace UI {

class StashUIView : public ResCounterUI, public Bag::IBagView {
public:
    bool hideWhenEmpty = true;  // editor-set

    void Fields(engine::FieldVisitor& v) override {
        ResCounterUI::Fields(v);
        v("hideWhenEmpty", hideWhenEmpty);
    }

    void Start() override;

    void SetValue(const std::string& itemCat, int value) override;
    // Zeroes and hides every counter, and hides the panel when it hides while empty.
    void Clear() override;

private:
    bool AnyCounterShown() const;
    // Feedback for a count that grew: the counter pops with "+gained".
    static void Landed(CounterUIElement& counter, int gained);

    struct Entry {
        std::string type;
        engine::Ref<CounterUIElement> counter;
        int shown = 0;  // the count it shows
    };
    // One counter per type ever reported, in creation order.
    std::vector<Entry> counters;
};

}  // namespace UI
