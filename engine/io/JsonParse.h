#pragma once
// ParseJson: the one way a JSON document from outside (the store, scenes, templates,
// animator files, replays, models, records) becomes a document in memory.
//
// Two things the JSON library's own parse does not give:
//  - a nesting limit. Parsing itself is iterative, but writing, copying, comparing and
//    destroying a document recurse once per level, and so do our readers: a file nested
//    60,000 levels deep runs the stack out wherever it is next touched. A document deeper
//    than kMaxJsonDepth is refused while it is read, before the deep part is built.
//  - time linear in the text. The ordered document type looks members up one by one, so
//    its own parse is quadratic in an object's size (100,000 members took seconds); here
//    members are appended, and a repeated name found through an index.
// What is built is what the library's parse builds: members in the text's order, a
// repeated member keeping its first place and its last value.
#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// [Limits: arrays and objects nest at most this deep; the document `[]` is depth 1]
// Far more than any file of ours needs (scenes nest about 30), far less than the stack
// holds even in a sanitizer build on a worker thread.
inline constexpr int kMaxJsonDepth = 256;

struct JsonParseOptions {
    bool allowComments = false;  // `//` and `/* */` (animator controller files)
};

// False when the text is not JSON or nests too deep; `why` then holds the library's
// message ("[json.exception.parse_error.101] parse error at line 3, column 5: ...") or
// JsonTooDeep(). `out` is unspecified after a failure.
bool ParseJson(std::string_view text, nlohmann::ordered_json& out, std::string& why, JsonParseOptions options = {});
bool ParseJson(std::string_view text, nlohmann::json& out, std::string& why, JsonParseOptions options = {});

// The reason given for a document past the limit.
std::string JsonTooDeep();

// At most `limit` characters of `text`, and a note of how much was left out: what a log
// line quotes of a stored value (a value can be megabytes).
std::string QuoteAtMost(std::string_view text, std::size_t limit = 200);

// The building half of ParseJson as a SAX handler, for readers that stream a large file
// and build one small part at a time (the replay reader builds one event at a time).
// `baseDepth` is how deep the built value sits in the whole document: the limit counts
// from the document's top. Reset() starts the next value.
template <class Json>
class JsonBuilder {
public:
    using number_integer_t = typename Json::number_integer_t;
    using number_unsigned_t = typename Json::number_unsigned_t;
    using number_float_t = typename Json::number_float_t;
    using string_t = typename Json::string_t;
    using binary_t = typename Json::binary_t;

    explicit JsonBuilder(Json& out, int baseDepth = 0) : root_(out), baseDepth_(baseDepth) {}

    void Reset() {
        stack_.clear();
        indexes_.clear();
        complete_ = false;
        tooDeep_ = false;
    }
    // True once a whole value has been built into `out`.
    bool Complete() const { return complete_; }
    bool TooDeep() const { return tooDeep_; }
    const std::string& Error() const { return error_; }

    bool null() { return Put(Json(nullptr)); }
    bool boolean(bool v) { return Put(Json(v)); }
    bool number_integer(number_integer_t v) { return Put(Json(v)); }
    bool number_unsigned(number_unsigned_t v) { return Put(Json(v)); }
    bool number_float(number_float_t v, const string_t&) { return Put(Json(v)); }
    bool string(string_t& v) { return Put(Json(std::move(v))); }
    bool binary(binary_t& v) { return Put(Json::binary(std::move(v))); }
    bool start_object(std::size_t) { return Open(Json::object()); }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool key(string_t& name) {
        Json& object = *stack_.back();
        auto& members = object.template get_ref<typename Json::object_t&>();
        pendingMember_ = &MemberSlot(members, name);
        return true;
    }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        error_ = e.what();
        return false;
    }

private:
    // A small object is searched in place; past this many members an index is kept.
    static constexpr std::size_t kIndexFrom = 16;
    using Index = std::unordered_map<std::string, std::size_t>;

    template <class Members>
    Json& MemberSlot(Members& members, string_t& name) {
        if constexpr (std::is_same_v<Json, nlohmann::ordered_json>) {
            using Base = typename Members::Container;
            Base& list = members;
            Index& index = indexes_.back();
            if (list.size() < kIndexFrom) {
                for (auto& member : list)
                    if (member.first == name) return member.second;
            } else {
                if (index.empty())
                    for (std::size_t i = 0; i < list.size(); ++i) index.emplace(list[i].first, i);
                if (auto found = index.find(name); found != index.end()) return list[found->second].second;
                index.emplace(name, list.size());
            }
            list.emplace_back(std::move(name), Json());
            return list.back().second;
        } else {
            return members[std::move(name)];
        }
    }

    int Depth() const { return baseDepth_ + static_cast<int>(stack_.size()); }

    // Where the next value goes: the root, the member just named, or the end of an array.
    Json* Slot() {
        if (stack_.empty()) return &root_;
        Json& top = *stack_.back();
        if (top.is_object()) return pendingMember_;
        top.push_back(Json());
        return &top.back();
    }

    bool Put(Json value) {
        Json* slot = Slot();
        *slot = std::move(value);
        if (stack_.empty()) complete_ = true;
        return true;
    }

    bool Open(Json container) {
        if (Depth() + 1 > kMaxJsonDepth) {
            tooDeep_ = true;
            error_ = JsonTooDeep();
            return false;
        }
        Json* slot = Slot();
        *slot = std::move(container);
        stack_.push_back(slot);
        indexes_.emplace_back();
        return true;
    }

    bool Close() {
        stack_.pop_back();
        indexes_.pop_back();
        if (stack_.empty()) complete_ = true;
        return true;
    }

    Json& root_;
    int baseDepth_ = 0;
    std::vector<Json*> stack_;
    std::vector<Index> indexes_;  // one per open container; used by large objects only
    Json* pendingMember_ = nullptr;
    bool complete_ = false;
    bool tooDeep_ = false;
    std::string error_;
};

}  // namespace engine
