/*
 * Turns the live scene into plain lists of zones, factories, piles and stashes for the bot to
 * read. FrameSurvey::Of runs Take at most once per frame and time; Take refreshes an index of
 * components, scopes it to the level and region in play, then fills the views in passes. The index
 * is rebuilt only when the world's version, the level or the region changes, while enabled flags,
 * counts and bounds are read at each survey. Views are overwritten in place to reuse their
 * storage, so pointers and references into a survey last only until the next Take.
 */
#include "game/bot/LevelSurvey.h"

#include <algorithm>
#include <cstdint>
#include <typeinfo>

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

// The index holds components whether enabled or not, so each survey asks this again. It does not
// look at the object's active state, which FindAll and Gather have already tested.
bool Live(const engine::Behaviour& b) { return b.enabled() && !b.IsDestroying(); }

// What a component is to the survey, worked out once per class: a dynamic_cast chain per
// component and frame was most of the bot's cost.
enum Trait : uint16_t {
    kBehaviour = 1 << 0,
    kPile = 1 << 1,  // the scope kinds, the first that fits in this order
    kZone = 1 << 2,
    kFactory = 1 << 3,
    kIntake = 1 << 4,
    kOutlet = 1 << 5,
    kBattlefield = 1 << 6,
    kRegion = 1 << 7,
    kLevel = 1 << 8,
    kDude = 1 << 9,
    kCollider = 1 << 10,
    kSite = 1 << 11,
};

uint16_t Classify(const engine::Component& c);

// Runs the casts of Classify once per class and answers from the table after that. The table is
// static, so all indexes share it, and it takes no lock: surveys have to stay on one thread.
uint16_t TraitsOf(const engine::Component& c) {
    // Few classes: a small table by the address of the class's type_info, which is one per
    // class in a program (comparing type_infos themselves may compare their names).
    struct Slot {
        const std::type_info* type = nullptr;
        uint16_t traits = 0;
    };
    constexpr size_t kSlots = 1024;
    static Slot table[kSlots];
    const std::type_info& type = typeid(c);
    // The low four address bits carry little difference between aligned objects, so they are
    // shifted away. The mask stands in for a modulo and needs kSlots to be a power of two.
    size_t at = (reinterpret_cast<uintptr_t>(&type) >> 4) & (kSlots - 1);
    // Linear probing that wraps from slot 1023 to 0. Slots are never emptied, so the first free
    // one proves the class is not in the table yet.
    for (size_t probe = 0; probe < kSlots; ++probe, at = (at + 1) & (kSlots - 1)) {
        if (table[at].type == &type) return table[at].traits;
        if (!table[at].type) {
            table[at] = {&type, Classify(c)};
            return table[at].traits;
        }
    }
    return Classify(c);  // a full table: more classes than any scene holds
}

uint16_t Classify(const engine::Component& c) {
    const engine::Component* p = &c;
    uint16_t traits = 0;
    // The scope kinds exclude each other: a class that fits two keeps the first, which is why
    // Gather can use an else-if chain.
    if (auto* b = dynamic_cast<const engine::Behaviour*>(p)) {
        traits |= kBehaviour;
        if (dynamic_cast<const Bag::CollectibleItemStack*>(b)) traits |= kPile;
        else if (dynamic_cast<const Building::CommitZone*>(b)) traits |= kZone;
        else if (dynamic_cast<const Factory::BaseItemsFactory*>(b)) traits |= kFactory;
        else if (dynamic_cast<const Bag::StashIntake*>(b)) traits |= kIntake;
        else if (dynamic_cast<const Bag::StashOutlet*>(b)) traits |= kOutlet;
        else if (dynamic_cast<const Brawl::Battlefield*>(b)) traits |= kBattlefield;
    }
    // These are tested apart from the chain above, so a component can have them beside a scope
    // kind. Region, level and dude count in FindAll only together with kBehaviour.
    if (dynamic_cast<const Core::Region*>(p)) traits |= kRegion;
    if (dynamic_cast<const Core::Level*>(p)) traits |= kLevel;
    if (dynamic_cast<const PlayerDude*>(p)) traits |= kDude;
    if (dynamic_cast<const engine::Collider*>(p)) traits |= kCollider;
    if (dynamic_cast<const Building::StackResourceSiteWithUI*>(p)) traits |= kSite;
    return traits;
}

