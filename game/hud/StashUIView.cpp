#include "game/hud/StashUIView.h"

#include "engine/ui/Resources.h"
#include "engine/core/GameObject.h"

namespace UI {

void StashUIView::Start() {
    // Counts that arrived before the panel's first frame (a panel that starts inactive is
    // first enabled by SetValue itself) keep it shown.
    gameObject().SetActive(!hideWhenEmpty || AnyCounterShown());
}

void StashUIView::SetValue(const std::string& itemCat, int value) {
    gameObject().SetActive(true);
    // A counter widget destroyed by someone else is made anew, at the end.
    std::erase_if(counters, [&](const auto& entry) { return entry.first == itemCat && !entry.second; });
    for (auto& [name, counter] : counters) {
        if (name != itemCat) continue;
        if (value != 0) {
            counter->gameObject().SetActive(true);
            counter->SetCounter(value);
        } else {
            counter->gameObject().SetActive(false);
            if (!AnyCounterShown()) gameObject().SetActive(!hideWhenEmpty);
        }
        return;
    }
    if (value == 0) return;
    CounterUIElement* counter = CreateCounter();
    if (!counter) return;
    counter->SetCounter(value);
    counter->SetIcon(engine::Resources::LoadSprite("Icons/" + itemCat));
    counters.emplace_back(itemCat, counter);
}

void StashUIView::Clear() {
    for (auto& [name, counter] : counters) {
        if (!counter) continue;
        counter->SetCounter(0);
        counter->gameObject().SetActive(false);
    }
    // An emptied bag shows no counter, so a panel that hides when empty goes too; left
    // shown it would be a bare bar over the world until the next pick-up.
    if (hideWhenEmpty) gameObject().SetActive(false);
}

bool StashUIView::AnyCounterShown() const {
    for (auto& [name, counter] : counters)
        if (counter && counter->gameObject().activeSelf()) return true;
    return false;
}

}  // namespace UI
