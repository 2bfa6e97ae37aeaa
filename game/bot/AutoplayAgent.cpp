#include "game/bot/AutoplayAgent.h"

#include <algorithm>
#include <climits>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "game/bag/CharacterBag.h"
#include "game/bot/PathPlanner.h"
#include "game/bot/StickSteering.h"

namespace game {

namespace {
// [Units: world units]
constexpr float kTouchTolerance = 0.1f;  // kept between the character and a trigger it walks past
constexpr float kCornerMargin = 0.3f;    // how wide the way round a trigger's corner swings
constexpr float kExitMargin = 0.3f;      // how far beyond a trigger's edge stepping out goes
constexpr float kWaypointReached = 0.05f;
constexpr float kDefaultHalfWidth = 0.5f;
// The arrival radius also covers the distance walked in one frame, so a fast walker (or a
// low frame rate) cannot step over the disc around the centre.
constexpr float kArriveStepShare = 0.75f;
// A pile hands over one item per period, each that long after taking it off (the item is
// on neither the pile nor the bag meanwhile); the bot allows it a little more.
constexpr double kHandOverPeriod = 0.1;
constexpr double kHandOverSeconds = 0.2;
constexpr float kSlowest = 0.1f;  // [Units: world units per second] below this, walking out takes for ever

glm::vec2 Floor(const glm::vec3& p) { return {p.x, p.z}; }

// Half the room the character takes on the floor: that of its own solid collider.
float HalfWidthOf(const PlayerDude& dude) {
    for (auto& c : dude.gameObject().components())
        if (auto* col = dynamic_cast<engine::Collider*>(c.get()); col && !col->isTrigger && col->enabled()) {
            const engine::Aabb b = col->bounds();
            return std::max(b.max.x - b.min.x, b.max.z - b.min.z) * 0.5f;
        }
    return kDefaultHalfWidth;
}

// Deliveries go where they unlock the most: buildings, then the arena, then facilities.
int Rank(NeedView::Kind kind) {
    switch (kind) {
        case NeedView::Kind::Build: return 0;
        case NeedView::Kind::Arena: return 1;
        case NeedView::Kind::Feed: return 2;
    }
    return 3;
}

size_t IndexOf(const LevelSurvey& s, const ZoneView& zone) { return static_cast<size_t>(&zone - s.zones.data()); }
}  // namespace

AutoplayAgent::AutoplayAgent(engine::Engine& e) : engine(e) {
    source = &engine.Service<engine::Input>().UseSource<engine::ScriptedSource>();
    hook = engine.AddHook(engine::Phase::PreUpdate, [this] { Tick(); });
}

AutoplayAgent::~AutoplayAgent() {
    engine.RemoveHook(hook);
    UnwatchBattle();
}

AutoplayAgent& AutoplayAgent::Install(engine::Engine& e) { return e.Service<AutoplayAgent>(); }

void AutoplayAgent::Tick() {
    auto* input = engine.FindService<engine::Input>();
    // Another source drives the input now (a replay took over): hands off.
    if (!input || input->source() != source) return;
    if (releaseE) {
        source->SetKey(engine::Key::E, false);
        releaseE = false;
    }

    const double now = engine.time().time;
    LevelSurvey s = LevelSurvey::Take(engine.world(), watch, now);
    if (!regionSeen || s.region != region) EnterRegion(s, now);

    PlayerDude* dude = s.character.Get();
    const bool canWalk = dude && dude->bag && dude->characterMoveController &&
                         dude->characterMoveController->isActiveAndEnabled();
    if (!s.inPlay || !canWalk) {
        // Loading, an intro or a scripted walk: nothing to steer, and no time lost.
        goal = {};
        progressAt = now;
        Stand();
        return;
    }

    Demand d = Demand::Of(s, dude->Bag());
    int open = 0;
    for (auto& zone : s.zones)
        for (auto& need : zone.needs) open += need.open;
    const std::pair<int, int> moved{dude->Bag().GetTotalCount(), open};
    if (moved != progress) {
        progress = moved;
        progressAt = now;
    }

    if (!GoalHolds(s, d, *dude, now)) {
        Adopt(Choose(s, d, *dude, now), s, d, *dude, now);
    } else if (goal.kind == GoalKind::Finish) {
        // Something may have come up meanwhile (the merchant's next upgrade, a new pile).
        Goal next = Choose(s, d, *dude, now);
        if (next.kind != GoalKind::Finish) Adopt(std::move(next), s, d, *dude, now);
    }

    const bool battleRuns = battle->started && !battle->finished;
    if (region && !finishedRegion && !battleRuns && now - progressAt > kStuckSeconds) {
        PressE("[bot] no progress for " + std::to_string(static_cast<int>(kStuckSeconds)) + " s: region finished");
        Stand();
        return;
    }
    Pursue(s, *dude, now);
}

void AutoplayAgent::EnterRegion(const LevelSurvey& s, double now) {
    const bool had = static_cast<bool>(region);
    region = s.region;
    regionSeen = true;
    goal = {};
    finishedRegion = false;
    progressAt = now;
    WatchBattle(region.Get());
    if (region) Say("[bot] playing " + ShortLabel(region->gameObject()));
    else if (had) Say("[bot] waiting for the next level");
}

void AutoplayAgent::WatchBattle(Core::Region* r) {
    UnwatchBattle();
    battle = std::make_shared<BattleState>();
    if (!r || !r->battlefield) return;
    battlefield = r->battlefield;
    // The listeners share the state, not the agent: they may outlive it on a battlefield
    // that outlives the engine's services.
    auto state = battle;
    startedToken = battlefield->onBattleStarted.AddListener([state] {
        state->started = true;
        state->startedAt = engine::Engine::Current().time().time;
    });
    finishedToken = battlefield->onBattleFinished.AddListener([state] { state->finished = true; });
}

void AutoplayAgent::UnwatchBattle() {
    if (battlefield) {
        battlefield->onBattleStarted.RemoveListener(startedToken);
        battlefield->onBattleFinished.RemoveListener(finishedToken);
    }
    battlefield.Reset();
}

bool AutoplayAgent::GoalHolds(const LevelSurvey& s, const Demand& d, const PlayerDude& dude, double now) {
    const Bag::CharacterBag& bag = dude.Bag();
    if (bag.GetTotalCount() != goal.bagCount) {
        if (goal.bagCount >= 0 && bag.GetTotalCount() > goal.bagCount) goal.lastGain = now;
        goal.bagCount = bag.GetTotalCount();
        goal.lastProgress = now;
    }
    const bool standing = goal.arrived && !goal.steppingOut;
    switch (goal.kind) {
        case GoalKind::None: return false;
        case GoalKind::Finish: return true;
        case GoalKind::Collect: {
            const PileView* pile = s.Find(goal.pile.Get());
            if (!pile || !pile->takeable || bag.IsFull()) return false;
            if (goal.pileCount >= 0 && pile->count < goal.pileCount) goal.poppedAt = now;
            goal.pileCount = pile->count;
            // Leave a little early: what is under way while the character walks out still
            // comes, and whatever nobody wants would clog the bag.
            if (d.Wanted(goal.type) <= Coming(*pile, dude, now)) return false;
            if (pile->count > 0 && pile->type != goal.type) return false;
            if (standing && pile->count == 0) {
                // The last item leaves the pile a moment before it reaches the bag.
                if (now - goal.lastProgress <= kHandOverSeconds) return true;
                if (!pile->producing) return false;
                // Rather deliver what is carried than wait long for a slow facility.
                if (d.UsefulCarry() > 0 && now - goal.lastProgress > kBatchSeconds) return false;
            } else if (standing && now - goal.lastProgress > kStallSeconds) {
                // The pile did not take us for a new visitor: come in again.
                StepOut(pile->area, dude, "[bot] stepping off " + pile->label + " to take from it again");
            }
            return true;
        }
        case GoalKind::Deliver: {
            const ZoneView* zone = s.Find(goal.zone.Get());
            if (!zone) return false;
            const size_t index = IndexOf(s, *zone);
            const bool takes = std::any_of(zone->needs.begin(), zone->needs.end(), [&](const NeedView& n) {
                return d.Takes(index, n.type) > 0 && d.Carried(n.type) > 0;
            });
            if (!takes) return false;
            // A zone gives one transfer per visit; one that has stopped taking though it
            // could (a purchase cleared it) wants the character to come in again.
            if (standing && !dude.IsMoving() && now - goal.lastProgress > kStallSeconds)
                StepOut(zone->area, dude, "[bot] stepping out of " + zone->label + " to deliver again");
            return true;
        }
    }
    return false;
}

int AutoplayAgent::Coming(const PileView& pile, const PlayerDude& dude, double now) const {
    if (goal.kind != GoalKind::Collect || goal.pile != pile.pile || goal.steppingOut) return 0;
    // The pile takes an item off and hands it over a period later, taking the next one off
    // as it does, for as long as the character touches it. So with one under way, one more
    // comes for each period that ends before the character is out of the trigger.
    if (goal.poppedAt < 0 || goal.poppedAt < goal.lastGain) return 0;
    const glm::vec2 at = Floor(dude.transform().position());
    const FloorRect touch = pile.area.Grown(HalfWidthOf(dude));
    if (!touch.Contains(at)) return 1;
    const float toEdge = std::min({at.x - touch.min.x, touch.max.x - at.x, at.y - touch.min.y, touch.max.y - at.y});
    const float speed = std::max(dude.characterMoveController->CurrentSpeed(), kSlowest);
    const int more = static_cast<int>((now + toEdge / speed - goal.poppedAt) / kHandOverPeriod);
    // Only what the bag has room for: the pile puts back an item the bag refuses.
    const int room = std::max(0, dude.Bag().maxCapacity - dude.Bag().GetTotalCount());
    return std::min(room, 1 + std::min(pile.count, more));
}

AutoplayAgent::Goal AutoplayAgent::Choose(const LevelSurvey& s, const Demand& d, const PlayerDude& dude,
                                          double now) const {
    const glm::vec2 at = Floor(dude.transform().position());
    const bool full = dude.Bag().IsFull();
    Goal g;

    // The nearest takeable pile of a wanted type: with items on it, or empty with its
    // facility at work. The first in hierarchy order wins a tie.
    auto nearestPile = [&](bool stocked) -> const PileView* {
        const PileView* best = nullptr;
        float bestDistance = 0;
        for (auto& p : s.piles) {
            if (!p.takeable || d.Wanted(p.type) <= Coming(p, dude, now)) continue;
            if (stocked ? p.count <= 0 : (p.count > 0 || !p.producing)) continue;
            const float distance = glm::distance(at, Floor(p.centre));
            if (!best || distance < bestDistance) {
                best = &p;
                bestDistance = distance;
            }
        }
        return best;
    };
    auto collect = [&](const PileView& p) {
        g.kind = GoalKind::Collect;
        g.pile = p.pile;
        g.type = p.type;
        return g;
    };

    if (!full)
        if (const PileView* p = nearestPile(true)) return collect(*p);

    if (d.UsefulCarry() > 0) {
        const ZoneView* best = nullptr;
        int bestRank = INT_MAX;
        float bestDistance = 0;
        for (auto& zone : s.zones) {
            const size_t index = IndexOf(s, zone);
            int rank = INT_MAX;
            for (auto& need : zone.needs)
                if (d.Takes(index, need.type) > 0 && d.Carried(need.type) > 0) rank = std::min(rank, Rank(need.kind));
            if (rank == INT_MAX) continue;
            const float distance = glm::distance(at, Floor(zone.centre));
            if (!best || rank < bestRank || (rank == bestRank && distance < bestDistance)) {
                best = &zone;
                bestRank = rank;
                bestDistance = distance;
            }
        }
        if (best) {
            g.kind = GoalKind::Deliver;
            g.zone = best->zone;
            return g;
        }
    }

    if (!full)
        if (const PileView* p = nearestPile(false)) return collect(*p);

    g.kind = GoalKind::Finish;
    g.since = now;
    return g;
}

void AutoplayAgent::Adopt(Goal next, const LevelSurvey& s, const Demand& d, const PlayerDude& dude, double now) {
    // Leaving a pile early, the bot counts what is still on its way from it.
    std::string comingType;
    int coming = 0;
    if (goal.kind == GoalKind::Collect)
        if (const PileView* pile = s.Find(goal.pile.Get())) {
            comingType = goal.type;
            coming = Coming(*pile, dude, now);
        }
    next.lastProgress = now;
    next.bagCount = -1;
    goal = std::move(next);
    switch (goal.kind) {
        case GoalKind::Collect: {
            const PileView* pile = s.Find(goal.pile.Get());
            Say((pile->count > 0 ? "[bot] collecting " : "[bot] waiting for ") + goal.type + " at " + pile->label);
            break;
        }
        case GoalKind::Deliver: {
            const ZoneView* zone = s.Find(goal.zone.Get());
            const size_t index = IndexOf(s, *zone);
            std::string list;
            std::vector<std::string> listed;
            for (auto& need : zone->needs) {
                if (std::find(listed.begin(), listed.end(), need.type) != listed.end()) continue;
                listed.push_back(need.type);
                const int carried = d.Carried(need.type) + (need.type == comingType ? coming : 0);
                const int n = std::min(carried, d.Takes(index, need.type));
                if (n <= 0) continue;
                list += (list.empty() ? "" : ", ") + std::to_string(n) + " " + need.type;
            }
            Say("[bot] delivering " + list + " to " + zone->label);
            break;
        }
        case GoalKind::None:
        case GoalKind::Finish: break;  // Finish speaks when it acts
    }
}

void AutoplayAgent::Pursue(const LevelSurvey& s, const PlayerDude& dude, double now) {
    glm::vec2 target;
    const Bag::CollectibleItemStack* own = nullptr;
    switch (goal.kind) {
        case GoalKind::None: Stand(); return;
        case GoalKind::Finish:
            Stand();
            Finish(now);
            return;
        case GoalKind::Collect: {
            const PileView* pile = s.Find(goal.pile.Get());
            if (!pile) return Stand();
            target = Floor(pile->centre);
            own = pile->pile.Get();
            break;
        }
        case GoalKind::Deliver: {
            const ZoneView* zone = s.Find(goal.zone.Get());
            if (!zone) return Stand();
            target = Floor(zone->centre);
            break;
        }
    }
    if (goal.steppingOut) {
        if (Approach(s, dude, goal.exit, own, goal.exitReached)) {
            goal.steppingOut = false;
            goal.arrived = false;
        }
        return;
    }
    const bool wasThere = goal.arrived;
    Approach(s, dude, target, own, goal.arrived);
    if (goal.arrived && !wasThere) goal.lastProgress = now;
}

void AutoplayAgent::Finish(double now) {
    if (!region || finishedRegion) return;  // nothing to finish, or finished already
    if (battle->started && !battle->finished) {
        const std::string line =
            "[bot] waiting for the battle" + (battlefield ? " at " + ShortLabel(battlefield->gameObject()) : std::string());
        if (said != line) Say(line);
        if (now - battle->startedAt >= kBattleSeconds) PressE("[bot] the battle drags on: region finished");
        return;
    }
    if (now - goal.since < kSettleSeconds) return;
    // A won battle normally finishes its region by itself; one finished early by an E for
    // another region no longer listens to its battle, and needs the E as well.
    PressE(battle->finished ? "[bot] battle won: region finished" : "[bot] nothing left to do: region finished");
}

void AutoplayAgent::PressE(const std::string& why) {
    source->SetKey(engine::Key::E, true);
    releaseE = true;
    finishedRegion = true;
    Say(why);
}

bool AutoplayAgent::Approach(const LevelSurvey& s, const PlayerDude& dude, glm::vec2 target,
                             const Bag::CollectibleItemStack* own, bool& arrived) {
    const glm::vec2 at = Floor(dude.transform().position());
    const float distance = glm::distance(at, target);
    const float step = dude.characterMoveController->CurrentSpeed() * engine.time().deltaTime;
    const float radius = std::max(kArriveRadius, kArriveStepShare * step);
    if ((arrived && distance <= radius + kLeaveMargin) || distance <= radius) {
        arrived = true;
        Stand();
        return true;
    }
    arrived = false;

    const float halfWidth = HalfWidthOf(dude);
    std::vector<FloorRect> avoid;
    for (auto& pile : s.piles)
        if (pile.takeable && pile.pile != own) avoid.push_back(pile.area.Grown(halfWidth + kTouchTolerance));
    const std::vector<glm::vec2> path = PlanPath(at, target, avoid, kCornerMargin);
    glm::vec2 next = path.front();
    if (path.size() > 1 && glm::distance(at, next) < kWaypointReached) next = path[1];
    Push(StickToward({next.x - at.x, 0, next.y - at.y}, MainCameraHeading()), dude);
    return false;
}

void AutoplayAgent::StepOut(const FloorRect& area, const PlayerDude& dude, const std::string& line) {
    const glm::vec2 at = Floor(dude.transform().position());
    const float off = HalfWidthOf(dude) + kExitMargin;
    // Out over the nearest edge; the first of equals wins.
    const glm::vec2 exits[] = {
        {area.min.x - off, at.y}, {area.max.x + off, at.y}, {at.x, area.min.y - off}, {at.x, area.max.y + off}};
    glm::vec2 best = exits[0];
    for (const glm::vec2& e : exits)
        if (glm::distance(at, e) < glm::distance(at, best)) best = e;
    goal.steppingOut = true;
    goal.exitReached = false;
    goal.exit = best;
    Say(line);
}

void AutoplayAgent::Push(glm::vec2 stick, const PlayerDude& dude) {
    source->SetStick(stick.x, stick.y);
    // A joystick lets go when it is switched off and on (a scripted walk does that) and
    // reads zero until the stick is pushed anew: push again when ours is in place but the
    // joystick reads nothing.
    auto* input = engine.FindService<engine::Input>();
    const auto& joystick = dude.characterMoveController->joystick;
    if (stick != glm::vec2(0) && input && joystick && joystick->isActiveAndEnabled() && input->stick().vector == stick &&
        joystick->Direction() == glm::vec2(0))
        source->Push(engine::InputEvent::Stick(stick.x, stick.y));
}

void AutoplayAgent::Stand() { source->SetStick(0, 0); }

void AutoplayAgent::Say(const std::string& line) {
    said = line;
    engine::Log::Info(line);
}

}  // namespace game
