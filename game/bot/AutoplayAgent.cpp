#include "game/bot/AutoplayAgent.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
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
// The arrival radius also covers the distance walked in one frame, so a fast walker (or a
// low frame rate) cannot step over the disc around the centre.
constexpr float kArriveStepShare = 0.75f;
// A pile hands over one item per period, each that long after taking it off (the item is
// on neither the pile nor the bag meanwhile); the bot allows it a little more.
constexpr double kHandOverPeriod = 0.1;
constexpr double kHandOverSeconds = 0.2;
constexpr float kSlowest = 0.1f;  // [Units: world units per second] below this, walking out takes for ever
// How long items left behind on a pile are counted as carried: they arrive within a
// hand-over period or two.
constexpr double kIncomingSeconds = 0.35;
constexpr int kStrayLoad = 2;  // unwanted items a straying walk may pick up before it takes care

glm::vec2 Floor(const glm::vec3& p) { return {p.x, p.z}; }

// Facilities first: they take their time over what they are given, and the bot can do
// the rest meanwhile. Then buildings, then the arena.
int Rank(NeedView::Kind kind) {
    switch (kind) {
        case NeedView::Kind::Feed: return 0;
        case NeedView::Kind::Build: return 1;
        case NeedView::Kind::Arena: return 2;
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
    if (region) region->OnComplete.Unsubscribe(regionToken);
    if (level) level->OnLevelComplete.Unsubscribe(levelToken);
}

AutoplayAgent& AutoplayAgent::Install(engine::Engine& e) { return e.Service<AutoplayAgent>(); }

AutoplayAgent& AutoplayAgent::Install(engine::Engine& e, const BotProfile& profile, uint64_t seed) {
    AutoplayAgent& agent = Install(e);
    agent.profile = profile;
    agent.random = BotRandom(seed);
    return agent;
}

void AutoplayAgent::Decide(const LevelSurvey& s, const Demand& d, const PlayerDude& dude, double now) {
    // Drawn only when the profile can plan poorly: the expert draws nothing.
    double pick = 0;
    const bool poorly = profile.planning < 1 && !random.Chance(profile.planning);
    if (poorly) pick = random.Uniform();
    Adopt(Choose(s, d, dude, now, poorly ? &pick : nullptr), s, d, dude, now);
    PlanWalk(s, d, dude);
}

double AutoplayAgent::Hesitation(const LevelSurvey& s, const PlayerDude& dude) {
    if (profile.reactionSeconds.y <= 0 && profile.pauseChance <= 0) return 0;
    // Standing on a pile keeps the bag filling: a player reacts there at once.
    const glm::vec2 at = Floor(dude.transform().position());
    const float halfWidth = dude.HalfWidth();
    for (auto& pile : s.piles)
        if (pile.touchable && pile.area.Grown(halfWidth).Contains(at)) return 0;
    double wait = random.Between(profile.reactionSeconds.x, profile.reactionSeconds.y);
    if (random.Chance(profile.pauseChance)) {
        const double pause = random.Between(profile.pauseSeconds.x, profile.pauseSeconds.y);
        char text[64];
        std::snprintf(text, sizeof text, "[bot] pausing for %.1f s", pause);
        Say(text);
        wait += pause;
    }
    return wait;
}

void AutoplayAgent::PlanWalk(const LevelSurvey& s, const Demand& d, const PlayerDude& dude) {
    if (profile.detourChance <= 0 && profile.strayChance <= 0) return;
    glm::vec2 target;
    switch (goal.kind) {
        case GoalKind::Collect: target = Floor(s.Find(goal.pile.Get())->centre); break;
        case GoalKind::Deliver: target = Floor(s.Find(goal.zone.Get())->centre); break;
        case GoalKind::Stash: target = Floor(s.Find(goal.intake.Get())->centre); break;
        case GoalKind::None:
        case GoalKind::Finish: return;
    }
    const glm::vec2 at = Floor(dude.transform().position());
    const float length = glm::distance(at, target);
    const float halfWidth = dude.HalfWidth();
    if (length > 2 * kArriveRadius && random.Chance(profile.detourChance)) {
        const glm::vec2 along = (target - at) / length;
        const float side = random.Chance(0.5) ? 1.0f : -1.0f;
        const float off = static_cast<float>(random.Between(profile.detourDistance.x, profile.detourDistance.y));
        const glm::vec2 via = (at + target) * 0.5f + glm::vec2(-along.y, along.x) * side * off;
        // A point on a trigger would be walked onto: no detour then.
        bool clear = true;
        for (auto& pile : s.piles)
            if (pile.touchable && pile.area.Grown(halfWidth + kTouchTolerance).Contains(via)) clear = false;
        for (auto& area : s.keepClear)
            if (area.Grown(halfWidth + kTouchTolerance).Contains(via)) clear = false;
        if (clear) {
            goal.detour = true;
            goal.via = via;
            Say("[bot] going the long way round");
        }
    }
    // Only with an empty, roomy bag: what it picks up on the way must not clog it.
    const Bag::CharacterBag& bag = dude.Bag();
    const bool roomy = bag.GetTotalCount() == d.UsefulCarry() && bag.maxCapacity - bag.GetTotalCount() >= 5;
    if (roomy && random.Chance(profile.strayChance)) {
        goal.stray = true;
        Say("[bot] walking straight across the piles");
    }
}

void AutoplayAgent::Tick() {
    auto* input = engine.FindService<engine::Input>();
    // Another source drives the input now (a replay took over): hands off.
    if (!input || input->source() != source || failed) return;

    const double now = engine.time().time;
    const LevelSurvey& s = FrameSurvey::Of(engine);
    if (s.level != level) WatchLevel(s.level.Get());
    if (!regionSeen || s.region != region) EnterRegion(s, now);

    PlayerDude* dude = s.character.Get();
    const bool canWalk =
        dude && dude->bag && dude->characterMoveController && dude->characterMoveController->isActiveAndEnabled();
    if (!s.inPlay || !canWalk) {
        // Loading, an intro or a scripted walk: nothing to steer, and no time lost.
        goal = {};
        thinkingUntil = -1;
        progressAt = now;
        Stand();
        return;
    }

    demand.Refresh(s, dude->Bag());
    const Demand& d = demand;
    int open = 0;
    for (auto& zone : s.zones)
        for (auto& need : zone.needs) open += need.open;
    int standing = 0;
    if (const Brawl::Battlefield* field = region ? region->battlefield.Get() : nullptr)
        standing = field->EnemiesAlive() + field->AliesAlive();
    const std::tuple<int, int, int> moved{dude->Bag().GetTotalCount(), open, standing};
    if (moved != progress) {
        progress = moved;
        progressAt = now;
    }

    if (thinkingUntil >= 0) {
        // The profile stands a moment before its next decision.
        if (now >= thinkingUntil) {
            thinkingUntil = -1;
            Decide(s, d, *dude, now);
        }
    } else if (!GoalHolds(s, d, *dude, now)) {
        NoteIncoming(s, d, *dude, now);
        const double wait = Hesitation(s, *dude);
        if (wait > 0) {
            goal = {};
            thinkingUntil = now + wait;
        } else {
            Decide(s, d, *dude, now);
        }
    } else if (goal.kind == GoalKind::Finish) {
        // Something may have come up meanwhile (the merchant's next upgrade, a new pile).
        Goal next = Choose(s, d, *dude, now);
        if (next.kind != GoalKind::Finish) Adopt(std::move(next), s, d, *dude, now);
    }

    // Straying picks up what nobody wants: a couple of such items and the walk goes round
    // the piles again, so the bag keeps its room.
    if (goal.stray && dude->Bag().GetTotalCount() - d.UsefulCarry() >= kStrayLoad) goal.stray = false;

    if (region && !regionEndSaid && now - progressAt > kStuckSeconds) return GiveUp(s, now);
    Pursue(s, *dude, now);
}

void AutoplayAgent::EnterRegion(const LevelSurvey& s, double now) {
    const bool had = static_cast<bool>(region);
    if (region) region->OnComplete.Unsubscribe(regionToken);
    region = s.region;
    regionSeen = true;
    goal = {};
    thinkingUntil = -1;
    regionEndSaid = !region;
    // The region raises OnComplete while the level moves on, so the line is said there and
    // then: the run may stop before the next frame (--levels).
    if (region) regionToken = region->OnComplete.Subscribe([this] { RegionEnded(); });
    progressAt = now;
    battleSeenAt = -1;
    if (region) {
        Say("[bot] " + Stamp() + ": " + ShortLabel(region->gameObject()) + " started");
        Say("[bot] playing " + ShortLabel(region->gameObject()));
    } else if (had) {
        Say("[bot] waiting for the next level");
    }
}

void AutoplayAgent::WatchLevel(Core::Level* next) {
    if (level) level->OnLevelComplete.Unsubscribe(levelToken);
    level = next;
    if (!level) return;
    levelToken = level->OnLevelComplete.Subscribe([this] {
        // The level hears of its last region's end before the bot does.
        RegionEnded();
        Say("[bot] " + Stamp() + ": " + level->gameObject().name() + " ended");
    });
}

void AutoplayAgent::RegionEnded() {
    if (regionEndSaid || !region) return;
    regionEndSaid = true;
    Say("[bot] " + Stamp() + ": " + ShortLabel(region->gameObject()) + " ended");
}

std::string AutoplayAgent::Stamp() const {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", engine.clock().NowSeconds());
    return text;
}

bool AutoplayAgent::BattleRuns() const {
    const Brawl::Battlefield* field = region ? region->battlefield.Get() : nullptr;
    return field && field->Started() && field->EnemiesAlive() > 0;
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
                if (!pile->producing && pile->arriving == 0) return false;
                // Rather deliver what is carried than wait long for a slow facility, and
                // go as soon as one zone can have all it takes of the type.
                if (d.UsefulCarry() > 0 && now - goal.lastProgress > kBatchSeconds) return false;
                if (CompletesAZone(s, d, goal.type) || StarvesAFacility(s, d, goal.type)) return false;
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
                if (goal.dump) return n.open > 0 && bag.GetItemsCount(n.type) > 0;
                return d.Takes(index, n.type) > 0 && Expected(d, n.type, now) > 0;
            });
            if (!takes) return false;
            // A zone gives one transfer per visit; one that has stopped taking though it
            // could (a purchase cleared it) wants the character to come in again.
            if (standing && !dude.IsMoving() && now - goal.lastProgress > kStallSeconds)
                StepOut(zone->area, dude, "[bot] stepping out of " + zone->label + " to deliver again");
            return true;
        }
        case GoalKind::Stash: {
            const StashView* stash = s.Find(goal.intake.Get());
            if (!stash || stash->full || bag.GetTotalCount() == 0 || UsefulExpected(d, now) > 0) return false;
            if (standing && !dude.IsMoving() && now - goal.lastProgress > kStallSeconds)
                StepOut(stash->area, dude, "[bot] stepping out of " + stash->label + " to put things away again");
            return true;
        }
    }
    return false;
}

