#include "game/platform_bridge/Analytics.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/compat/FromChars.h"
#include "engine/compat/ToChars.h"
#include "engine/io/JsonParse.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/platform_bridge/MyAds.h"

namespace Log = engine::Log;
using engine::PlayerPrefs;
using Json = nlohmann::ordered_json;

// SendPendingLevelEndEvent looks only at this copy; the stored text is read back in Init alone.
std::optional<Analytics::LevelEndEventData> Analytics::pendingLevelEndData;

namespace {

// A float as the JSON number that reads back as the same float: widened as it is, 12.2f
// would be written as 12.199999809265137.
double ShortestDouble(float value) {
    char text[32];
    auto [end, ec] = engine::compat::to_chars(text, text + sizeof text, value);
    if (ec != std::errc()) return value;
    double shortest = value;
    engine::compat::from_chars(text, end, shortest);
    return shortest;
}

const Json* Member(const Json& json, const char* name) {
    auto it = json.find(name);
    // Null counts as absent, so the Read overloads leave the field as it was. The pointer refers
    // into json and must not outlive it.
    return it == json.end() || it->is_null() ? nullptr : &*it;
}

// A member of the wrong kind or out of its type's range: with `repairs`, read as the
// nearest value its field can hold (or as missing) and described there; without, thrown.
void Repaired(std::vector<std::string>* repairs, const char* name, const char* expected, const Json& value,
              const std::string& readAs) {
    const std::string what = std::string("member \"") + name + "\" is " + engine::QuoteAtMost(value.dump()) +
                             ", not " + expected;
    if (!repairs) throw std::invalid_argument("level end record: " + what);
    repairs->push_back(what + "; read as " + readAs);
}

void Read(const Json& json, const char* name, int& out, std::vector<std::string>* repairs) {
    const Json* value = Member(json, name);
    if (!value) return;
    if (!value->is_number_integer()) return Repaired(repairs, name, "an integer", *value, "0");
    constexpr long long kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    const long long n = value->is_number_unsigned()
                            ? static_cast<long long>(std::min<unsigned long long>(value->get<unsigned long long>(), kMax + 1ULL))
                            : value->get<long long>();
    if (n < kMin || n > kMax) {
        out = static_cast<int>(n < kMin ? kMin : kMax);
        return Repaired(repairs, name, "a 32-bit integer", *value, std::to_string(out));
    }
    out = static_cast<int>(n);
}

void Read(const Json& json, const char* name, bool& out, std::vector<std::string>* repairs) {
    const Json* value = Member(json, name);
    if (!value) return;
    if (!value->is_boolean()) return Repaired(repairs, name, "true or false", *value, "false");
    out = value->get<bool>();
}

void Read(const Json& json, const char* name, float& out, std::vector<std::string>* repairs) {
    const Json* value = Member(json, name);
    if (!value) return;
    if (!value->is_number()) return Repaired(repairs, name, "a number", *value, "0");
    const double d = value->get<double>();
    constexpr double kMax = std::numeric_limits<float>::max();
    if (d > kMax || d < -kMax) {
        // Narrowed as it is, it would be undefined (and infinite at best).
        out = static_cast<float>(d > 0 ? kMax : -kMax);
        return Repaired(repairs, name, "a number a float can hold", *value, Json(out).dump());
    }
    out = static_cast<float>(d);
}

void Read(const Json& json, const char* name, std::optional<std::string>& out, std::vector<std::string>* repairs) {
    const Json* value = Member(json, name);
    if (!value) return;
    if (!value->is_string()) return Repaired(repairs, name, "a string", *value, "none");
    out = value->get<std::string>();
}

// Stored text to a record; none for the empty text a clear leaves (or a JSON null).
std::optional<Analytics::LevelEndEventData> ParseStored(const std::string& text, std::vector<std::string>& repairs) {
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return std::nullopt;
    Json json;
    std::string why;
    if (!engine::ParseJson(text, json, why)) throw std::invalid_argument(why);
    if (json.is_null()) return std::nullopt;
    return Analytics::LevelEndEventData::FromJson(json, &repairs);
}

// Callers reach the bridge without checking for it; in C++ the missing instance must be
// turned into an error the caller (or the engine, above a hook) can log.
MyAds& Ads() {
    if (!MyAds::instance) throw std::logic_error("MyAds instance is missing: the game's scene needs a MyAds");
    return *MyAds::instance;
}

}  // namespace

// ---- LevelEndEventData ----

Analytics::LevelEndEventData::LevelEndEventData(int number, int count, int loop, bool won, int progress,
                                                std::optional<std::string> levelName, float playTime, float fps)
    : lvlNumber(number),
      lvlCount(count),
      levelLoop(loop),
      win(won),
      progress01(progress),
      currentLevelName(std::move(levelName)),
      time(playTime),
      averageFps(fps) {}