Building::StackResourceSiteWithUI* SiteOf(Building::AResourcesSpot* spot) {
    return spot && (TraitsOf(*spot) & kSite) ? static_cast<Building::StackResourceSiteWithUI*>(spot) : nullptr;
}

// The first enabled one on an active object, in hierarchy order.
template <class T>
T* FirstLive(const std::vector<T*>& candidates) {
    for (T* t : candidates)
        if (Live(*t)) return t;
    return nullptr;
}

engine::Collider* TriggerOf(const std::vector<engine::Collider*>& colliders) {
    for (auto* col : colliders)
        if (col->isTrigger && Live(*col)) return col;
    return nullptr;
}

FloorRect FloorOf(const engine::Aabb& box) { return {{box.min.x, box.min.z}, {box.max.x, box.max.z}}; }

const std::string& ProductOf(const Factory::BaseItemsFactory& factory) {
    static const std::string none;
    if (!factory.itemToEmitPrefab) return none;
    auto* item = factory.itemToEmitPrefab->root().GetComponent<Bag::CollectibleItem>();
    return item ? item->itemName : none;
}

// The type of the item nearest the top: piles are filled at the end of their child list.
const std::string& TopTypeOf(const Bag::CollectibleItemStack& pile) {
    static const std::string none;
    const engine::Transform& t = pile.transform();
    // Counts down on an unsigned index: with 3 children it visits 2, 1, 0, and with none it stops
    // before the first step. Children without a CollectibleItem are passed over.
    for (size_t i = t.childCount(); i-- > 0;)
        if (auto* item = t.GetChild(i)->gameObject().GetComponent<Bag::CollectibleItem>()) return item->itemName;
    return none;
}

int ItemsUnder(const Bag::CollectibleItemStack& pile) {
    const engine::Transform& t = pile.transform();
    int n = 0;
    for (size_t i = 0; i < t.childCount(); ++i)
        if (t.GetChild(i)->gameObject().GetComponent<Bag::CollectibleItem>()) ++n;
    return n;
}

// ShortLabel, kept up to date without building the string anew when it still reads right.
void KeepLabel(const engine::GameObject& object, std::string& label) {
    const engine::GameObject* parent = object.parent();
    const std::string& name = object.name();
    if (!parent) {
        if (label != name) label = name;
        return;
    }
    const std::string& above = parent->name();
    // The length is compared first, so the later positions are inside the label. For "Yard" and
    // "Wood" it must be 4 + 1 + 4 = 9, with the slash at index 4.
    if (label.size() == above.size() + 1 + name.size() && label.compare(0, above.size(), above) == 0 &&
        label[above.size()] == '/' && label.compare(above.size() + 1, name.size(), name) == 0)
        return;
    label.assign(above).append("/").append(name);
}

// Grows `list` to hold one more element when needed and hands out the next one.
template <class T>
T& Next(std::vector<T>& list, size_t& used) {
    // A reused element still holds what an earlier use put there, so callers must set each field.
    // The reference lasts until the list next grows.
    if (used == list.size()) list.emplace_back();
    return list[used++];
}
}  // namespace

// What the index keeps between surveys. The pointers are raw and stay usable only while the
// world's version does, so Refresh has to run before anything here is read.
struct LevelSurvey::Index::Lists {
    struct Entry {
        engine::GameObject* object = nullptr;
        std::vector<engine::Collider*> colliders;  // the object's, in order
        std::string label;
    };
    struct Pile : Entry {
        Bag::CollectibleItemStack* pile = nullptr;
    };
    struct Zone : Entry {
        Building::CommitZone* zone = nullptr;
        bool insideArena = false;  // a battlefield on it or above it
    };
    struct Intake : Entry {
        Bag::StashIntake* intake = nullptr;
    };
    struct Outlet : Entry {
        Bag::StashOutlet* outlet = nullptr;
    };
    // Items under a pile: they change only with the tree.
    struct Stock {
        const Bag::CollectibleItemStack* pile = nullptr;
        // Points at the item's own name or at a static empty string, so it outlives a growing memo
        // but not the item.
        const std::string* topType = nullptr;
        int under = 0;
    };

    bool built = false;
    uint64_t version = 0;
    // Over the whole world, on active objects, in hierarchy order.
    std::vector<PlayerDude*> dudes;
    std::vector<Core::Level*> levels;
    std::vector<Core::Region*> regions;

