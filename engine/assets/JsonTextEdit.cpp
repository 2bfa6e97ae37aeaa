/*
 * Changes single values in a JSON text while keeping the rest of its layout as written. Parse
 * builds a tree of Nodes that hold byte offsets into the text, and Find walks a path through it.
 * Replace and Insert only queue Edits against those offsets, and Result applies them to a copy, so
 * the text and tree stay as parsed until the next Parse.
 */
#include "engine/assets/JsonTextEdit.h"

#include <algorithm>
#include <cstring>
#include <cmath>

#include "engine/compat/ToChars.h"
#include "engine/io/JsonParse.h"

namespace engine {

using json = nlohmann::ordered_json;

namespace {
// Bounds the recursion of ParseValue, so deeply nested text ends in an error and not in a stack
// overflow.
constexpr int kMaxDepth = 512;
}

void JsonTextEdit::SkipSpace(size_t& pos) const {
    while (pos < text_.size() && (text_[pos] == ' ' || text_[pos] == '\n' || text_[pos] == '\r' || text_[pos] == '\t'))
        ++pos;
}

bool JsonTextEdit::Parse(std::string text, std::string& error) {
    // The parser has the last word on what is JSON; the walk below only finds where things are.
    json checked;
    // Text refused here leaves the previous text, tree and edits in place, as they are replaced
    // only afterwards.
    if (!ParseJson(text, checked, error)) return false;
    text_ = std::move(text);
    edits_.clear();
    root_ = Node{};
    size_t pos = 0;
    SkipSpace(pos);
    return ParseValue(pos, root_, error, 0);
}

// Records where the value at pos begins and ends and leaves pos just behind it. It relies on the
// parser having accepted the text and does not check commas, colons or literals itself.
bool JsonTextEdit::ParseValue(size_t& pos, Node& node, std::string& error, int depth) {
    if (depth > kMaxDepth || pos >= text_.size()) {
        error = "unexpected layout";
        return false;
    }
    node.begin = pos;
    const char c = text_[pos];
    // Takes the position of the opening quote and returns the one after the closing quote. A
    // backslash skips the next character, so in "a\"b" the inner quote does not end the string.
    auto endOfString = [&](size_t p) {
        for (++p; p < text_.size(); ++p) {
            if (text_[p] == '\\') ++p;
            else if (text_[p] == '"') return p + 1;
        }
        return p;
    };
    if (c == '{' || c == '[') {
        node.kind = c;
        const char close = c == '{' ? '}' : ']';
        ++pos;
        SkipSpace(pos);
        while (pos < text_.size() && text_[pos] != close) {
            if (c == '{') {
                const size_t keyBegin = pos;
                const size_t keyEnd = endOfString(pos);
                // The key is decoded by the parser, so one written with escapes still matches the
                // plain name in a path.
                std::string key = json::parse(text_.substr(keyBegin, keyEnd - keyBegin)).get<std::string>();
                pos = keyEnd;
                SkipSpace(pos);
                ++pos;  // ':'
                SkipSpace(pos);
                Node member;
                if (!ParseValue(pos, member, error, depth + 1)) return false;
                member.keyBegin = keyBegin;
                member.key = std::move(key);
                node.members.push_back(std::move(member));
            } else {
                Node element;
                if (!ParseValue(pos, element, error, depth + 1)) return false;
                node.elements.push_back(std::move(element));
            }
            SkipSpace(pos);
            if (pos < text_.size() && text_[pos] == ',') ++pos;
            SkipSpace(pos);
        }
        node.end = ++pos;
        return true;
    }
    node.kind = 'v';
    if (c == '"') {
        pos = endOfString(pos);
    } else {
        while (pos < text_.size() && !std::strchr(",]} \n\r\t", text_[pos])) ++pos;
    }
    node.end = pos;
    return true;
}

const JsonTextEdit::Node* JsonTextEdit::Find(const JsonPath& at) const {
    // An empty path returns the root. The pointer leads into the tree and is good only until the
    // next Parse.
    const Node* node = &root_;
    for (const auto& step : at) {
        if (const auto* key = std::get_if<std::string>(&step)) {
            if (node->kind != '{') return nullptr;
            // The last of equal keys is the one the parser keeps.
            auto it = std::find_if(node->members.rbegin(), node->members.rend(),
                                   [&](const Node& m) { return m.key == *key; });
            if (it == node->members.rend()) return nullptr;
            node = &*it;
        } else {
            const size_t i = std::get<size_t>(step);
            if (node->kind != '[' || i >= node->elements.size()) return nullptr;
            node = &node->elements[i];
        }
    }
    return node;
}

bool JsonTextEdit::Replace(const JsonPath& at, const json& value) {
    const Node* node = Find(at);
    if (!node) return false;
    edits_.push_back(Edit{node->begin, node->end, Compact(value), edits_.size()});
    return true;
}

bool JsonTextEdit::Insert(const JsonPath& at, const std::string& key, const json& value) {
    const Node* node = Find(at);
    if (!node || node->kind != '{') return false;
    for (auto& m : node->members)
        if (m.key == key) return false;
    // The key goes through dump to get its quotes and escapes.
    const std::string member = json(key).dump() + ": " + Compact(value);
    if (node->members.empty()) {
        // Replaces everything between the braces, blanks included: "{ }" with the member "a": 1
        // becomes {"a": 1}.
        edits_.push_back(Edit{node->begin + 1, node->end - 1, member, edits_.size()});
        return true;
    }
    const Node& last = node->members.back();
    // The last member's own line start, when it has a line to itself: the new one gets the same.
    size_t lineStart = last.keyBegin;
    while (lineStart > 0 && (text_[lineStart - 1] == ' ' || text_[lineStart - 1] == '\t')) --lineStart;
    // Used when the last member shares its line with something before it, as in {"a": 1}.
    // Otherwise its indentation is copied: after four spaces the separator is a comma, a newline
    // and four spaces.
    std::string separator = ", ";
    if (lineStart > 0 && text_[lineStart - 1] == '\n')
        separator = ",\n" + text_.substr(lineStart, last.keyBegin - lineStart);
    edits_.push_back(Edit{last.end, last.end, separator + member, edits_.size()});
    return true;
}

std::string JsonTextEdit::Result() const {
    std::vector<Edit> edits = edits_;
    // From the end backwards, so earlier offsets stay true; at one place, in the order made.
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) {
        // For equal offsets the later edit is applied first. The earlier one is then inserted in
        // front of it, which leaves both in the order they were made.
        return a.begin != b.begin ? a.begin > b.begin : a.order > b.order;
    });
    std::string out = text_;
    for (const Edit& e : edits) out.replace(e.begin, e.end - e.begin, e.text);
    return out;
}

std::string JsonTextEdit::Compact(const json& value) {
    if (value.is_number_float()) {
        const double d = value.get<double>();
        const float f = static_cast<float>(d);
        // A double that is exactly a float is written with the float's shorter digits: 0.1f held
        // as 0.10000000149011612 comes out as 0.1 and reads back as the same float. Other doubles
        // keep their full digits.
        if (!std::isfinite(f) || static_cast<double>(f) != d) return value.dump();
        char buffer[32];
        auto [end, ec] = engine::compat::to_chars(buffer, buffer + sizeof buffer, f);
        return ec == std::errc() ? std::string(buffer, end) : value.dump();
    }
    if (value.is_array()) {
        std::string out = "[";
        for (size_t i = 0; i < value.size(); ++i) out += (i ? ", " : "") + Compact(value[i]);
        return out + "]";
    }
    if (value.is_object()) {
        std::string out = "{";
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it, first = false)
            out += (first ? "" : ", ") + json(it.key()).dump() + ": " + Compact(it.value());
        return out + "}";
    }
    return value.dump();
}

}  // namespace engine
