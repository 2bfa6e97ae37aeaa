/*
 * Builds one snapshot of the game from scratch on every call to Take. Gather first sorts the live
 * components in scope into Found, and the views are then filled from those lists. The order
 * matters: input piles are collected before the piles are judged takeable, zone views come before
 * factory views, which read input types from them, and factory views come before pile views, which
 * read product and activity from them. Only the caller's ProducerWatch carries anything from one
 * survey to the next.
 */
#include "game/bot/LevelSurvey.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "game/bag/StashOutlet.h"
#include "game/battle/Battlefield.h"
#include "game/building/StackResourceSiteWithUI.h"
#include "game/factory/LoadableItemsFactory.h"

namespace game {

namespace {
// A facility seen in a cycle this recently still counts as working.
constexpr double kProducerMemorySeconds = 1.5;

// Covers the component's own switch only; the tree walks test whether its object is active.
bool Live(const engine::Behaviour& b) { return b.enabled() && !b.IsDestroying(); }

// Raw pointers, used within a single Take; the views that outlast it hold Refs instead.
struct Found {
    std::vector<Bag::CollectibleItemStack*> piles;
    std::vector<Building::CommitZone*> zones;
    std::vector<Factory::BaseItemsFactory*> factories;
    std::vector<Bag::StashIntake*> intakes;
    std::vector<Bag::StashOutlet*> outlets;
    std::vector<Brawl::Battlefield*> battlefields;
};

// Depth-first over the active objects under `o`, leaving out the grounds of every region
// but `keep` (none are left out when `keep` is null).
void Gather(const engine::GameObject& o, const Core::Region* keep, Found& out) {
    // Stopping here drops the whole subtree, so nothing under an inactive or dying object is
    // listed.
    if (!o.activeInHierarchy() || o.IsDestroying()) return;
    // Tested before the components are read, so another region's own components are skipped along
    // with its children.
    if (keep)
        if (auto* region = o.GetComponent<Core::Region>(); region && region != keep) return;
    for (auto& c : o.components()) {
        auto* b = dynamic_cast<engine::Behaviour*>(c.get());
        if (!b || !Live(*b)) continue;
        // The casts form one chain, so a component lands in at most one list; a loadable facility
        // arrives through its base type.
        if (auto* pile = dynamic_cast<Bag::CollectibleItemStack*>(b))
            out.piles.push_back(pile);
        else if (auto* zone = dynamic_cast<Building::CommitZone*>(b))
            out.zones.push_back(zone);
        else if (auto* factory = dynamic_cast<Factory::BaseItemsFactory*>(b))
            out.factories.push_back(factory);
        else if (auto* intake = dynamic_cast<Bag::StashIntake*>(b))
            out.intakes.push_back(intake);
        else if (auto* outlet = dynamic_cast<Bag::StashOutlet*>(b))
            out.outlets.push_back(outlet);
        else if (auto* field = dynamic_cast<Brawl::Battlefield*>(b))
            out.battlefields.push_back(field);
    }
    for (auto& child : o.children()) Gather(*child, keep, out);
}

// The first enabled T on an active object, in hierarchy order over the loaded scenes.
template <class T>
T* FirstLive(const engine::GameObject& o) {
    // An object's own components are tried before its children, which makes a parent win over
    // anything below it.
    if (!o.activeInHierarchy() || o.IsDestroying()) return nullptr;
    for (auto& c : o.components())
        if (auto* t = dynamic_cast<T*>(c.get()); t && Live(*t)) return t;
    for (auto& child : o.children())
        if (T* t = FirstLive<T>(*child)) return t;
    return nullptr;
}
template <class T>
T* FirstLive(engine::World& world) {
    for (auto& scene : world.scenes())
        for (auto& root : scene->roots())
            if (T* t = FirstLive<T>(*root)) return t;
    return nullptr;
}

// Looks at the object itself, not its children. Null also covers a trigger that is switched off,
// which callers treat as having no place to stand.
engine::Collider* TriggerOf(const engine::GameObject& o) {
    for (auto& c : o.components())
        if (auto* col = dynamic_cast<engine::Collider*>(c.get()); col && col->isTrigger && Live(*col)) return col;
    return nullptr;
}

// Drops the height: world z becomes the rectangle's y, so a box from (1, 0, 2) to (3, 5, 6) gives
// {1, 2} to {3, 6}.
FloorRect FloorOf(const engine::Aabb& box) { return {{box.min.x, box.min.z}, {box.max.x, box.max.z}}; }

// Read from the prefab, so the product is known before the first item is made; empty without a
// prefab or without an item on its root.
std::string ProductOf(const Factory::BaseItemsFactory& factory) {
    if (!factory.itemToEmitPrefab) return {};
    auto* item = factory.itemToEmitPrefab->root().GetComponent<Bag::CollectibleItem>();
    return item ? item->itemName : std::string();
}

// The type of the item nearest the top: piles are filled at the end of their child list.
std::string TopTypeOf(const Bag::CollectibleItemStack& pile) {
    const engine::Transform& t = pile.transform();
    // The index is tested before it is decremented, so three children are visited as 2, 1, 0 and
    // an unsigned index never wraps on an empty pile.
    for (size_t i = t.childCount(); i-- > 0;)
        if (auto* item = t.GetChild(i)->gameObject().GetComponent<Bag::CollectibleItem>()) return item->itemName;
    return {};
}

// Counts direct children that carry an item, whether or not the pile's own Count() includes them;
// Take uses the difference.
int ItemsUnder(const Bag::CollectibleItemStack& pile) {
    const engine::Transform& t = pile.transform();
    int n = 0;
    for (size_t i = 0; i < t.childCount(); ++i)
        if (t.GetChild(i)->gameObject().GetComponent<Bag::CollectibleItem>()) ++n;
    return n;
}

// Completing an arena's zone starts its battle: the zone a battlefield names, or one
// inside an arena.
bool IsArenaZone(const Building::CommitZone& zone, const std::vector<Brawl::Battlefield*>& battlefields) {
    // A battlefield can name a zone that lies outside its own object, so the parent search below
    // would not be enough.
    const bool named =
        std::any_of(battlefields.begin(), battlefields.end(), [&](auto* f) { return f->zone.Get() == &zone; });
    return named || zone.gameObject().GetComponentInParent<Brawl::Battlefield>(true) != nullptr;
}
}  // namespace

// A running cycle refreshes the time; otherwise the answer comes from memory. Last seen at 10.0, a
// facility still works at 11.5 and no longer at 11.6. One never seen in a cycle is idle.
bool LevelSurvey::ProducerWatch::Working(const Factory::BaseItemsFactory& factory, double now) {
    // Must come before the search, since erasing would invalidate the iterator it returns.
    std::erase_if(lastSeen, [](auto& entry) { return !entry.first; });
    auto it = std::find_if(lastSeen.begin(), lastSeen.end(), [&](auto& entry) { return entry.first == &factory; });
    if (factory.Counter() > 0) {
        if (it == lastSeen.end())
            lastSeen.emplace_back(&factory, now);
        else
            it->second = now;
        return true;
    }
    return it != lastSeen.end() && now - it->second <= kProducerMemorySeconds;
}

LevelSurvey LevelSurvey::Take(engine::World& world, ProducerWatch& watch, double now) {
    LevelSurvey s;
    s.character = FirstLive<PlayerDude>(world);
    s.level = FirstLive<Core::Level>(world);

    Found found;
    if (s.level) {
        s.region = s.level->CurrentRegion();
        // Between regions Found stays empty, so the lists do too, while character and level are
        // still filled in.
        s.inPlay = static_cast<bool>(s.region);
        if (s.inPlay) {
            Gather(s.level->gameObject(), s.region.Get(), found);
            // A region placed outside the level's tree is missed by the first walk; the test keeps
            // one inside it from being listed twice.
            if (!s.region->transform().IsChildOf(&s.level->transform()))
                Gather(s.region->gameObject(), s.region.Get(), found);
        }
    } else {
        // May stay null although inPlay is true. The null passed to Gather below keeps every
        // region's grounds.
        s.region = FirstLive<Core::Region>(world);
        s.inPlay = true;
        for (auto& scene : world.scenes())
            for (auto& root : scene->roots()) Gather(*root, nullptr, found);
    }

    // Piles that facilities pay from or that sites lay deliveries on, and which facility
    // each delivery site feeds.
    std::vector<const Bag::CollectibleItemStack*> inputPiles;
    struct Feeding {
        const Bag::CollectibleItemStack* pile;
        Factory::BaseItemsFactory* factory;
        int cost;
    };
    std::vector<Feeding> feeding;
    for (auto* factory : found.factories) {
        auto* loadable = dynamic_cast<Factory::LoadableItemsFactory*>(factory);
        if (!loadable) continue;
        for (size_t i = 0; i < loadable->stacks.size(); ++i) {
            auto* pile = loadable->stacks[i].Get();
            if (!pile) continue;
            // Recorded before the cost is looked at: with two stacks and costs {3}, both piles
            // count as inputs, but only the first becomes a Feeding entry.
            inputPiles.push_back(pile);
            const int cost = i < loadable->costs.size() ? loadable->costs[i] : 0;
            if (cost > 0) feeding.push_back({pile, factory, cost});
        }
    }

    for (auto* zone : found.zones) {
        // Tested only after the spots are read, because a zone without a trigger must still
        // register its sites' piles as inputs.
        auto* trigger = TriggerOf(zone->gameObject());
        const bool arena = IsArenaZone(*zone, found.battlefields);
        ZoneView view;
        view.zone = zone;
        view.label = ShortLabel(zone->gameObject());
        view.arena = arena;
        for (auto& [name, spotRef] : zone->Map()) {
            Building::AResourcesSpot* spot = spotRef.Get();
            if (!spot || spot->IsDestroying()) continue;
            NeedView need;
            need.type = name;
            // A total of 10 with 4 delivered leaves 6. Zero or less means the need is met, and it
            // is not listed.
            need.open = spot->total - spot->current;
            need.kind = arena ? NeedView::Kind::Arena : NeedView::Kind::Build;
            if (auto* site = dynamic_cast<Building::StackResourceSiteWithUI*>(spot); site && site->stack) {
                // Done even for a met need, so a filled site's pile is not offered for taking.
                inputPiles.push_back(site->stack.Get());
                // If several facilities pay from this pile, the first in hierarchy order is used.
                // Feed then replaces the kind set above, even in an arena.
                auto fed =
                    std::find_if(feeding.begin(), feeding.end(), [&](auto& f) { return f.pile == site->stack.Get(); });
                if (fed != feeding.end()) {
                    need.kind = NeedView::Kind::Feed;
                    need.product = ProductOf(*fed->factory);
                    need.cost = fed->cost;
                    need.facility = fed->factory;
                }
            }
            if (need.open > 0) view.needs.push_back(std::move(need));
        }
        // A zone without a trigger cannot be entered; its needs are nobody's to meet.
        if (!trigger) continue;
        const engine::Aabb box = trigger->bounds();
        view.centre = (box.min + box.max) * 0.5f;
        view.area = FloorOf(box);
        s.zones.push_back(std::move(view));
    }

    for (auto* factory : found.factories) {
        FactoryView view;
        view.factory = factory;
        view.product = ProductOf(*factory);
        // This call also updates the watch, so skipping surveys leaves gaps in its memory. Between
        // two cycles producing can be true while cycleRunning is false.
        view.producing = watch.Working(*factory, now);
        view.cycleRunning = factory->Counter() > 0;
        if (auto* loadable = dynamic_cast<Factory::LoadableItemsFactory*>(factory)) {
            for (size_t i = 0; i < loadable->stacks.size(); ++i) {
                const int cost = i < loadable->costs.size() ? loadable->costs[i] : 0;
                auto* pile = loadable->stacks[i].Get();
                // Unpaid or missing inputs are skipped, so positions in view.inputs need not match
                // those in stacks.
                if (cost <= 0 || !pile) continue;
                FactoryView::Input input;
                input.cost = cost;
                input.stocked = pile->Count();
                // A first guess, empty for an empty pile; a matching delivery site overrides it
                // below.
                input.type = TopTypeOf(*pile);
                // What its delivery site takes says it best, even while the pile is empty.
                for (auto& zone : s.zones)
                    for (auto& [name, spot] : zone.zone->Map())
                        if (auto* site = dynamic_cast<Building::StackResourceSiteWithUI*>(spot.Get());
                            site && site->stack == pile)
                            input.type = name;
                view.inputs.push_back(std::move(input));
            }
        }
        s.factories.push_back(std::move(view));
    }

    for (auto* pile : found.piles) {
        PileView view;
        view.pile = pile;
        view.label = ShortLabel(pile->gameObject());
        view.count = pile->Count();
        // Seven items under a pile that counts five leave two arriving; the clamp keeps the number
        // from going negative when the count is the larger.
        view.arriving = std::max(0, ItemsUnder(*pile) - view.count);
        for (auto& factory : s.factories)
            if (factory.factory->stack == pile) {
                view.producing = factory.producing;
                if (view.type.empty()) view.type = factory.product;
            }
        // An actual item outranks the facility's product, which remains the answer while the pile
        // is empty.
        if (std::string top = TopTypeOf(*pile); !top.empty()) view.type = top;
        auto* trigger = TriggerOf(pile->gameObject());
        const bool input = std::find(inputPiles.begin(), inputPiles.end(), pile) != inputPiles.end();
        view.touchable = trigger != nullptr;
        // An empty pile of known type still qualifies, so count and arriving must be read as well.
        view.takeable = trigger && !input && !view.type.empty();
        // Unlike zones and stashes, a pile without a trigger stays listed, with centre and area
        // left at zero; check touchable before using them.
        if (trigger) {
            const engine::Aabb box = trigger->bounds();
            view.centre = (box.min + box.max) * 0.5f;
            view.area = FloorOf(box);
        }
        s.piles.push_back(std::move(view));
    }

    for (auto* intake : found.intakes) {
        auto* trigger = TriggerOf(intake->gameObject());
        if (!trigger) continue;  // switched off while its outlet works
        const engine::Aabb box = trigger->bounds();
        StashView view;
        view.intake = intake;
        view.label = ShortLabel(intake->gameObject());
        view.centre = (box.min + box.max) * 0.5f;
        view.area = FloorOf(box);
        view.full = intake->IsFull();
        // Added whether or not the stash is full.
        s.keepClear.push_back(view.area);
        s.stashes.push_back(std::move(view));
    }
    // Outlets get no view of their own, just an area to avoid.
    for (auto* outlet : found.outlets)
        if (auto* trigger = TriggerOf(outlet->gameObject())) s.keepClear.push_back(FloorOf(trigger->bounds()));
    return s;
}

// The result points into this survey's vector, so it must not be kept beyond the survey's life.
const PileView* LevelSurvey::Find(const Bag::CollectibleItemStack* pile) const {
    for (auto& p : piles)
        if (p.pile == pile) return &p;
    return nullptr;
}

const FactoryView* LevelSurvey::Find(const Factory::BaseItemsFactory* factory) const {
    for (auto& f : factories)
        if (f.factory == factory) return &f;
    return nullptr;
}

const StashView* LevelSurvey::Find(const Bag::StashIntake* intake) const {
    for (auto& st : stashes)
        if (st.intake == intake) return &st;
    return nullptr;
}

// With a cost of 3 and 2 stocked, an idle facility is starved; one without paid inputs never is.
bool FactoryView::Starved() const {
    return !cycleRunning &&
           std::any_of(inputs.begin(), inputs.end(), [](const Input& in) { return in.stocked < in.cost; });
}

const ZoneView* LevelSurvey::Find(const Building::CommitZone* zone) const {
    for (auto& z : zones)
        if (z.zone == zone) return &z;
    return nullptr;
}

// Uses the immediate parent only, so labels need not be unique and cannot serve as keys.
std::string ShortLabel(const engine::GameObject& object) {
    if (auto* parent = object.parent()) return parent->name() + "/" + object.name();
    return object.name();
}

}  // namespace game
