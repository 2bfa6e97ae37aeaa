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
//            the bag; leave once the bag holds all that one zone takes, or something an
//            idle facility waits for, or after a few seconds without a new item;
//   stash    the bag holds only what nobody wants and too much of it to fetch what is
//            wanted: put it all away in a stash, if the region has one;
//   empty    (a profile's careless bag only) full of what nobody wants, with no stash:
//            hand it to any zone that takes some of it;
//   finish   nothing left to do but the region's battle: stand and wait for it to be won,
//            which finishes the region.
// A zone or pile that stops giving or taking while it still could (the merchant after a
// purchase, which wants the character to come in again) is stepped out of and re-entered.
//
// The bot never presses E: a region ends only by its won battle. When nothing moves for
// kStuckSeconds (no item into or out of the bag, no requirement met, no fighter down) it
// logs why, marks the run failed (forgeland then exits with 1) and asks the engine to quit.
//
// Steering: to the centre of the target's trigger, stopping within a small radius of it
// and then standing until the decision changes or the character is pushed well away (so
// it never dithers at the trigger's edge). The way there keeps clear of the triggers of
// other piles: touching one fills the bag with what nobody asked for.
//
// Log: one info line "[bot] ..." per decision, and one line with the simulated time when a
// region starts, when it ends and when a level ends:
//   [bot] 12.4 s: Level2/Region1 started
//   [bot] 75.0 s: Level2/Region1 ended
//   [bot] 160.3 s: Level2 ended
// The bot reads only the world and the simulated clock, so the same run gives the same lines.
//
// A player profile (BotProfile.h) makes it play like a slower player: after each decision
// it stands a moment before the next (never on a pile, which would keep handing it items),
// now and then pauses, walks by a point off the way, walks straight across piles it has no
// use for, or takes any pile or zone that would do rather than the best. Its chances come
// from a seeded BotRandom drawn only at decisions, so a profile and seed repeat exactly.
// The expert profile draws nothing and plays as the bot always has.
#include <memory>
#include <tuple>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/input/ScriptedSource.h"
#include "engine/render/Camera.h"
#include "engine/loop/Engine.h"
#include "game/battle/Battlefield.h"
#include "game/bot/BotProfile.h"
#include "game/bot/BotRandom.h"
#include "game/bot/Demand.h"
#include "game/bot/LevelSurvey.h"
#include "game/bot/PathPlanner.h"

namespace game {

class AutoplayAgent {
public:
    // [Units: world units, seconds of game time]
    static constexpr float kArriveRadius = 0.25f;   // stop this close to the target's centre
    static constexpr float kLeaveMargin = 0.5f;     // walk again only when pushed this much further
    static constexpr double kStallSeconds = 0.6;    // standing on a target that gives or takes nothing
    static constexpr double kBatchSeconds = 3.0;    // waiting on an empty pile with something to deliver
    static constexpr double kStuckSeconds = 60.0;   // nothing moved for this long: the run has failed

    // Engine services are made with the engine: use Install.
    explicit AutoplayAgent(engine::Engine& engine);
    ~AutoplayAgent();
    AutoplayAgent(const AutoplayAgent&) = delete;
    AutoplayAgent& operator=(const AutoplayAgent&) = delete;

    // The engine's agent, created on first use; from then on it drives the engine's input.
    static AutoplayAgent& Install(engine::Engine& engine);
    // The same, playing as `profile` with chances from `seed`; before the first frame.
    static AutoplayAgent& Install(engine::Engine& engine, const BotProfile& profile, uint64_t seed);

    // It got stuck: no progress for kStuckSeconds. The reason has been logged.
    bool Failed() const { return failed; }

private:
    enum class GoalKind { None, Collect, Deliver, Stash, Finish };
    struct Goal {
        GoalKind kind = GoalKind::None;
        engine::Ref<Bag::CollectibleItemStack> pile;  // Collect
        std::string type;                             // Collect: the type it is there for
        engine::Ref<Building::CommitZone> zone;       // Deliver
        engine::Ref<Bag::StashIntake> intake;         // Stash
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
        // A profile's way of walking there.
        bool detour = false;  // first by `via`, a point off the straight way
        bool viaReached = false;
        glm::vec2 via{0, 0};
        bool stray = false;  // straight across other piles instead of round them
        bool dump = false;   // Deliver: a clogged bag's load, wherever it is taken
    };

    void Tick();
    void EnterRegion(const LevelSurvey& survey, double now);
    // The region's battle has started and is not yet won.
    bool BattleRuns() const;

