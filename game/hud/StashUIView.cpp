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
    std::erase_if(counters, [&](const Entry& entry) { return entry.type == itemCat && !entry.counter; });
    for (Entry& entry : counters) {
        if (entry.type != itemCat) continue;
        CounterUIElement& counter = *entry.counter;
        const int before = entry.shown;
        entry.shown = value;
        if (value != 0) {
            counter.gameObject().SetActive(true);
            counter.SetCounter(value);
            if (value > before) Landed(counter, value - before);
        } else {
            counter.gameObject().SetActive(false);
            if (!AnyCounterShown()) gameObject().SetActive(!hideWhenEmpty);
        }
        return;
    }
    if (value == 0) return;
    CounterUIElement* counter = CreateCounter();
    if (!counter) return;
    counter->SetCounter(value);
    counter->SetIcon(engine::Resources::LoadSprite("Icons/" + itemCat));
    counters.push_back({itemCat, counter, value});
    if (value > 0) Landed(*counter, value);
}

void StashUIView::Landed(CounterUIElement& counter, int gained) {
    counter.Pop();
    counter.ShowGain(gained);
}

void StashUIView::Clear() {
    for (Entry& entry : counters) {
        if (!entry.counter) continue;
        entry.counter->SetCounter(0);
        entry.counter->gameObject().SetActive(false);
        entry.shown = 0;
    }
    // An emptied bag shows no counter, so a panel that hides when empty goes too; left
    // shown it would be a bare bar over the world until the next pick-up.
    if (hideWhenEmpty) gameObject().SetActive(false);
}

bool StashUIView::AnyCounterShown() const {
    for (const Entry& entry : counters)
        if (entry.counter && entry.counter->gameObject().activeSelf()) return true;
    return false;
}

}  // namespace UI
