#pragma once
// AutoplayAgent: the bot behind `--autoplay`. It plays through the input the player uses:
// it makes a ScriptedSource the input's source and, once per frame (Phase::PreUpdate, so
// it sees where this frame's physics steps left the character), surveys the region being
// played, decides, and pushes the stick or presses E. It never moves an object itself.
//
// Decisions, considered in this order whenever the last one is done:
//   collect  walk onto a pile of a wanted type (Demand.h) and stand on it until the bag is
//            full, the type is no longer wanted or the pile is empty;
//   deliver  walk into a zone that takes what the bag holds and stand still until it has
//            taken it;
//   wait     stand on an empty pile whose facility works: its products go straight into
//            the bag; leave with what is carried after a few seconds without a new item;
//   finish   nothing left to do: press and release E, which finishes the region. While the
//            region's battle runs, wait for it first (and press E only if it drags on).
// A zone or pile that stops giving or taking while it still could (the merchant after a
// purchase, which wants the character to come in again) is stepped out of and re-entered.
// With no progress at all for a long while the region is finished with E as well, so a
// run never hangs on a level it cannot complete.
//
// Steering: to the centre of the target's trigger, stopping within a small radius of it
// and then standing until the decision changes or the character is pushed well away (so
// it never dithers at the trigger's edge). The way there keeps clear of the triggers of
// other piles: touching one fills the bag with what nobody asked for.
//
// Log: one info line "[bot] ..." per decision. The bot reads only the world and game time,
// so the same run gives the same lines.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/input/ScriptedSource.h"
#include "engine/time/Engine.h"
#include "game/battle/Battlefield.h"
#include "game/bot/Demand.h"
#include "game/bot/LevelSurvey.h"

namespace game {

class AutoplayAgent {
public:
    // [Units: world units, seconds of game time]
    static constexpr float kArriveRadius = 0.25f;    // stop this close to the target's centre
    static constexpr float kLeaveMargin = 0.5f;      // walk again only when pushed this much further
    static constexpr double kStallSeconds = 0.6;     // standing on a target that gives or takes nothing
    static constexpr double kBatchSeconds = 3.0;     // waiting on an empty pile with something to deliver
    static constexpr double kSettleSeconds = 1.0;    // nothing to do for this long: finish the region
    static constexpr double kBattleSeconds = 60.0;   // the longest wait for a battle to end
    static constexpr double kStuckSeconds = 45.0;    // no item moved for this long: finish the region

    // Engine services are made with the engine: use Install.
    explicit AutoplayAgent(engine::Engine& engine);
    ~AutoplayAgent();
    AutoplayAgent(const AutoplayAgent&) = delete;
    AutoplayAgent& operator=(const AutoplayAgent&) = delete;

    // The engine's agent, created on first use; from then on it drives the engine's input.
    static AutoplayAgent& Install(engine::Engine& engine);

    // The last line it logged ("" before its first decision).
    const std::string& Doing() const { return said; }

private:
    enum class GoalKind { None, Collect, Deliver, Finish };
    struct Goal {
        GoalKind kind = GoalKind::None;
        engine::Ref<Bag::CollectibleItemStack> pile;  // Collect
        std::string type;                             // Collect: the type it is there for
        engine::Ref<Building::CommitZone> zone;       // Deliver
        bool arrived = false;
        bool steppingOut = false;  // walking out of the target's trigger to come in again
        bool exitReached = false;
        glm::vec2 exit{0, 0};
        double lastProgress = 0;  // game time of the last item in or out (or of arrival)
        double lastGain = -1;     // game time of the last item in
        int pileCount = -1;       // Collect: the pile's count as last seen
        double poppedAt = -1;     // Collect: when the pile last took an item off for the bag
        int bagCount = -1;
        double since = 0;  // Finish: when there was last something to do
    };
    // What the region's battle has signalled, shared with the listeners on its lists.
    struct BattleState {
        bool started = false;
        bool finished = false;
        double startedAt = 0;  // game time
    };

    void Tick();
    void EnterRegion(const LevelSurvey& survey, double now);
    void WatchBattle(Core::Region* region);
    void UnwatchBattle();

    bool GoalHolds(const LevelSurvey& s, const Demand& d, const PlayerDude& dude, double now);
    // Items that would still reach the bag if the character left `pile` now (0 unless it
    // stands on it).
    int Coming(const PileView& pile, const PlayerDude& dude, double now) const;
    Goal Choose(const LevelSurvey& s, const Demand& d, const PlayerDude& dude, double now) const;
    void Adopt(Goal next, const LevelSurvey& s, const Demand& d, const PlayerDude& dude, double now);
    void Pursue(const LevelSurvey& s, const PlayerDude& dude, double now);
    void Finish(double now);
    void PressE(const std::string& why);

    // Walks towards `target` (world x, z) around every pile but `own`; true (and `arrived`
    // set) once within the arrival radius, and from then on until pushed well away.
    bool Approach(const LevelSurvey& s, const PlayerDude& dude, glm::vec2 target, const Bag::CollectibleItemStack* own,
                  bool& arrived);
    void StepOut(const FloorRect& area, const PlayerDude& dude, const std::string& line);
    void Push(glm::vec2 stick, const PlayerDude& dude);
    void Stand();
    void Say(const std::string& line);

    engine::Engine& engine;
    engine::ScriptedSource* source = nullptr;  // owned by the input service
    engine::Engine::HookId hook = 0;
    LevelSurvey::ProducerWatch watch;

    Goal goal;
    engine::Ref<Core::Region> region;
    bool regionSeen = false;
    bool finishedRegion = false;  // E was pressed for this region
    bool releaseE = false;        // E is down: let go in the next frame

    std::shared_ptr<BattleState> battle = std::make_shared<BattleState>();
    engine::Ref<Brawl::Battlefield> battlefield;
    engine::EventToken startedToken = 0, finishedToken = 0;

    // Items moved anywhere: the bag's count and the sum of what zones still take.
    std::pair<int, int> progress{-1, -1};
    double progressAt = 0;

    std::string said;
};

}  // namespace game