    // In scope: under the level and the region being played (or everywhere, with no level).
    bool scoped = false;
    const Core::Level* scopeLevel = nullptr;
    const Core::Region* scopeRegion = nullptr;
    std::vector<Pile> piles;
    std::vector<Zone> zones;
    std::vector<Factory::BaseItemsFactory*> factories;
    std::vector<Intake> intakes;
    std::vector<Outlet> outlets;
    std::vector<Brawl::Battlefield*> battlefields;
    // How many leading elements are in use. The lists are not shrunk, so that the spare ones keep
    // their label and collider storage; loops must stop at these counts, not at size().
    size_t pileCount = 0, zoneCount = 0, intakeCount = 0, outletCount = 0;
    std::vector<Stock> stocks;  // memo for this version

    // Scratch of one survey.
    std::vector<const Bag::CollectibleItemStack*> inputPiles;
    struct Feeding {
        const Bag::CollectibleItemStack* pile;
        Factory::BaseItemsFactory* factory;
        int cost;
    };
    std::vector<Feeding> feeding;

    void FindAll(const engine::GameObject& o) {
        if (!o.activeInHierarchy() || o.IsDestroying()) return;
        for (auto& c : o.components()) {
            const uint16_t traits = TraitsOf(*c);
            if (!(traits & (kDude | kLevel | kRegion)) || !(traits & kBehaviour)) continue;
            if (traits & kDude) dudes.push_back(dynamic_cast<PlayerDude*>(c.get()));
            if (traits & kLevel) levels.push_back(dynamic_cast<Core::Level*>(c.get()));
            if (traits & kRegion) regions.push_back(dynamic_cast<Core::Region*>(c.get()));
        }
        for (auto& child : o.children()) FindAll(*child);
    }

    template <class E>
    static void Fill(E& entry, engine::GameObject& object) {
        entry.object = &object;
        entry.colliders.clear();
        for (auto& c : object.components())
            if (TraitsOf(*c) & kCollider) entry.colliders.push_back(static_cast<engine::Collider*>(c.get()));
        KeepLabel(object, entry.label);
    }

    // Depth-first over the active objects under `o`, leaving out the grounds of every
    // region but `keep` (none are left out when `keep` is null).
    void Gather(engine::GameObject& o, const Core::Region* keep) {
        if (!o.activeInHierarchy() || o.IsDestroying()) return;
        if (keep)
            for (auto& c : o.components())
                if (TraitsOf(*c) & kRegion) {
                    // Tested before anything is gathered, so another region's object is left out
                    // with its own components and all its children.
                    if (c.get() != static_cast<const engine::Component*>(keep)) return;
                    break;
                }
        for (auto& c : o.components()) {
            const uint16_t traits = TraitsOf(*c);
            if (traits & kPile) {
                Pile& e = Next(piles, pileCount);
                e.pile = dynamic_cast<Bag::CollectibleItemStack*>(c.get());
                Fill(e, o);
            } else if (traits & kZone) {
                Zone& e = Next(zones, zoneCount);
                e.zone = dynamic_cast<Building::CommitZone*>(c.get());
                e.insideArena = o.GetComponentInParent<Brawl::Battlefield>(true) != nullptr;
                Fill(e, o);
            } else if (traits & kFactory) {
                factories.push_back(dynamic_cast<Factory::BaseItemsFactory*>(c.get()));
            } else if (traits & kIntake) {
                Intake& e = Next(intakes, intakeCount);
                e.intake = dynamic_cast<Bag::StashIntake*>(c.get());
                Fill(e, o);
            } else if (traits & kOutlet) {
                Outlet& e = Next(outlets, outletCount);
                e.outlet = dynamic_cast<Bag::StashOutlet*>(c.get());
                Fill(e, o);
            } else if (traits & kBattlefield) {
                battlefields.push_back(dynamic_cast<Brawl::Battlefield*>(c.get()));
            }
        }
        for (auto& child : o.children()) Gather(*child, keep);
    }

    void Refresh(engine::World& world) {
        if (built && version == world.version()) return;
        built = true;
        version = world.version();
        dudes.clear();
        levels.clear();
        regions.clear();
        for (auto& scene : world.scenes())
            for (auto& root : scene->roots()) FindAll(*root);
        // Forces Scope to gather again even for the same level and region, because its lists still
        // point into the old tree. Scope must therefore follow each Refresh.
        scoped = false;
        stocks.clear();
    }