Json Analytics::LevelEndEventData::ToJson() const {
    // The ordered JSON type keeps insertion order, so the assignments below fix the member order
    // of the text.
    Json json = Json::object();
    json["lvlNumber"] = lvlNumber;
    json["lvlCount"] = lvlCount;
    json["levelLoop"] = levelLoop;
    json["win"] = win;
    json["progress01"] = progress01;
    json["currentLevelName"] = currentLevelName ? Json(*currentLevelName) : Json(nullptr);
    // NaN or infinity is dumped as null, which FromJson then reads back as 0.
    json["time"] = ShortestDouble(time);
    json["averageFps"] = ShortestDouble(averageFps);
    return json;
}

Analytics::LevelEndEventData Analytics::LevelEndEventData::FromJson(const Json& json, std::vector<std::string>* repairs) {
    if (!json.is_object())
        throw std::invalid_argument("level end record: expected a JSON object, got " + engine::QuoteAtMost(json.dump()));
    LevelEndEventData data;
    Read(json, "lvlNumber", data.lvlNumber, repairs);
    Read(json, "lvlCount", data.lvlCount, repairs);
    Read(json, "levelLoop", data.levelLoop, repairs);
    Read(json, "win", data.win, repairs);
    Read(json, "progress01", data.progress01, repairs);
    Read(json, "currentLevelName", data.currentLevelName, repairs);
    Read(json, "time", data.time, repairs);
    Read(json, "averageFps", data.averageFps, repairs);
    return data;
}

// ---- Analytics ----

void Analytics::Init() {
    const std::string key = PendingLevelEndEventDataPropertyKey;
    try {
        if (PlayerPrefs::HasKey(key)) {
            const std::string text = PlayerPrefs::GetString(key);
            std::vector<std::string> repairs;
            pendingLevelEndData = ParseStored(text, repairs);
            // A record with members out of range is still sent, repaired; what was stored
            // stays readable under "<key>.corrupt".
            if (!repairs.empty()) {
                const std::string aside = PlayerPrefs::KeepAside(key, text);
                for (const std::string& repair : repairs)
                    Log::Warning("Analytics: the pending level end record under \"" + key + "\" in " +
                                 PlayerPrefs::Current().Describe() + ": " + repair + " (the stored text is kept as \"" +
                                 aside + "\")");
            }
            SendPendingLevelEndEvent();
        }
    } catch (const std::exception& e) {
        // Text that is no record at all stays as it was, for a later look; the next pause
        // or return replaces it.
        Log::Error("Analytics: the pending level end record under \"" + key + "\" in " +
                   PlayerPrefs::Current().Describe() + " cannot be read: " + e.what() + "; it is left as it is");
    }
    Ads().ShowBannerAd();
}

void Analytics::StartLevel(int, int, int, const std::string&) {}

void Analytics::SetPendingLevelEndEvent(std::optional<LevelEndEventData> data) {
    try {
        if (data) {
            // Both texts first, so that a record that cannot be written changes nothing.
            const Json json = data->ToJson();
            // dump throws on a string that is not valid UTF-8, such as a badly encoded level name;
            // the catch logs it and the earlier record stays pending.
            const std::string compact = json.dump();
            const std::string indented = json.dump(2);
            pendingLevelEndData = std::move(data);
            PlayerPrefs::SetString(PendingLevelEndEventDataPropertyKey, compact);
            PlayerPrefs::Save();
            Log::Info("Setting pending level end event: " + indented);
        } else {
            pendingLevelEndData.reset();
            // The key itself remains after a clear, so Init still finds it and relies on
            // ParseStored to turn blank text into no record.
            PlayerPrefs::SetString(PendingLevelEndEventDataPropertyKey, "");
            PlayerPrefs::Save();
        }
    } catch (const std::exception& e) {
        Log::Error(e.what());
    }
}

void Analytics::SendPendingLevelEndEvent() {
    try {
        if (!pendingLevelEndData) return;
        Log::Info("Sending pending level end event: " + pendingLevelEndData->ToJson().dump(2));
        // Cleared only after the log line is built, so a record that fails to serialize stays
        // pending.
        SetPendingLevelEndEvent(std::nullopt);
    } catch (const std::exception& e) {
        Log::Error(e.what());
    }
}

engine::Event<const Analytics::LevelEndEventData&>& Analytics::LevelEnded() {
    static engine::Event<const LevelEndEventData&> event;
    return event;
}

void Analytics::EndLevel(const LevelEndEventData& data) {
    LevelEnded().Raise(data);
    try {
        Ads().ShowInterVideoAd();
    } catch (const std::exception& e) {
        Log::Error(e.what());
    }
}

void Analytics::RateUs(int) { (void)Ads().GetScoreUrl(); }