    bool GoalHolds(const LevelSurvey& s, const Demand& d, const PlayerDude& dude, double now);
    // Items that would still reach the bag if the character left `pile` now (0 unless it
    // stands on it).
    int Coming(const PileView& pile, const PlayerDude& dude, double now) const;
    // The bag holds all that some zone it may deliver to takes of the type.
    bool CompletesAZone(const LevelSurvey& s, const Demand& d, const std::string& type) const;
    // The bag holds some of the type for a facility that stands idle for want of it: what
    // keeps the facilities down the chain busy is worth the walk.
    bool StarvesAFacility(const LevelSurvey& s, const Demand& d, const std::string& type) const;
    // Leaving a pile, remembers what is still on its way from it.
    void NoteIncoming(const LevelSurvey& s, const Demand& d, const PlayerDude& dude, double now);
    // Items of the type in the bag, counting those on their way from the pile just left.
    int Expected(const Demand& d, const std::string& type, double now) const;
    // Demand::UsefulCarry, counting those too.
    int UsefulExpected(const Demand& d, double now) const;
    // `pick` (in [0, 1)), when given, takes any pile or zone that would do, by that number,
    // instead of the nearest and most urgent: a profile's poor plan.
    Goal Choose(const LevelSurvey& s, const Demand& d, const PlayerDude& dude, double now,
                const double* pick = nullptr) const;
    // A new decision: chosen (well or, by the profile's chance, poorly) and adopted.
    void Decide(const LevelSurvey& s, const Demand& d, const PlayerDude& dude, double now);
    // [Units: seconds] How long the profile stands before its next decision; 0 on a pile.
    double Hesitation(const LevelSurvey& s, const PlayerDude& dude);
    // The profile's detour and straying for a walk to the adopted goal.
    void PlanWalk(const LevelSurvey& s, const Demand& d, const PlayerDude& dude);
    void Adopt(Goal next, const LevelSurvey& s, const Demand& d, const PlayerDude& dude, double now);
    void Pursue(const LevelSurvey& s, const PlayerDude& dude, double now);
    // Nothing has moved for too long: say why, fail the run and quit.
    void GiveUp(const LevelSurvey& s, double now);
    std::string Why(const LevelSurvey& s) const;
    void WatchLevel(Core::Level* level);
    void RegionEnded();
    // Simulated seconds since the run started, as the progress lines print them.
    std::string Stamp() const;

    // Walks towards `target` (world x, z) around every pile and stash but the one whose
    // trigger is `own` (may be null); true (and `arrived` set) once within the arrival
    // radius, and from then on until pushed well away.
    // `careless` walks straight across the other piles.
    bool Approach(const LevelSurvey& s, const PlayerDude& dude, glm::vec2 target, const FloorRect* own, bool& arrived,
                  bool careless = false);
    void StepOut(const FloorRect& area, const PlayerDude& dude, const std::string& line);
    void Push(glm::vec2 stick, const PlayerDude& dude);
    // The main camera's heading, as MainCameraHeading reads it.
    float CameraHeading();
    void Stand();
    void Say(const std::string& line);

    engine::Engine& engine;
    engine::ScriptedSource* source = nullptr;  // owned by the input service
    engine::Engine::HookId hook = 0;
    Demand demand;                // of this frame, refilled in place
    PathPlanner planner;          // its storage kept from frame to frame
    std::vector<FloorRect> avoid;  // the way's obstacles, refilled each frame
    engine::Ref<engine::Camera> camera;  // the main camera as last found
    uint64_t cameraVersion = 0;          // the world's tree then
    bool cameraFound = false;

    BotProfile profile;  // the expert's unless Install was given another
    BotRandom random;
    double thinkingUntil = -1;  // standing before the next decision until then (game time)

    Goal goal;
    // Items left behind on a pile that still reach the bag.
    struct Incoming {
        std::string type;
        int from = 0;   // carried when the pile was left
        int count = 0;  // still coming then
        double until = 0;
    } incoming;
    engine::Ref<Core::Region> region;
    bool regionSeen = false;
    bool regionEndSaid = true;  // the "ended" line of `region` is out (or there is none)
    engine::EventToken regionToken = 0;
    engine::Ref<Core::Level> level;  // the level whose end the bot listens for
    engine::EventToken levelToken = 0;
    bool failed = false;
    double battleSeenAt = -1;  // game time the bot first waited for the region's battle

    // Anything moved: the bag's count, the sum of what zones still take, fighters standing.
    std::tuple<int, int, int> progress{-1, -1, -1};
    double progressAt = 0;
};

}  // namespace game