    void Scope(engine::World& world, const Core::Level* lvl, const Core::Region* reg, bool playing) {
        // `playing` needs no place in the key: Take sets it to true without a level, and with one
        // it is true just when there is a region.
        if (scoped && scopeLevel == lvl && scopeRegion == reg) return;
        scoped = true;
        scopeLevel = lvl;
        scopeRegion = reg;
        pileCount = zoneCount = intakeCount = outletCount = 0;
        factories.clear();
        battlefields.clear();
        // With a level, `playing` guarantees a region, so `reg` is not null here. When nothing is
        // in play, both branches are skipped and the lists stay empty.
        if (playing && lvl) {
            Gather(lvl->gameObject(), reg);
            // A region outside the level's branch is gathered on its own; one inside has been
            // covered already and would be listed twice.
            if (!reg->transform().IsChildOf(&lvl->transform())) Gather(reg->gameObject(), reg);
        } else if (playing) {
            for (auto& scene : world.scenes())
                for (auto& root : scene->roots()) Gather(*root, nullptr);
        }
    }

    const Stock& StockOf(const Bag::CollectibleItemStack& pile) {
        for (auto& s : stocks)
            if (s.pile == &pile) return s;
        // Growing the memo moves its elements, so the returned reference lasts only until the next
        // call.
        stocks.push_back({&pile, &TopTypeOf(pile), ItemsUnder(pile)});
        return stocks.back();
    }

    // Completing an arena's zone starts its battle: the zone a battlefield names, or one
    // inside an arena.
    bool IsArenaZone(const Zone& zone) const {
        if (zone.insideArena) return true;
        for (auto* f : battlefields)
            if (Live(*f) && f->zone.Get() == zone.zone) return true;
        return false;
    }
};

// Defined here, where Lists is a complete type, as unique_ptr needs that to delete it.
LevelSurvey::Index::Index() : lists(std::make_unique<Lists>()) {}
LevelSurvey::Index::~Index() = default;

bool LevelSurvey::ProducerWatch::Working(const Factory::BaseItemsFactory& factory, double now) {
    std::erase_if(lastSeen, [](auto& entry) { return !entry.first; });
    auto it = std::find_if(lastSeen.begin(), lastSeen.end(), [&](auto& entry) { return entry.first == &factory; });
    // A counter above 0 renews the time; at 0 the facility counts as working for a while longer.
    // Last seen at 10.0, it still works at 11.4 (1.4 <= 1.5) but not at 11.6. One never seen
    // running is not working.
    if (factory.Counter() > 0) {
        if (it == lastSeen.end())
            lastSeen.emplace_back(&factory, now);
        else
            it->second = now;
        return true;
    }
    return it != lastSeen.end() && now - it->second <= kProducerMemorySeconds;
}

const LevelSurvey& FrameSurvey::Of(engine::Engine& e) {
    FrameSurvey& shared = e.Service<FrameSurvey>();
    const engine::TimeState& t = e.time();
    if (shared.frame != t.frameCount || shared.time != t.time) {
        shared.frame = t.frameCount;
        shared.time = t.time;
        LevelSurvey::Take(e.world(), shared.watch, t.time, shared.index, shared.survey);
    }
    return shared.survey;
}

LevelSurvey LevelSurvey::Take(engine::World& world, ProducerWatch& watch, double now) {
    Index index;
    LevelSurvey s;
    Take(world, watch, now, index, s);
    return s;
}