bool AutoplayAgent::CompletesAZone(const LevelSurvey& s, const Demand& d, const std::string& type) const {
    const int carried = d.Carried(type);
    for (auto& zone : s.zones) {
        if (zone.arena && !d.Arming()) continue;
        const int takes = d.Takes(IndexOf(s, zone), type);
        if (takes > 0 && carried >= takes) return true;
    }
    return false;
}

bool AutoplayAgent::StarvesAFacility(const LevelSurvey& s, const Demand& d, const std::string& type) const {
    if (d.Carried(type) <= 0) return false;
    for (auto& zone : s.zones) {
        const size_t index = IndexOf(s, zone);
        for (auto& need : zone.needs) {
            if (need.kind != NeedView::Kind::Feed || need.type != type || d.Takes(index, type) <= 0) continue;
            const FactoryView* facility = s.Find(need.facility.Get());
            if (facility && facility->Starved()) return true;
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
    const FloorRect touch = pile.area.Grown(dude.HalfWidth());
    if (!touch.Contains(at)) return 1;
    const float toEdge = std::min({at.x - touch.min.x, touch.max.x - at.x, at.y - touch.min.y, touch.max.y - at.y});
    const float speed = std::max(dude.characterMoveController->CurrentSpeed(), kSlowest);
    const int more = static_cast<int>((now + toEdge / speed - goal.poppedAt) / kHandOverPeriod);
    // Only what the bag has room for: the pile puts back an item the bag refuses.
    const int room = std::max(0, dude.Bag().maxCapacity - dude.Bag().GetTotalCount());
    return std::min(room, 1 + std::min(pile.count, more));
}

AutoplayAgent::Goal AutoplayAgent::Choose(const LevelSurvey& s, const Demand& d, const PlayerDude& dude,
                                          double now, const double* pick) const {
    const glm::vec2 at = Floor(dude.transform().position());
    const bool full = dude.Bag().IsFull();
    Goal g;

    // The nearest takeable pile of a wanted type: with items on it, or empty with its
    // facility at work. The first in hierarchy order wins a tie.
    std::vector<const void*> some;  // a poor plan's candidates
    auto anyOf = [&]() -> const void* {
        if (some.empty()) return nullptr;
        return some[static_cast<size_t>(*pick * static_cast<double>(some.size())) % some.size()];
    };
    auto nearestPile = [&](bool stocked) -> const PileView* {
        const PileView* best = nullptr;
        float bestDistance = 0;
        some.clear();
        for (auto& p : s.piles) {
            if (!p.takeable || d.Wanted(p.type) <= Coming(p, dude, now)) continue;
            if (stocked ? p.count <= 0 : (p.count > 0 || (!p.producing && p.arriving == 0))) continue;
            if (pick) {
                some.push_back(&p);
                continue;
            }
            const float distance = glm::distance(at, Floor(p.centre));
            if (!best || distance < bestDistance) {
                best = &p;
                bestDistance = distance;
            }
        }
        return pick ? static_cast<const PileView*>(anyOf()) : best;
    };
    auto collect = [&](const PileView& p) {
        g.kind = GoalKind::Collect;
        g.pile = p.pile;
        g.type = p.type;
        return g;
    };

    // The zone that takes what the bag holds: the most urgent kind first, then the nearest.
    auto bestZone = [&](bool arenas) -> const ZoneView* {
        const ZoneView* best = nullptr;
        int bestRank = INT_MAX;
        float bestDistance = 0;
        some.clear();
        for (auto& zone : s.zones) {
            if (zone.arena && !arenas) continue;
            const size_t index = IndexOf(s, zone);
            int rank = INT_MAX;
            for (auto& need : zone.needs)
                if (d.Takes(index, need.type) > 0 && Expected(d, need.type, now) > 0)
                    rank = std::min(rank, Rank(need.kind));
            if (rank == INT_MAX) continue;
            if (pick) {
                some.push_back(&zone);
                continue;
            }
            const float distance = glm::distance(at, Floor(zone.centre));
            if (!best || rank < bestRank || (rank == bestRank && distance < bestDistance)) {
                best = &zone;
                bestRank = rank;
                bestDistance = distance;
            }
        }
        return pick ? static_cast<const ZoneView*>(anyOf()) : best;
    };
    auto deliver = [&](const ZoneView& zone) {
        g.kind = GoalKind::Deliver;
        g.zone = zone.zone;
        return g;
    };
    // Nothing in the bag is wanted, yet it leaves too little room for what is: put it all
    // away, if there is a stash.
    auto clogged = [&] {
        if (UsefulExpected(d, now) > 0 || dude.Bag().GetTotalCount() == 0) return false;
        if (full) return true;
        const int room = dude.Bag().maxCapacity - dude.Bag().GetTotalCount();
        return std::any_of(s.piles.begin(), s.piles.end(), [&](const PileView& p) {
            return p.takeable && (p.count > 0 || p.producing) && d.Wanted(p.type) > room;
        });
    };
    if (clogged()) {
        const StashView* best = nullptr;
        for (auto& stash : s.stashes)
            if (!stash.full &&
                (!best || glm::distance(at, Floor(stash.centre)) < glm::distance(at, Floor(best->centre))))
                best = &stash;
        if (best) {
            g.kind = GoalKind::Stash;
            g.intake = best->intake;
            return g;
        }
    }

    if (!full)
        if (const PileView* p = nearestPile(true)) return collect(*p);
    const bool useful = UsefulExpected(d, now) > 0;
    if (useful)
        if (const ZoneView* zone = bestZone(d.Arming())) return deliver(*zone);
    if (!full)
        if (const PileView* p = nearestPile(false)) return collect(*p);
    // Held back for the buildings, but there is nothing else the bot can do: arm the arena
    // rather than stand idle.
    if (useful)
        if (const ZoneView* zone = bestZone(true)) return deliver(*zone);

    // A careless player's bag can fill with what no requirement wants. Where no stash
    // takes it, it goes to the nearest zone that takes any of it (a facility's input), so
    // the bag has room again. The expert never carries such a load.
    if (full && !profile.Perfect() && UsefulExpected(d, now) == 0) {
        const ZoneView* best = nullptr;
        for (auto& zone : s.zones) {
            if (zone.arena) continue;
            const bool takes = std::any_of(zone.needs.begin(), zone.needs.end(), [&](const NeedView& n) {
                return n.open > 0 && dude.Bag().GetItemsCount(n.type) > 0;
            });
            if (takes && (!best || glm::distance(at, Floor(zone.centre)) < glm::distance(at, Floor(best->centre))))
                best = &zone;
        }
        if (best) {
            g.kind = GoalKind::Deliver;
            g.zone = best->zone;
            g.dump = true;
            return g;
        }
    }

    g.kind = GoalKind::Finish;
    g.since = now;
    return g;
}

void AutoplayAgent::NoteIncoming(const LevelSurvey& s, const Demand& d, const PlayerDude& dude, double now) {
    incoming = {};
    if (goal.kind != GoalKind::Collect) return;
    const PileView* pile = s.Find(goal.pile.Get());
    const int coming = pile ? Coming(*pile, dude, now) : 0;
    if (coming <= 0) return;
    incoming.type = goal.type;
    incoming.from = d.Carried(goal.type);
    incoming.count = coming;
    incoming.until = now + kIncomingSeconds;
}

int AutoplayAgent::Expected(const Demand& d, const std::string& type, double now) const {
    const int carried = d.Carried(type);
    if (type != incoming.type || now > incoming.until) return carried;
    return std::max(carried, incoming.from + incoming.count);
}

int AutoplayAgent::UsefulExpected(const Demand& d, double now) const {
    int useful = d.UsefulCarry();
    if (!incoming.type.empty() && now <= incoming.until) {
        const int need = d.Need(incoming.type);
        useful += std::min(need, Expected(d, incoming.type, now)) - std::min(need, d.Carried(incoming.type));
    }
    return useful;
}

void AutoplayAgent::Adopt(Goal next, const LevelSurvey& s, const Demand& d, const PlayerDude& dude, double now) {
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
            if (goal.dump) {
                Say("[bot] emptying the bag at " + zone->label);
                break;
            }
            const size_t index = IndexOf(s, *zone);
            std::string list;
            std::vector<std::string> listed;
            for (auto& need : zone->needs) {
                if (std::find(listed.begin(), listed.end(), need.type) != listed.end()) continue;
                listed.push_back(need.type);
                const int n = std::min(Expected(d, need.type, now), d.Takes(index, need.type));
                if (n <= 0) continue;
                list += (list.empty() ? "" : ", ") + std::to_string(n) + " " + need.type;
            }
            Say("[bot] delivering " + list + " to " + zone->label);
            break;
        }
        case GoalKind::Stash: {
            const StashView* stash = s.Find(goal.intake.Get());
            Say("[bot] putting " + std::to_string(dude.Bag().GetTotalCount()) + " unneeded items away at " +
                stash->label);
            break;
        }
        case GoalKind::None:
        case GoalKind::Finish: break;  // Finish speaks when it acts
    }
}

