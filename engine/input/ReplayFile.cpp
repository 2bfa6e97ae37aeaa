#include "engine/input/ReplayFile.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/compat/FromChars.h"
#include "engine/compat/ToChars.h"

namespace engine {
namespace {

using nlohmann::json;

const char* const kKinds[] = {"stick", "key", "click", "pause", "quit"};

// Reads one event; returns an error text without the index, or empty on success.
std::string ReadEvent(const json& j, InputEvent& out) {
    if (!j.is_object()) return "an event must be an object like {\"t\": 1.5, \"stick\": [1, 0]}";
    auto t = j.find("t");
    if (t == j.end()) return "missing \"t\" (seconds since the start)";
    if (!t->is_number()) return "\"t\" must be a number of seconds";
    const double time = t->get<double>();
    if (!std::isfinite(time) || time < 0) return "\"t\" must be 0 or more";

    const char* kind = nullptr;
    for (const char* k : kKinds) {
        if (!j.contains(k)) continue;
        if (kind) return std::string("has both \"") + kind + "\" and \"" + k + "\": one kind per event";
        kind = k;
    }
    if (!kind) return "needs one of \"stick\", \"key\", \"click\", \"pause\", \"quit\"";
    const std::string k = kind;
    for (auto& [member, value] : j.items()) {
        (void)value;
        if (member == "t" || member == k || (k == "key" && member == "down")) continue;
        return "unknown member \"" + member + "\" in a " + k + " event";
    }

    const json& v = j.at(k);
    if (k == "stick") {
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
            return "\"stick\" must be [h, v], two numbers";
        double h = v[0].get<double>(), vert = v[1].get<double>();
        if (!(std::abs(h) <= 1) || !(std::abs(vert) <= 1)) return "\"stick\" axes must be in [-1, 1]";
        out = InputEvent::Stick(static_cast<float>(h), static_cast<float>(vert), time);
    } else if (k == "key") {
        if (!v.is_string()) return "\"key\" must be a key name (" + KnownKeyNames() + ")";
        auto key = KeyFromName(v.get<std::string>());
        if (!key) return "unknown key \"" + v.get<std::string>() + "\" (known: " + KnownKeyNames() + ")";
        auto down = j.find("down");
        if (down == j.end() || !down->is_boolean()) return "a key event needs \"down\": true or false";
        out = InputEvent::KeyChange(*key, down->get<bool>(), time);
    } else if (k == "click") {
        if (!v.is_string() || v.get<std::string>().empty()) return "\"click\" must be the button's object name";
        out = InputEvent::Click(v.get<std::string>(), time);
    } else if (k == "pause") {
        if (!v.is_boolean()) return "\"pause\" must be true or false";
        out = InputEvent::Pause(v.get<bool>(), time);
    } else {
        if (!v.is_boolean() || !v.get<bool>()) return "\"quit\" must be true";
        out = InputEvent::Quit(time);
    }
    return {};
}

// The shortest decimal that reads back as the same float: 0.7f is written 0.7.
double Tidy(float f) {
    char buf[32];
    auto end = engine::compat::to_chars(buf, buf + sizeof buf, f).ptr;
    double d = 0;
    engine::compat::from_chars(buf, end, d);
    return d;
}

}  // namespace

std::optional<std::vector<InputEvent>> ParseReplay(std::string_view text, std::string& error) {
    json doc;
    try {
        doc = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {  // syntax, and numbers beyond a double (1e400)
        error = std::string("not valid JSON: ") + e.what();
        return std::nullopt;
    }
    if (!doc.is_object() || !doc.contains("events") || !doc["events"].is_array()) {
        error = "the file must be an object {\"events\": [...]}";
        return std::nullopt;
    }
    std::vector<InputEvent> events;
    const json& list = doc["events"];
    for (size_t i = 0; i < list.size(); ++i) {
        InputEvent e;
        std::string why;
        try {
            why = ReadEvent(list[i], e);
        } catch (const json::exception& ex) {  // a conversion ReadEvent's checks missed
            why = ex.what();
        }
        if (!why.empty()) {
            error = "events[" + std::to_string(i) + "]: " + why;
            return std::nullopt;
        }
        events.push_back(std::move(e));
    }
    return events;
}

std::optional<std::vector<InputEvent>> LoadReplayFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open the replay file";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto events = ParseReplay(text.str(), error);
    if (!events) error = path + ": " + error;
    return events;
}

std::string WriteReplay(const std::vector<InputEvent>& events) {
    // One event per line: a replay is read and edited by hand.
    std::string out = "{\"events\": [";
    bool first = true;
    for (const InputEvent& e : events) {
        nlohmann::ordered_json j;
        j["t"] = e.t;
        switch (e.kind) {
            case InputEventKind::Stick: j["stick"] = {Tidy(e.stick.x), Tidy(e.stick.y)}; break;
            case InputEventKind::Key:
                j["key"] = KeyName(e.key);
                j["down"] = e.down;
                break;
            case InputEventKind::Click: j["click"] = e.name; break;
            case InputEventKind::Pause: j["pause"] = e.paused; break;
            case InputEventKind::Quit: j["quit"] = true; break;
            case InputEventKind::Pointer: continue;
        }
        out += first ? "\n  " : ",\n  ";
        out += j.dump();
        first = false;
    }
    out += first ? "]}\n" : "\n]}\n";
    return out;
}

bool SaveReplayFile(const std::string& path, const std::vector<InputEvent>& events, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out << WriteReplay(events);
    if (!out) {
        error = path + ": cannot write the replay file";
        return false;
    }
    return true;
}

}  // namespace engine
