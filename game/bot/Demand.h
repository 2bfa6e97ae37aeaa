#pragma once
// Demand: which open requirements the bot works on now, and so how many items of each type
// it should bring. Worked out afresh each frame from a survey and the character's bag.
//
// A requirement is worked on only when it can be met: the bag holds its type, a pile has
// it, or a facility makes it (a working one, or one whose inputs can be brought in turn).
// Building needs (sites, the merchant, plain zones) and an arena's supply count as they
// are; a facility's input site only while its product is wanted beyond what already lies
// on piles, rides in the bag or waits in the facility's input, and then for just as many
// items as that shortfall takes. Filling it for nothing would keep the bot busy for ever:
// the facility empties it again.
//
// So the arena's chain of facilities starts early, while the buildings are still going
// up; but completing the arena's supply starts the battle that ends the region, so the bot
// delivers there only once no building need can be met (Arming).
#include <string>
#include <utility>
#include <vector>

#include "game/bag/ABag.h"
#include "game/bot/LevelSurvey.h"

namespace game {

class Demand {
public:
    // Reads the survey and the bag while it is used: both must outlive it (one frame).
    static Demand Of(const LevelSurvey& survey, const Bag::ABag& bag);
    // The same in place, reusing this one's storage (the bot does it every frame).
    void Refresh(const LevelSurvey& survey, const Bag::ABag& bag);

    // Items of the type that the requirements worked on still take.
    int Need(const std::string& type) const;
    // Items of the type in the bag.
    int Carried(const std::string& type) const;
    // Items of the type still to fetch.
    int Wanted(const std::string& type) const { return Need(type) - Carried(type); }
    // Items in the bag that a requirement worked on takes.
    int UsefulCarry() const;
    // Items of the type that the zone (its index in the survey) takes for the
    // requirements worked on.
    int Takes(size_t zone, const std::string& type) const;
    // No building need can be met: the arena is being supplied.
    bool Arming() const { return arming; }

private:
    using Counts = std::vector<std::pair<std::string, int>>;  // in the order types were met
    struct Reader;
    static int Get(const Counts& counts, const std::string& type);
    static void Add(Counts& counts, const std::string& type, int n);

    Counts need;
    std::vector<std::vector<int>> taken;  // per zone, per need: the items worked on (0: not now)
    const LevelSurvey* survey = nullptr;
    const Bag::ABag* bag = nullptr;
    bool arming = false;
};

}  // namespace game
