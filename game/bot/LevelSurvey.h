#pragma once
// LevelSurvey: what the autoplay agent sees of the game in one frame: the player character,
// the region being played, and in that region the piles it could take from, the delivery
// zones with their open requirements, and the facilities with what they make and consume.
//
// Scope: with a level loaded, the level's own objects and those of the region being played
// (the other regions' grounds are left out: they are not in play yet, or no longer). With
// no level at all (a small scene built for a test) the whole world is in scope. Between
// levels, or once a level's last region has finished, nothing is in play.
//
// Everything is listed in hierarchy order, so the same world gives the same survey.
//
// Cost: what the tree holds where (which objects carry piles, zones, facilities, stashes)
// changes far less often than what they hold. An Index keeps those lists, with each
// entry's label, colliders and items, and gathers them again only when the world's tree
// has changed (World::version) or another level or region is in play; a frame's survey
// then reads just the objects in play. Whatever changes without a tree change (a
// component switched on or off, a pile's count, a zone's requirements) is read afresh.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/loop/Engine.h"
#include "game/bag/CollectibleItemStack.h"
#include "game/bag/StashIntake.h"
#include "game/bot/PathPlanner.h"
#include "game/building/CommitZone.h"
#include "game/character/PlayerDude.h"
#include "game/core/Level.h"
#include "game/core/Region.h"
#include "game/factory/BaseItemsFactory.h"

namespace game {

// A pile in the world.
struct PileView {
    engine::Ref<Bag::CollectibleItemStack> pile;
    std::string label;  // "Mine/OrePile": the object and its parent
    std::string type;   // what it hands out: its items' type, else its facility's product; "" unknown
    int count = 0;
    // Items under the pile but not on it yet: being made by its facility (shown by the
    // emission animation), or being handed over. They are as good as there.
    int arriving = 0;
    bool producing = false;  // its facility works: more items will come
    // Standing on it takes from it: it has a trigger, and no facility pays from it and no
    // site lays deliveries on it (taking those back would undo a delivery).
    bool takeable = false;
    bool touchable = false;  // it has a trigger: touching it hands its items over
    glm::vec3 centre{0};     // of its trigger
    FloorRect area;          // its trigger's floor bounds
};

// One open requirement of a zone.
struct NeedView {
    enum class Kind {
        Build,  // a building site, the merchant, any plain zone
        Feed,   // the input site of a facility: worth filling only while its product is wanted
        Arena,  // the supply of a battlefield: completing it starts the battle
    };
    std::string type;
    int open = 0;  // items still taken
    Kind kind = Kind::Build;
    std::string product;                              // Feed: what the facility makes of it
    int cost = 1;                                     // Feed: items per product
    engine::Ref<Factory::BaseItemsFactory> facility;  // Feed: the facility it fills
};

// A delivery zone the character can stand in.
struct ZoneView {
    engine::Ref<Building::CommitZone> zone;
    std::string label;
    glm::vec3 centre{0};
    FloorRect area;
    std::vector<NeedView> needs;  // the open ones, in the zone's spot order
    bool arena = false;           // completing it starts a battle
};

// A facility.
struct FactoryView {
    struct Input {
        std::string type;  // "" when nothing tells what it takes
        int cost = 0;
        int stocked = 0;  // items on its input pile
    };
    engine::Ref<Factory::BaseItemsFactory> factory;
    std::string product;
    bool producing = false;     // worked lately (LevelSurvey::ProducerWatch)
    bool cycleRunning = false;  // a product is being made right now, its inputs paid
    std::vector<Input> inputs;  // a loadable facility's paid inputs (cost above 0)

    // Idle for want of an input: whatever is brought sets it going.
    bool Starved() const;
};

// Where carried items can be put away.
struct StashView {
    engine::Ref<Bag::StashIntake> intake;
    std::string label;
    glm::vec3 centre{0};
    FloorRect area;
    bool full = false;
};

class LevelSurvey {
public:
    // Remembers when each facility was last seen in a production cycle. A facility reads
    // idle for the frame between two cycles, and a stopped one reads idle for good; memory
    // over a short while tells the two apart.
    class ProducerWatch {
    public:
        // [Units: seconds of game time]
        bool Working(const Factory::BaseItemsFactory& factory, double now);

    private:
        std::vector<std::pair<engine::Ref<const Factory::BaseItemsFactory>, double>> lastSeen;
    };

    // The lists a survey reads the world through, kept from one survey to the next.
    class Index {
    public:
        Index();
        ~Index();
        Index(const Index&) = delete;
        Index& operator=(const Index&) = delete;

    private:
        friend class LevelSurvey;
        struct Lists;
        std::unique_ptr<Lists> lists;
    };

    // A survey from scratch.
    static LevelSurvey Take(engine::World& world, ProducerWatch& watch, double now);
    // The same, through `index`, into `out` (whose storage is reused: a steady frame
    // allocates nothing).
    static void Take(engine::World& world, ProducerWatch& watch, double now, Index& index, LevelSurvey& out);

    engine::Ref<PlayerDude> character;
    engine::Ref<Core::Level> level;
    // The region being played; with no level, the first active region in the world.
    engine::Ref<Core::Region> region;
    bool inPlay = false;  // something is in scope (see the banner)

    std::vector<PileView> piles;
    std::vector<ZoneView> zones;
    std::vector<FactoryView> factories;
    std::vector<StashView> stashes;
    // Triggers that act on a character standing in them though nobody asked (a stash's
    // intake and outlet): the way to a target keeps out of them.
    std::vector<FloorRect> keepClear;

    const PileView* Find(const Bag::CollectibleItemStack* pile) const;
    const ZoneView* Find(const Building::CommitZone* zone) const;
    const FactoryView* Find(const Factory::BaseItemsFactory* factory) const;
    const StashView* Find(const Bag::StashIntake* intake) const;
};

// The survey of the engine's current frame, taken once however many read it: the bot and
// the run's recorder (--records) both read it in the same phase, before anything in the
// frame has moved, so they see the same world and it is surveyed once.
class FrameSurvey {
public:
    // Valid until the next frame's first call.
    static const LevelSurvey& Of(engine::Engine& engine);

private:
    long frame = -1;
    double time = -1;
    LevelSurvey::ProducerWatch watch;
    LevelSurvey::Index index;
    LevelSurvey survey;
};

// "Parent/Object", or the object's name at the root: how the bot names things in its log.
std::string ShortLabel(const engine::GameObject& object);

}  // namespace game