void AutoplayAgent::Pursue(const LevelSurvey& s, const PlayerDude& dude, double now) {
    glm::vec2 target;
    const FloorRect* own = nullptr;  // the target's own trigger: no obstacle on the way to it
    switch (goal.kind) {
        case GoalKind::None: Stand(); return;
        case GoalKind::Finish:
            Stand();
            if (BattleRuns() && battleSeenAt < 0) {
                battleSeenAt = now;
                Say("[bot] waiting for the battle at " + ShortLabel(region->battlefield->gameObject()));
            }
            return;
        case GoalKind::Collect: {
            const PileView* pile = s.Find(goal.pile.Get());
            if (!pile) return Stand();
            target = Floor(pile->centre);
            own = &pile->area;
            break;
        }
        case GoalKind::Deliver: {
            const ZoneView* zone = s.Find(goal.zone.Get());
            if (!zone) return Stand();
            target = Floor(zone->centre);
            break;
        }
        case GoalKind::Stash: {
            const StashView* stash = s.Find(goal.intake.Get());
            if (!stash) return Stand();
            target = Floor(stash->centre);
            own = &stash->area;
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
    if (goal.detour) {
        if (!Approach(s, dude, goal.via, own, goal.viaReached, goal.stray)) return;
        goal.detour = false;
    }
    const bool wasThere = goal.arrived;
    Approach(s, dude, target, own, goal.arrived, goal.stray);
    if (goal.arrived && !wasThere) goal.lastProgress = now;
}

void AutoplayAgent::GiveUp(const LevelSurvey& s, double now) {
    Stand();
    failed = true;
    Say("[bot] " + Stamp() + ": stuck in " + ShortLabel(region->gameObject()) + ", nothing moved for " +
        std::to_string(static_cast<int>(now - progressAt)) + " s: " + Why(s));
    engine.RequestQuit();
}

std::string AutoplayAgent::Why(const LevelSurvey& s) const {
    const Brawl::Battlefield* field = region->battlefield.Get();
    if (BattleRuns() && field->AliesAlive() == 0)
        return "every warrior at " + ShortLabel(field->gameObject()) + " has fallen";
    if (BattleRuns())
        return "the battle at " + ShortLabel(field->gameObject()) + " does not end (" +
               std::to_string(field->AliesAlive()) + " warriors, " + std::to_string(field->EnemiesAlive()) +
               " enemies standing)";
    std::string open;
    for (auto& zone : s.zones)
        for (auto& need : zone.needs) {
            if (need.open <= 0) continue;
            if (!open.empty()) open += ", ";
            open += std::to_string(need.open) + " " + need.type + " at " + zone.label;
        }
    std::string doing;
    switch (goal.kind) {
        case GoalKind::None:
        case GoalKind::Finish: doing = "nothing left the bot can do"; break;
        case GoalKind::Collect: doing = "waiting for " + goal.type + " that does not come"; break;
        case GoalKind::Deliver: doing = "delivering to a zone that takes nothing"; break;
        case GoalKind::Stash: doing = "putting things away in a stash that takes nothing"; break;
    }
    return doing + "; still open: " + (open.empty() ? "nothing" : open) + "; the bag holds " +
           std::to_string(s.character ? s.character->Bag().GetTotalCount() : 0) + " items";
}

bool AutoplayAgent::Approach(const LevelSurvey& s, const PlayerDude& dude, glm::vec2 target, const FloorRect* own,
                             bool& arrived, bool careless) {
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

    const float halfWidth = dude.HalfWidth();
    avoid.clear();
    auto keepOut = [&](const FloorRect& area) {
        if (!own || !(area == *own)) avoid.push_back(area.Grown(halfWidth + kTouchTolerance));
    };
    if (!careless)
        for (auto& pile : s.piles)
            if (pile.touchable) keepOut(pile.area);
    for (auto& area : s.keepClear) keepOut(area);
    const std::vector<glm::vec2>& path = planner.Plan(at, target, avoid, kCornerMargin);
    glm::vec2 next = path.front();
    if (path.size() > 1 && glm::distance(at, next) < kWaypointReached) next = path[1];
    Push(StickToward({next.x - at.x, 0, next.y - at.y}, CameraHeading()), dude);
    return false;
}

float AutoplayAgent::CameraHeading() {
    // Finding the main camera walks the whole tree: look again only when the tree has
    // changed or the one found is switched off.
    const uint64_t version = engine.world().version();
    if (!cameraFound || version != cameraVersion || (camera && !camera->isActiveAndEnabled())) {
        camera = engine::Camera::main();
        cameraVersion = version;
        cameraFound = true;
    }
    if (engine::Camera* c = camera.Get()) return c->transform().eulerAngles().y;
    return 0;
}

void AutoplayAgent::StepOut(const FloorRect& area, const PlayerDude& dude, const std::string& line) {
    const glm::vec2 at = Floor(dude.transform().position());
    const float off = dude.HalfWidth() + kExitMargin;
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
    if (stick != glm::vec2(0) && input && joystick && joystick->isActiveAndEnabled() &&
        input->stick().vector == stick && joystick->Direction() == glm::vec2(0))
        source->Push(engine::InputEvent::Stick(stick.x, stick.y));
}

void AutoplayAgent::Stand() { source->SetStick(0, 0); }

void AutoplayAgent::Say(const std::string& line) { engine::Log::Info(line); }

}  // namespace game