// The passes depend on their order. Zones note the piles of delivery sites, factories read their
// input types from the zones, and piles need both the noted input piles and the factories'
// products.
void LevelSurvey::Take(engine::World& world, ProducerWatch& watch, double now, Index& index, LevelSurvey& s) {
    Index::Lists& x = *index.lists;
    x.Refresh(world);
    s.character = FirstLive(x.dudes);
    s.level = FirstLive(x.levels);
    // A level without a current region is not in play, and the lists come out empty. Without a
    // level the scene counts as in play, region or not.
    if (s.level) {
        s.region = s.level->CurrentRegion();
        s.inPlay = static_cast<bool>(s.region);
    } else {
        s.region = FirstLive(x.regions);
        s.inPlay = true;
    }
    x.Scope(world, s.level.Get(), s.region.Get(), s.inPlay);

    // Piles that facilities pay from or that sites lay deliveries on, and which facility
    // each delivery site feeds.
    x.inputPiles.clear();
    x.feeding.clear();
    for (auto* factory : x.factories) {
        if (!Live(*factory)) continue;
        auto* loadable = dynamic_cast<Factory::LoadableItemsFactory*>(factory);
        if (!loadable) continue;
        for (size_t i = 0; i < loadable->stacks.size(); ++i) {
            auto* pile = loadable->stacks[i].Get();
            if (!pile) continue;
            // Noted before the cost is looked at: a pile with no cost is still an input and must
            // not be offered for taking, though it feeds nothing.
            x.inputPiles.push_back(pile);
            const int cost = i < loadable->costs.size() ? loadable->costs[i] : 0;
            if (cost > 0) x.feeding.push_back({pile, factory, cost});
        }
    }

    size_t zones = 0;
    for (size_t z = 0; z < x.zoneCount; ++z) {
        Index::Lists::Zone& entry = x.zones[z];
        Building::CommitZone* zone = entry.zone;
        if (!Live(*zone)) continue;
        KeepLabel(*entry.object, entry.label);
        auto* trigger = TriggerOf(entry.colliders);
        const bool arena = x.IsArenaZone(entry);
        size_t needs = 0;
        // The slot is claimed before the trigger is tested, because the loop below has to note
        // site piles even for a zone that cannot be entered.
        ZoneView& view = Next(s.zones, zones);
        for (auto& [name, spotRef] : zone->Map()) {
            Building::AResourcesSpot* spot = spotRef.Get();
            if (!spot || spot->IsDestroying()) continue;
            const int open = spot->total - spot->current;
            auto* site = SiteOf(spot);
            // Comes before the test of `open`, so a filled site's pile stays marked as an input
            // and is not taken back.
            if (site && site->stack) x.inputPiles.push_back(site->stack.Get());
            if (open <= 0) continue;
            NeedView& need = Next(view.needs, needs);
            need.type = name;
            need.open = open;
            need.kind = arena ? NeedView::Kind::Arena : NeedView::Kind::Build;
            // Defaults for a need that feeds no facility; without them a reused slot would keep
            // the last survey's product and facility.
            need.product.clear();
            need.cost = 1;
            need.facility = nullptr;
            if (site && site->stack) {
                // Feeding overrides both Build and Arena. If one pile feeds several facilities,
                // the first in the list is used.
                auto fed = std::find_if(x.feeding.begin(), x.feeding.end(),
                                        [&](auto& f) { return f.pile == site->stack.Get(); });
                if (fed != x.feeding.end()) {
                    need.kind = NeedView::Kind::Feed;
                    need.product = ProductOf(*fed->factory);
                    need.cost = fed->cost;
                    need.facility = fed->factory;
                }
            }
        }
        view.needs.resize(needs);
        // A zone without a trigger cannot be entered; its needs are nobody's to meet.
        if (!trigger) {
            // Hands the slot back, so the next zone overwrites it or the final resize drops it.
            --zones;
            continue;
        }
        view.zone = zone;
        view.label = entry.label;
        view.arena = arena;
        const engine::Aabb box = trigger->bounds();
        view.centre = (box.min + box.max) * 0.5f;
        view.area = FloorOf(box);
    }
    s.zones.resize(zones);

    size_t factories = 0;
    for (auto* factory : x.factories) {
        if (!Live(*factory)) continue;
        FactoryView& view = Next(s.factories, factories);
        view.factory = factory;
        view.product = ProductOf(*factory);
        // Asked for each live factory at each survey to keep the watch current. `producing`
        // bridges short gaps between cycles, while `cycleRunning` is the counter right now.
        view.producing = watch.Working(*factory, now);
        view.cycleRunning = factory->Counter() > 0;
        size_t inputs = 0;
        if (auto* loadable = dynamic_cast<Factory::LoadableItemsFactory*>(factory)) {
            for (size_t i = 0; i < loadable->stacks.size(); ++i) {
                const int cost = i < loadable->costs.size() ? loadable->costs[i] : 0;
                auto* pile = loadable->stacks[i].Get();
                // Keeps `cost` above 0 in the views, which Demand relies on when it divides stock
                // by cost.
                if (cost <= 0 || !pile) continue;
                FactoryView::Input& input = Next(view.inputs, inputs);
                input.cost = cost;
                input.stocked = pile->Count();
                const std::string* type = x.StockOf(*pile).topType;
                // What its delivery site takes says it best, even while the pile is empty.
                for (auto& zone : s.zones)
                    for (auto& [name, spot] : zone.zone->Map())
                        if (auto* site = SiteOf(spot.Get()); site && site->stack == pile) type = &name;
                input.type = *type;
            }
        }
        view.inputs.resize(inputs);
    }
    s.factories.resize(factories);

    size_t piles = 0;
    for (size_t p = 0; p < x.pileCount; ++p) {
        Index::Lists::Pile& entry = x.piles[p];
        Bag::CollectibleItemStack* pile = entry.pile;
        if (!Live(*pile)) continue;
        KeepLabel(*entry.object, entry.label);
        PileView& view = Next(s.piles, piles);
        view.pile = pile;
        view.label = entry.label;
        view.count = pile->Count();
        const Index::Lists::Stock stock = x.StockOf(*pile);  // a copy: the memo may grow
        // Items under the pile that it does not count yet: 7 children and a count of 5 give 2. The
        // floor of 0 covers a count above the number of children.
        view.arriving = std::max(0, stock.under - view.count);
        view.producing = false;
        view.type.clear();
        // A product names the type of an empty pile; the first factory that gives one wins, and an
        // item really on the pile overrides it below.
        for (auto& factory : s.factories)
            if (factory.factory->stack == pile) {
                view.producing = factory.producing;
                if (view.type.empty()) view.type = factory.product;
            }
        if (!stock.topType->empty()) view.type = *stock.topType;
        auto* trigger = TriggerOf(entry.colliders);
        const bool input = std::find(x.inputPiles.begin(), x.inputPiles.end(), pile) != x.inputPiles.end();
        view.touchable = trigger != nullptr;
        // Taking needs a trigger to step into, a known type, and a pile that no facility or site
        // uses as input.
        view.takeable = trigger && !input && !view.type.empty();
        view.centre = glm::vec3(0);
        view.area = FloorRect{};
        if (trigger) {
            const engine::Aabb box = trigger->bounds();
            view.centre = (box.min + box.max) * 0.5f;
            view.area = FloorOf(box);
        }
    }
    s.piles.resize(piles);

    size_t stashes = 0;
    s.keepClear.clear();
    for (size_t i = 0; i < x.intakeCount; ++i) {
        Index::Lists::Intake& entry = x.intakes[i];
        if (!Live(*entry.intake)) continue;
        auto* trigger = TriggerOf(entry.colliders);
        if (!trigger) continue;  // switched off while its outlet works
        KeepLabel(*entry.object, entry.label);
        const engine::Aabb box = trigger->bounds();
        StashView& view = Next(s.stashes, stashes);
        view.intake = entry.intake;
        view.label = entry.label;
        view.centre = (box.min + box.max) * 0.5f;
        view.area = FloorOf(box);
        view.full = entry.intake->IsFull();
        s.keepClear.push_back(view.area);
    }
    s.stashes.resize(stashes);
    // Outlets get no view; only their floor is added to the areas to keep clear.
    for (size_t i = 0; i < x.outletCount; ++i) {
        const Index::Lists::Outlet& entry = x.outlets[i];
        if (!Live(*entry.outlet)) continue;
        if (auto* trigger = TriggerOf(entry.colliders)) s.keepClear.push_back(FloorOf(trigger->bounds()));
    }
}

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

// One short input is enough: stocks of 3 and 1 at a cost of 2 each starve it. With no inputs
// any_of is false, so such a facility is never starved.
bool FactoryView::Starved() const {
    return !cycleRunning &&
           std::any_of(inputs.begin(), inputs.end(), [](const Input& in) { return in.stocked < in.cost; });
}

// A zone without an enabled trigger has no view, so this gives null for it even while it is in the
// scene.
const ZoneView* LevelSurvey::Find(const Building::CommitZone* zone) const {
    for (auto& z : zones)
        if (z.zone == zone) return &z;
    return nullptr;
}

std::string ShortLabel(const engine::GameObject& object) {
    if (auto* parent = object.parent()) return parent->name() + "/" + object.name();
    return object.name();
}

}  // namespace game
