#pragma once
// RunRecorder: what `forgeland --records FILE` writes for the balance lab (tools/balance):
// one JSON line per region and one per level, in the order they end, written at exit.
// It watches the world as it is played, bot or person, and changes nothing in it.
//
//   {"kind": "region", "profile": "novice", "seed": 3, "level": "Level2", "region": "Region1",
//    "start": 66.8, "end": 108.8, "time": 42.0, "complete": true,
//    "wait": 3.1, "waits": {"Mine/OrePile": 3.1},
//    "deliveries": [{"t": 80.2, "zone": "Region1/BuildingSite", "carried": 10, "capacity": 10,
//                    "delivered": 10}],
//    "fill": 1.0,
//    "purchases": [{"merchant": "Region2/Merchant", "upgrade": "BagUpgrade", "offered": 70.1,
//                   "affordable": 75.3, "bought": 82.4, "price": {"plank": 12}}],
//    "battles": [{"arena": "Region1/Arena", "ourPower": 40, "enemyPower": 30, "warriors": 4,
//                 "enemies": 3, "start": 101.0, "end": 108.8, "length": 7.8, "won": true,
//                 "warriorsLeft": 3}]}
//   {"kind": "level", "profile": "novice", "seed": 3, "level": "Level2", "start": 66.8,
//    "end": 152.5, "time": 85.7, "regions": 2, "wait": 5.0, "complete": true,
//    "record": {"lvlNumber": 2, ..., "time": 86.0, "averageFps": 0.0}}
//
// Times are game time in seconds. "profile" and "seed" are null when nobody gave them (a
// person playing). A region or level still going when the run ends is written with
// "complete": false, "end" the time of the end, and a level so left has "record": null.
//
//   wait        standing still on an empty pile the character could take from
//   deliveries  each time items left the bag into a zone: what the bag held as the zone
//               started taking, and how many it took before the character left
//   fill        the mean of carried / capacity over the region's deliveries (null: none)
//   purchases   every upgrade the region's merchants sell: when it went on sale, when the
//               bag and the region's piles first held what was still unpaid of it, and
//               when it was bought (null when it did not happen)
//   battles     the army powers as the battle started, its length and how it ended; a
//               battle whose warriors have all fallen never ends ("won": false)
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/loop/Engine.h"
#include "game/battle/Battlefield.h"
#include "game/bot/LevelSurvey.h"
#include "game/merchant/Merchant.h"
#include "game/platform_bridge/Analytics.h"

namespace game {

// Who plays, as the records name it.
struct RecordsSubject {
    std::optional<std::string> profile;
    std::optional<uint64_t> seed;
};

// What the recorder keeps of the region and level going on. At namespace scope: a nested
// struct with member initialisers cannot be built by std::optional inside its own class.
namespace recording {

struct Purchase {
    engine::Ref<Merchant::Merchant> merchant;
    engine::Ref<Merchant::Upgrade> upgrade;
    engine::EventToken token = 0;
    nlohmann::ordered_json line;
};
struct Battle {
    nlohmann::ordered_json line;
    bool ended = false;
};
struct OpenRegion {
    engine::Ref<Core::Region> region;
    engine::EventToken token = 0;
    engine::Ref<Brawl::Battlefield> field;
    engine::EventToken startedToken = 0, finishedToken = 0;
    std::string level, name;
    double start = 0;
    std::vector<std::pair<std::string, double>> waits;  // by pile, in the order first waited at
    nlohmann::ordered_json deliveries = nlohmann::ordered_json::array();
    std::vector<Purchase> purchases;
    std::vector<Battle> battles;
    // The delivery going on: the zone the bag gives to, and its entry in `deliveries`.
    const void* deliveringTo = nullptr;
};
struct OpenLevel {
    std::string name;
    double start = 0;
    int regions = 0;
    double wait = 0;
};

}  // namespace recording

class RunRecorder {
public:
    // Engine services are made with the engine: use Install.
    explicit RunRecorder(engine::Engine& engine);
    ~RunRecorder();
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;

    // The engine's recorder, created on first use; it watches from the next frame on.
    static RunRecorder& Install(engine::Engine& engine, RecordsSubject subject);

    // The lines so far, and those of a region and a level still going, each ending in a
    // newline. The recorder goes on as before.
    std::string Text() const;
    // Text() into `file` (replaced). False, with an error logged, when it could not be written.
    bool Write(const std::filesystem::path& file) const;

private:
    using Purchase = recording::Purchase;
    using Battle = recording::Battle;
    using OpenRegion = recording::OpenRegion;
    using OpenLevel = recording::OpenLevel;

    void Tick();
    void Enter(const LevelSurvey& s, double now);
    void Leave();  // drops the open region's listeners
    void Watch(const LevelSurvey& s, double now);
    void BattleStarted();
    void BattleFinished();
    void RegionEnded();
    void LevelEnded(const Analytics::LevelEndEventData& record);
    nlohmann::ordered_json RegionLine(const OpenRegion& r, bool complete, double end) const;
    nlohmann::ordered_json LevelLine(const OpenLevel& l, const Analytics::LevelEndEventData* record, double end) const;
    void Head(nlohmann::ordered_json& line, const char* kind) const;
    double Now() const;

    engine::Engine& engine;
    engine::Engine::HookId hook = 0;
    engine::EventToken levelEndToken = 0;
    RecordsSubject subject;
    bool seen = false;  // a survey has been taken
    engine::Ref<Core::Region> seenRegion;  // the region in play at the last survey
    std::optional<OpenRegion> region;
    std::optional<OpenLevel> level;
    int lastBag = -1;
    std::vector<std::string> lines;  // finished lines, compact JSON
};

// `forgeland --records FILE`: the engine's recorder, before the scene loads.
void InstallRunRecords(engine::Engine& engine, RecordsSubject subject);
// At exit: the records into `file`. False (an error logged) when writing failed or no
// recorder was installed.
bool WriteRunRecords(engine::Engine& engine, const std::filesystem::path& file);

}  // namespace game
