#pragma once
// Analytics: level-end records and the game's ad requests at start and at each level end.
//
// At most one record is pending: the one kept while the application is in the background,
// stored under "pendingLevelEndEventData" as compact JSON so that a run that ends in the
// background reports it at the next start. Reporting means writing it to the log.
//
// Static only; main thread only.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Event.h"

class Analytics {
public:
    Analytics() = delete;

    // One level's end (or the state of a level left for the background).
    struct LevelEndEventData {
        LevelEndEventData(int lvlNumber, int lvlCount, int levelLoop, bool win, int progress01,
                          std::optional<std::string> currentLevelName, float time, float averageFps);

        int lvlNumber = 0;
        int lvlCount = 0;
        int levelLoop = 0;
        bool win = false;
        int progress01 = 0;
        std::optional<std::string> currentLevelName;  // JSON null when absent
        float time = 0;                               // [Units: seconds]
        float averageFps = 0;

        // Members named as the fields, in their order; floats as JSON numbers.
        nlohmann::ordered_json ToJson() const;
        // Read by member name: missing or null members keep 0, false or none, unknown
        // ones are ignored. Throws on a value that is not a JSON object. A member of the
        // wrong kind, or beyond its field's range, throws too, unless `repairs` is given:
        // it then reads as missing (or the nearest value the field holds) and is
        // described there.
        static LevelEndEventData FromJson(const nlohmann::ordered_json& json,
                                          std::vector<std::string>* repairs = nullptr);

        bool operator==(const LevelEndEventData&) const = default;

    private:
        LevelEndEventData() = default;
    };

    static constexpr const char* PendingLevelEndEventDataPropertyKey = "pendingLevelEndEventData";

    // At the game's start: reports a record left pending by the last run, then asks for
    // the banner. Needs MyAds::instance; a missing one throws to the caller.
    static void Init();
    // Kept for the level flow's shape; nothing is recorded at a level's start.
    static void StartLevel(int lvlNumber, int lvlCount, int levelLoop, const std::string& currentLevelName);
    // A record makes it the pending one and stores it (logged); none clears both silently.
    static void SetPendingLevelEndEvent(std::optional<LevelEndEventData> data);
    // Logs the pending record, if any, and clears it.
    static void SendPendingLevelEndEvent();
    // Asks for an interstitial video; the record itself goes only to LevelEnded's listeners.
    static void EndLevel(const LevelEndEventData& data);
    // Raised by EndLevel with each level-end record, before the ad request (the balance
    // lab's records listen; a listener unsubscribes before it goes).
    static engine::Event<const LevelEndEventData&>& LevelEnded();
    // Asks the bridge for the rating link and drops it. Needs MyAds::instance.
    static void RateUs(int rate);

    // The pending record in memory, for inspection.
    static const std::optional<LevelEndEventData>& PendingLevelEndData() { return pendingLevelEndData; }

private:
    static std::optional<LevelEndEventData> pendingLevelEndData;
};
