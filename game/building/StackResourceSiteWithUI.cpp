/*
 * Joins a site to a pile in both directions: deliveries reach the pile through
 * FinalizeResourceAdding, and its removals come back through UpdateUI, which overwrites the count
 * the base has raised. Start makes the connection.
 */
#include "game/building/StackResourceSiteWithUI.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "game/bag/ItemsPositioner3D.h"

namespace Building {

void StackResourceSiteWithUI::Start() {
    if (!stack) {
        engine::Log::Error("StackResourceSiteWithUI on " + gameObject().Path() +
                           ": no pile (stack); delivered items are destroyed");
        return;
    }
    stack->SetPositioner(std::make_shared<Bag::ItemsPositioner3D>(stackPadding, stackConstraint));
    stack->OnItemRemoved.Subscribe(this, &StackResourceSiteWithUI::UpdateUI);
}

void StackResourceSiteWithUI::UpdateUI(int count) {
    // A site at 5/5 whose pile loses one item gets count 4 and shows 4/5.
    current = count;
    ShowCount();
}

void StackResourceSiteWithUI::FinalizeResourceAdding(Bag::CollectibleItem& item) {
    if (stack) stack->AddItem(item, false);
    else ResourceSiteWithUI::FinalizeResourceAdding(item);
}

}  // namespace Building
