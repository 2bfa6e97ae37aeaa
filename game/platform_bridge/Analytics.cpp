#include "game/platform_bridge/Analytics.h"

#include <charconv>
#include <limits>
#include <stdexcept>
#include <utility>

#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/platform_bridge/MyAds.h"

namespace Log = engine::Log;
using engine::PlayerPrefs;
using Json = nlohmann::ordered_json;

std::optional<Analytics::LevelEndEventData> Analytics::pendingLevelEndData;

namespace {

// A float as the JSON number that reads back as the same float: widened as it is, 12.2f
// would be written as 12.199999809265137.
double ShortestDouble(float value) {
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    if (ec != std::errc()) return value;
    double shortest = value;
    std::from_chars(text, end, shortest);
    return shortest;
}

const Json* Member(const Json& json, const char* name) {
    auto it = json.find(name);
    return it == json.end() || it->is_null() ? nullptr : &*it;
}

[[noreturn]] void WrongKind(const char* name, const char* expected, const Json& value) {
    throw std::invalid_argument(std::string("level end record: member \"") + name + "\" should be " + expected +
                                ", got " + value.dump());
}

void Read(const Json& json, const char* name, int& out) {
    const Json* value = Member(json, name);
    if (!value) return;
    if (!value->is_number_integer()) WrongKind(name, "an integer", *value);
    const bool fits = value->is_number_unsigned()
                          ? value->get<unsigned long long>() <= static_cast<unsigned long long>(std::numeric_limits<int>::max())
                          : value->get<long long>() >= std::numeric_limits<int>::min() &&
                                value->get<long long>() <= std::numeric_limits<int>::max();
    if (!fits) WrongKind(name, "a 32-bit integer", *value);
    out = value->get<int>();
}

void Read(const Json& json, const char* name, bool& out) {
    const Json* value = Member(json, name);
    if (!value) return;
    if (!value->is_boolean()) WrongKind(name, "true or false", *value);
    out = value->get<bool>();
}

void Read(const Json& json, const char* name, float& out) {
    const Json* value = Member(json, name);
    if (!value) return;
    if (!value->is_number()) WrongKind(name, "a number", *value);
    out = static_cast<float>(value->get<double>());
}

void Read(const Json& json, const char* name, std::optional<std::string>& out) {
    const Json* value = Member(json, name);
    if (!value) return;
    if (!value->is_string()) WrongKind(name, "a string", *value);
    out = value->get<std::string>();
}

// Stored text to a record; none for the empty text a clear leaves (or a JSON null).
std::optional<Analytics::LevelEndEventData> ParseStored(const std::string& text) {
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return std::nullopt;
    Json json = Json::parse(text);
    if (json.is_null()) return std::nullopt;
    return Analytics::LevelEndEventData::FromJson(json);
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
    Json json = Json::object();
    json["lvlNumber"] = lvlNumber;
    json["lvlCount"] = lvlCount;
    json["levelLoop"] = levelLoop;
    json["win"] = win;
    json["progress01"] = progress01;
    json["currentLevelName"] = currentLevelName ? Json(*currentLevelName) : Json(nullptr);
    json["time"] = ShortestDouble(time);
    json["averageFps"] = ShortestDouble(averageFps);
    return json;
}

Analytics::LevelEndEventData Analytics::LevelEndEventData::FromJson(const Json& json) {
    if (!json.is_object()) throw std::invalid_argument("level end record: expected a JSON object, got " + json.dump());
    LevelEndEventData data;
    Read(json, "lvlNumber", data.lvlNumber);
    Read(json, "lvlCount", data.lvlCount);
    Read(json, "levelLoop", data.levelLoop);
    Read(json, "win", data.win);
    Read(json, "progress01", data.progress01);
    Read(json, "currentLevelName", data.currentLevelName);
    Read(json, "time", data.time);
    Read(json, "averageFps", data.averageFps);
    return data;
}

// ---- Analytics ----

void Analytics::Init() {
    try {
        if (PlayerPrefs::HasKey(PendingLevelEndEventDataPropertyKey)) {
            // On a failure the stored text stays as it was, for a later look.
            pendingLevelEndData = ParseStored(PlayerPrefs::GetString(PendingLevelEndEventDataPropertyKey));
            SendPendingLevelEndEvent();
        }
    } catch (const std::exception& e) {
        Log::Error(e.what());
    }
    Ads().ShowBannerAd();
}

void Analytics::StartLevel(int, int, int, const std::string&) {}

void Analytics::SetPendingLevelEndEvent(std::optional<LevelEndEventData> data) {
    try {
        if (data) {
            // Both texts first, so that a record that cannot be written changes nothing.
            const Json json = data->ToJson();
            const std::string compact = json.dump();
            const std::string indented = json.dump(2);
            pendingLevelEndData = std::move(data);
            PlayerPrefs::SetString(PendingLevelEndEventDataPropertyKey, compact);
            PlayerPrefs::Save();
            Log::Info("Setting pending level end event: " + indented);
        } else {
            pendingLevelEndData.reset();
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
