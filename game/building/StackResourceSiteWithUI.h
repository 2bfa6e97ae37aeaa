#pragma once
// StackResourceSiteWithUI: a site that lays delivered items on a pile, typically the input
// pile of a loadable facility. Its count follows the pile: every removal (by the character
// or by the facility) sets current to what is left, so the zone delivers again.
#include <glm/glm.hpp>

#include "game/bag/CollectibleItemStack.h"
#include "game/building/ResourceSiteWithUI.h"

namespace Building {

class StackResourceSiteWithUI : public ResourceSiteWithUI {
public:
    // Editor-set.
    engine::Ref<Bag::CollectibleItemStack> stack;  // receives the delivered items
    glm::vec3 stackPadding{0};     // the pile's grid spacing
    glm::vec3 stackConstraint{0};  // the pile's grid sizes

    void Fields(engine::FieldVisitor& v) override {
        ResourceSiteWithUI::Fields(v);
        v("stack", stack);
        v("stackPadding", stackPadding);
        v("stackConstraint", stackConstraint);
    }

    // Gives the pile its grid and follows its removals.
    void Start() override;

    // current = the pile's new count, shown on the widget; no event.
    void UpdateUI(int count);

protected:
    // On the pile, without animation. A character standing on the pile takes it straight
    // into its bag, and current counts it until the pile next reports a removal.
    void FinalizeResourceAdding(Bag::CollectibleItem& item) override;
};

}  // namespace Building
