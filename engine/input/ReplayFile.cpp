#include "engine/input/ReplayFile.h"

#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/compat/FromChars.h"
#include "engine/compat/ToChars.h"
#include "engine/io/JsonParse.h"
#include "engine/io/OutputFile.h"

namespace engine {
namespace {

using nlohmann::json;

// The reader looks for kinds in this order. A kind added here needs its own branch in ReadEvent,
// whose final else treats anything left over as quit.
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
        // With "key" and "click" both present, kind is already "key" when "click" turns up, and
        // the error names both.
        if (kind) return std::string("has both \"") + kind + "\" and \"" + k + "\": one kind per event";
        kind = k;
    }
    if (!kind) return "needs one of \"stick\", \"key\", \"click\", \"pause\", \"quit\"";
    const std::string k = kind;
    // A misspelt member is an error, not silently ignored, and "down" belongs to key events alone:
    // on a stick event it is reported as unknown.
    for (auto& [member, value] : j.items()) {
        (void)value;
        if (member == "t" || member == k || (k == "key" && member == "down")) continue;
        return "unknown member \"" + member + "\" in a " + k + " event";
    }

    const json& v = j.at(k);
    if (k == "stick") {
        // The size is tested before v[0] and v[1] because indexing a const JSON array out of range
        // is not checked.
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
            return "\"stick\" must be [h, v], two numbers";
        double h = v[0].get<double>(), vert = v[1].get<double>();
        // Written as a negated <= so that a NaN, which fails that comparison, would be refused
        // too.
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

namespace {

// Reads a replay as a stream of parser events, building one event's JSON at a time: a
// long recording costs its events, not a document of all of them (3 million events
// took 1.7 GB as one document). What it accepts and refuses, and the messages, are those
// of reading the whole document first: a JSON error anywhere wins over a wrong shape,
// which wins over a bad event; a repeated "events" member counts as its last.
template <class Events>
class ReplayReader {
public:
    using Builder = JsonBuilder<json>;
    using number_integer_t = Builder::number_integer_t;
    using number_unsigned_t = Builder::number_unsigned_t;
    using number_float_t = Builder::number_float_t;
    using string_t = Builder::string_t;
    using binary_t = Builder::binary_t;

    explicit ReplayReader(Events& events) : events_(events) {}

    // The message for a run that did not fail in the parser (ok is its result).
    bool Finish(bool ok, std::string& error) {
        if (!ok) {
            error = "not valid JSON: " + (!parserError_.empty() ? parserError_ : tooDeep_ ? JsonTooDeep() : builder_.Error());
            return false;
        }
        if (!rootIsObject_ || !haveEvents_ || eventsNotArray_) {
            error = "the file must be an object {\"events\": [...]}";
            return false;
        }
        if (!eventError_.empty()) {
            error = eventError_;
            return false;
        }
        return true;
    }

    bool null() { return Value([&](Builder& b) { return b.null(); }); }
    bool boolean(bool v) { return Value([&](Builder& b) { return b.boolean(v); }); }
    bool number_integer(number_integer_t v) { return Value([&](Builder& b) { return b.number_integer(v); }); }
    bool number_unsigned(number_unsigned_t v) { return Value([&](Builder& b) { return b.number_unsigned(v); }); }
    bool number_float(number_float_t v, const string_t& s) {
        return Value([&](Builder& b) { return b.number_float(v, s); });
    }
    bool string(string_t& v) { return Value([&](Builder& b) { return b.string(v); }); }
    bool binary(binary_t& v) { return Value([&](Builder& b) { return b.binary(v); }); }
    bool key(string_t& name) {
        if (building_) return builder_.key(name);
        if (depth_ == 1) nextIsEvents_ = name == "events";
        return true;
    }
    bool start_object(std::size_t n) { return Open(false, [&](Builder& b) { return b.start_object(n); }); }
    bool start_array(std::size_t n) { return Open(true, [&](Builder& b) { return b.start_array(n); }); }
    bool end_object() { return Close([&](Builder& b) { return b.end_object(); }); }
    bool end_array() { return Close([&](Builder& b) { return b.end_array(); }); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        parserError_ = e.what();
        return false;
    }

private:
    // A member of the root other than "events", or anything under one, is only counted.
    bool AtEventSlot() const { return inEvents_ && depth_ == 2; }

    void EventsMember(bool isArray) {
        // A later "events" replaces an earlier one, as a document read whole would have it.
        events_.clear();
        eventError_.clear();
        index_ = 0;
        haveEvents_ = true;
        eventsNotArray_ = !isArray;
        inEvents_ = isArray;
    }

    template <class Step>
    bool Value(Step step) {
        if (building_) return step(builder_) && Built();
        if (depth_ == 0) {
            rootIsObject_ = false;
            return true;
        }
        if (depth_ == 1 && nextIsEvents_) {
            EventsMember(false);
            return true;
        }
        if (AtEventSlot()) {
            builder_.Reset();
            building_ = true;
            return step(builder_) && Built();
        }
        return true;
    }

    template <class Step>
    bool Open(bool isArray, Step step) {
        if (building_) return step(builder_);
        if (depth_ == 1 && nextIsEvents_) {
            EventsMember(isArray);
            nextIsEvents_ = false;
        } else if (AtEventSlot()) {
            builder_.Reset();
            building_ = true;
            return step(builder_);
        }
        if (depth_ == 0) rootIsObject_ = !isArray;
        if (++depth_ > kMaxJsonDepth) {
            tooDeep_ = true;
            return false;
        }
        return true;
    }

    template <class Step>
    bool Close(Step step) {
        if (building_) return step(builder_) && Built();
        if (AtEventSlot()) inEvents_ = false;
        --depth_;
        return true;
    }

    // After each step of a built event: once it is whole, it becomes an InputEvent.
    bool Built() {
        if (!builder_.Complete()) return true;
        building_ = false;
        const size_t i = index_++;
        if (!eventError_.empty()) return true;  // the first bad event is the one reported
        InputEvent e;
        std::string why;
        try {
            why = ReadEvent(current_, e);
        } catch (const json::exception& ex) {  // a conversion ReadEvent's checks missed
            why = ex.what();
        }
        if (why.empty()) events_.push_back(std::move(e));
        else eventError_ = "events[" + std::to_string(i) + "]: " + why;
        current_ = json();
        return true;
    }

    Events& events_;
    json current_;
    Builder builder_{current_, 2};  // an event sits in the root object's "events" array
    int depth_ = 0;                  // containers open outside the event being built
    bool building_ = false;
    bool rootIsObject_ = false;
    bool nextIsEvents_ = false;
    bool haveEvents_ = false;
    bool eventsNotArray_ = false;
    bool inEvents_ = false;
    bool tooDeep_ = false;
    size_t index_ = 0;
    std::string eventError_;
    std::string parserError_;
};

}  // namespace

std::optional<std::vector<InputEvent>> ParseReplay(std::string_view text, std::string& error) {
    std::vector<InputEvent> events;
    ReplayReader reader(events);
    const bool ok = json::sax_parse(text.begin(), text.end(), &reader);
    if (!reader.Finish(ok, error)) return std::nullopt;
    return events;
}

std::optional<std::deque<InputEvent>> LoadReplayFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open the replay file";
        return std::nullopt;
    }
    std::deque<InputEvent> events;  // grows without copying what it holds
    ReplayReader reader(events);
    const bool ok = json::sax_parse(in, &reader);
    if (in.bad()) {
        error = path + ": cannot read the replay file";
        return std::nullopt;
    }
    if (!reader.Finish(ok, error)) {
        error = path + ": " + error;
        return std::nullopt;
    }
    return events;
}

std::string WriteReplay(const std::vector<InputEvent>& events) {
    // One event per line: a replay is read and edited by hand.
    std::string out = "{\"events\": [";
    // Turns false at the first event written, not the first one seen, so a leading pointer event
    // leaves no stray comma and an empty list gives {"events": []}.
    bool first = true;
    for (const InputEvent& e : events) {
        // Keeps insertion order so "t" leads the line; the plain json type sorts its members and
        // would put "key" before it.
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
            // continue acts on the loop, not the switch, and so skips the append below.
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
    return WriteOutputFile(path, WriteReplay(events), error);
}

}  // namespace engine
