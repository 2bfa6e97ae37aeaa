/*
 * Turns a run into JSON lines held in memory, one for a region and one for a level, until they are
 * written to a file. A PreUpdate hook compares the surveyed region with the last one seen: a
 * change closes the old record as incomplete and opens the next, and while play goes on the survey
 * feeds waits, deliveries and purchase times into the open record. Battle, upgrade and completion
 * events fill in what polling would miss or see late. Listeners belong to the open region, so they
 * have to be removed before its record is reset. Text adds provisional lines for whatever is still
 * open.
 */
#include "game/balance/RunRecorder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/io/OutputFile.h"
#include "engine/log/Log.h"
#include "game/bag/CharacterBag.h"
#include "game/core/Level.h"
#include "game/core/Region.h"

namespace game {

namespace {

using Json = nlohmann::ordered_json;

// Seconds to the millisecond: the lines stay short and read the same on every machine.
double Ms(double seconds) { return std::round(seconds * 1000.0) / 1000.0; }

}  // namespace

// The hook and the LevelEnded subscription both capture this, so the destructor has to undo both.
RunRecorder::RunRecorder(engine::Engine& e) : engine(e) {
    hook = engine.AddHook(engine::Phase::PreUpdate, [this] { Tick(); });
    levelEndToken =
        Analytics::LevelEnded().Subscribe([this](const Analytics::LevelEndEventData& record) { LevelEnded(record); });
}

// Leave takes the remaining listeners off the open region. No line is made for it here, and the
// collected lines go with the recorder, so writing has to come first.
RunRecorder::~RunRecorder() {
    engine.RemoveHook(hook);
    Analytics::LevelEnded().Unsubscribe(levelEndToken);
    Leave();
}

// A later call replaces the subject. Head reads it as a line is made, so lines already collected
// keep the earlier profile and seed.
RunRecorder& RunRecorder::Install(engine::Engine& e, RecordsSubject subject) {
    RunRecorder& recorder = e.Service<RunRecorder>();
    recorder.subject = std::move(subject);
    return recorder;
}

double RunRecorder::Now() const { return engine.time().time; }

void RunRecorder::Tick() {
    const double now = Now();
    const LevelSurvey& survey = FrameSurvey::Of(engine);
    // seen makes the first tick count as a change whatever the survey holds. seenRegion outlives
    // the record: after RegionEnded has reset region, a survey still showing the finished region
    // does not open it a second time.
    if (!seen || survey.region != seenRegion) {
        seen = true;
        seenRegion = survey.region;
        // A region that gave way without finishing (the level was replaced) is left so.
        if (region) {
            lines.push_back(RegionLine(*region, false, now).dump());
            Leave();
            region.reset();
        }
        if (survey.region && survey.level) Enter(survey, now);
    }
    if (region && survey.inPlay) Watch(survey, now);
}

void RunRecorder::Enter(const LevelSurvey& s, double now) {
    const std::string levelName = s.level->gameObject().name();
    // Levels are told apart by name: a region of a level with the same name continues the open
    // record, while another name closes it as incomplete, which the null record stands for.
    if (level && level->name != levelName) {
        lines.push_back(LevelLine(*level, nullptr, now).dump());
        level.reset();
    }
    if (!level) level = OpenLevel{levelName, now, 0, 0};
    ++level->regions;

    OpenRegion& r = region.emplace();
    r.region = s.region;
    r.level = levelName;
    r.name = s.region->gameObject().name();
    r.start = now;
    // The region raises OnComplete while the level moves on: the line is made there and then.
    r.token = s.region->OnComplete.Subscribe([this] { RegionEnded(); });
    if (Brawl::Battlefield* field = s.region->battlefield.Get()) {
        r.field = field;
        r.startedToken = field->onBattleStarted.AddListener([this] { BattleStarted(); });
        r.finishedToken = field->onBattleFinished.AddListener([this] { BattleFinished(); });
    }
    for (Merchant::Merchant* merchant : s.region->gameObject().GetComponentsInChildren<Merchant::Merchant>(true)) {
        for (const engine::Ref<Merchant::Upgrade>& upgrade : merchant->upgrades) {
            if (!upgrade) continue;
            Purchase& p = r.purchases.emplace_back();
            p.merchant = merchant;
            p.upgrade = upgrade;
            Json price = Json::object();
            for (const Merchant::UpgradePrice& row : upgrade->price) price[row.ResName] = row.Amount;
            // The null times mean "not yet". Watch tests for them so that it stamps each moment
            // once, and an upgrade never bought keeps its null in the output.
            p.line = {{"merchant", ShortLabel(merchant->gameObject())},
                      {"upgrade", upgrade->gameObject().name()},
                      {"offered", nullptr},
                      {"affordable", nullptr},
                      {"bought", nullptr},
                      {"price", std::move(price)}};
            // The listener keeps an index, not a pointer, because purchases is still growing and
            // may move its elements.
            const size_t at = r.purchases.size() - 1;
            p.token = upgrade->onApplied.AddListener([this, at] {
                if (region && at < region->purchases.size()) region->purchases[at].line["bought"] = Ms(Now());
            });
        }
    }
    // No count is known yet, so the first watched frame only sets the baseline and cannot pass for
    // a delivery.
    lastBag = -1;
}

// Removes the listeners but keeps the record; the callers reset region afterwards. The upgrades,
// the battlefield and the region may be gone by now, hence the checks.
void RunRecorder::Leave() {
    if (!region) return;
    OpenRegion& r = *region;
    if (r.region) r.region->OnComplete.Unsubscribe(r.token);
    if (r.field) {
        r.field->onBattleStarted.RemoveListener(r.startedToken);
        r.field->onBattleFinished.RemoveListener(r.finishedToken);
    }
    for (Purchase& p : r.purchases)
        if (p.upgrade) p.upgrade->onApplied.RemoveListener(p.token);
}

void RunRecorder::Watch(const LevelSurvey& s, double now) {
    OpenRegion& r = *region;
    const PlayerDude* dude = s.character.Get();
    if (!dude || !dude->bag) return;
    const Bag::CharacterBag& bag = dude->Bag();
    const glm::vec2 at{dude->transform().position().x, dude->transform().position().z};
    const float halfWidth = dude->HalfWidth();

    // Standing on an empty pile: waiting for what its facility makes.
    if (dude->characterMoveController && !dude->IsMoving())
        for (const PileView& pile : s.piles) {
            // The area is widened by half the character's width, so touching its edge counts. The
            // loop ends at the first match, so overlapping piles do not count the same frame
            // twice.
            if (!pile.takeable || pile.count > 0 || !pile.area.Grown(halfWidth).Contains(at)) continue;
            // Waits are keyed by label in the order they first occurred; piles with the same label
            // share one total.
            auto it = std::find_if(r.waits.begin(), r.waits.end(), [&](const auto& w) { return w.first == pile.label; });
            if (it == r.waits.end()) it = r.waits.insert(r.waits.end(), {pile.label, 0.0});
            it->second += engine.time().deltaTime;
            break;
        }

    // Items leaving the bag while the character stands in a zone are a delivery there.
    const int total = bag.GetTotalCount();
    const ZoneView* in = nullptr;
    for (const ZoneView& zone : s.zones)
        if (zone.area.Grown(halfWidth).Contains(at)) {
            in = &zone;
            break;
        }
    // Stepping out ends the delivery, so coming back to the same zone starts a new entry.
    if (!in) {
        r.deliveringTo = nullptr;
    } else if (lastBag >= 0 && total < lastBag) {
        // The first drop in a zone opens an entry with the count before it. A bag going 12, 11, 10
        // gives carried 12 and delivered 1, then 2. A pick-up in between changes neither number.
        if (r.deliveringTo != in->zone.Get()) {
            r.deliveringTo = in->zone.Get();
            r.deliveries.push_back({{"t", Ms(now)},
                                    {"zone", in->label},
                                    {"carried", lastBag},
                                    {"capacity", bag.maxCapacity},
                                    {"delivered", 0}});
        }
        Json& delivery = r.deliveries.back();
        delivery["delivered"] = delivery["delivered"].get<int>() + (lastBag - total);
    }
    // Updated outside the zones too, so items lost elsewhere are not charged to the next zone
    // entered.
    lastBag = total;

    for (Purchase& p : r.purchases) {
        if (!p.upgrade || !p.merchant || !p.line["bought"].is_null() || p.upgrade->IsFinished()) continue;
        // Only the merchant's current upgrade is on offer; the later ones keep their nulls until
        // their turn comes.
        if (p.merchant->Current() != p.upgrade) continue;
        if (p.line["offered"].is_null()) p.line["offered"] = Ms(now);
        if (!p.line["affordable"].is_null()) continue;
        // Affordable: what is still unpaid lies in the bag or on the region's piles.
        const ZoneView* zone = s.Find(p.merchant.Get());
        // Without a zone or any listed need nothing can be judged, so the time stays null and the
        // next watched frame tries again.
        if (!zone || zone->needs.empty()) continue;
        bool enough = true;
        for (const NeedView& need : zone->needs) {
            // With 10 still open, 4 in the bag and takeable piles of 3 and 3 are just enough. One
            // need that falls short is enough to hold the stamp back.
            int have = bag.GetItemsCount(need.type);
            for (const PileView& pile : s.piles)
                if (pile.takeable && pile.type == need.type) have += pile.count;
            if (have < need.open) enough = false;
        }
        if (enough) p.line["affordable"] = Ms(now);
    }
}

// Powers and head counts are those at the start. The entry stands as not won, with null end
// values, until BattleFinished fills them in; each start adds its own entry.
void RunRecorder::BattleStarted() {
    if (!region || !region->field) return;
    const Brawl::Battlefield& field = *region->field;
    Battle& b = region->battles.emplace_back();
    b.line = {{"arena", ShortLabel(field.gameObject())},
              {"ourPower", field.ourBasePower + field.AddedPower()},
              {"enemyPower", field.enemiesPower},
              {"warriors", field.AliesAlive()},
              {"enemies", field.EnemiesAlive()},
              {"start", Ms(Now())},
              {"end", nullptr},
              {"length", nullptr},
              {"won", false},
              {"warriorsLeft", nullptr}};
}

void RunRecorder::BattleFinished() {
    // ended lets a battle be closed once, whether the win is heard here first or RegionEnded gets
    // ahead of it.
    if (!region || region->battles.empty() || region->battles.back().ended) return;
    Battle& b = region->battles.back();
    const double now = Now();
    b.ended = true;
    b.line["end"] = Ms(now);
    b.line["length"] = Ms(now - b.line["start"].get<double>());
    b.line["won"] = true;
    b.line["warriorsLeft"] = region->field ? region->field->AliesAlive() : 0;
}

// Reached from OnComplete and from LevelEnded; whichever comes first writes the line, and the
// other finds no open region.
void RunRecorder::RegionEnded() {
    if (!region) return;
    // The won battle finishes the region before this recorder hears of the win itself.
    if (region->field && region->field->EnemiesAlive() == 0) BattleFinished();
    const nlohmann::ordered_json line = RegionLine(*region, true, Now());
    lines.push_back(line.dump());
    // Adds the rounded wait from the line, so the level's total agrees with its finished regions'
    // lines.
    if (level) level->wait += line["wait"].get<double>();
    Leave();
    region.reset();
}

void RunRecorder::LevelEnded(const Analytics::LevelEndEventData& record) {
    // The level hears of its last region's end before the region's other listeners.
    RegionEnded();
    const double now = Now();
    const OpenLevel l = level ? *level : OpenLevel{record.currentLevelName.value_or(""), now, 0, 0};
    lines.push_back(LevelLine(l, &record, now).dump());
    level.reset();
}

void RunRecorder::Head(Json& line, const char* kind) const {
    line["kind"] = kind;
    line["profile"] = subject.profile ? Json(*subject.profile) : Json(nullptr);
    line["seed"] = subject.seed ? Json(*subject.seed) : Json(nullptr);
}

Json RunRecorder::RegionLine(const OpenRegion& r, bool complete, double end) const {
    Json line;
    Head(line, "region");
    line["level"] = r.level;
    line["region"] = r.name;
    line["start"] = Ms(r.start);
    line["end"] = Ms(end);
    // Rounded from the exact difference, so it may be a millisecond off the printed ends: 1.0004
    // to 2.0006 prints 1 and 2.001, but a time of 1.
    line["time"] = Ms(end - r.start);
    line["complete"] = complete;
    double wait = 0;
    Json waits = Json::object();
    for (const auto& [pile, seconds] : r.waits) {
        wait += seconds;
        waits[pile] = Ms(seconds);
    }
    line["wait"] = Ms(wait);
    line["waits"] = std::move(waits);
    line["deliveries"] = r.deliveries;
    double fill = 0;
    for (const Json& d : r.deliveries)
        fill += d["carried"].get<double>() / std::max(1.0, d["capacity"].get<double>());
    // The mean share of the bag in use when deliveries began: 6 of 10 and 10 of 10 give 0.8. Null
    // tells "no deliveries" from a fill of zero.
    line["fill"] = r.deliveries.empty() ? Json(nullptr) : Json(Ms(fill / static_cast<double>(r.deliveries.size())));
    Json purchases = Json::array();
    for (const Purchase& p : r.purchases) purchases.push_back(p.line);
    line["purchases"] = std::move(purchases);
    Json battles = Json::array();
    for (const Battle& b : r.battles) {
        // A copy, so the provisional length goes into this line alone and the battle can still end
        // normally.
        Json battle = b.line;
        if (!b.ended) {
            // Still fighting: every warrior may have fallen, and then it never ends.
            battle["length"] = Ms(end - battle["start"].get<double>());
            if (r.field) battle["warriorsLeft"] = r.field->AliesAlive();
        }
        battles.push_back(std::move(battle));
    }
    line["battles"] = std::move(battles);
    return line;
}

Json RunRecorder::LevelLine(const OpenLevel& l, const Analytics::LevelEndEventData* record, double end) const {
    Json line;
    Head(line, "level");
    line["level"] = l.name;
    line["start"] = Ms(l.start);
    line["end"] = Ms(end);
    line["time"] = Ms(end - l.start);
    line["regions"] = l.regions;
    double wait = l.wait;
    // The open region's waits reach l.wait only when it completes, so an unfinished level adds
    // them here.
    if (!record && region)
        for (const auto& w : region->waits) wait += w.second;
    line["wait"] = Ms(wait);
    line["complete"] = record != nullptr;
    line["record"] = record ? record->ToJson() : Json(nullptr);
    return line;
}

// Changes no record, so it can be called in mid-run and again later; the provisional lines come
// after the finished ones.
std::string RunRecorder::Text() const {
    std::string text;
    for (const std::string& line : lines) text += line + '\n';
    const double now = Now();
    if (region) text += RegionLine(*region, false, now).dump() + '\n';
    if (level) text += LevelLine(*level, nullptr, now).dump() + '\n';
    return text;
}

bool RunRecorder::Write(const std::filesystem::path& file) const {
    // Through the checked writer: a full disk or a path that is no regular file leaves the
    // old records as they were and says why.
    std::string error;
    if (!engine::WriteOutputFile(file, Text(), error)) {
        engine::Log::Error("Records: " + error);
        return false;
    }
    return true;
}

void InstallRunRecords(engine::Engine& engine, RecordsSubject subject) { RunRecorder::Install(engine, std::move(subject)); }

bool WriteRunRecords(engine::Engine& engine, const std::filesystem::path& file) {
    // Only looks the recorder up: if none was installed this reports it and returns false, leaving
    // the file alone.
    const RunRecorder* recorder = engine.FindService<RunRecorder>();
    if (!recorder) {
        engine::Log::Error("Cannot write the records to " + file.string() + ": nothing recorded them");
        return false;
    }
    return recorder->Write(file);
}

}  // namespace game
