#pragma once
// JsonTextEdit: changes values inside the text of a JSON file and leaves every other byte
// as it was, so a hand-laid-out data file keeps its layout, its key order and its numbers
// as written (1 stays 1, 0.50 stays 0.50), and a diff shows only the values changed.
//
// Places are named by a path of member names and list indices from the top value. A new
// member goes after the last one of its object, on a line of its own when the members
// there stand on lines of their own.
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

using JsonPath = std::vector<std::variant<std::string, size_t>>;

class JsonTextEdit {
public:
    // False (with the parser's message in `error`) when the text is not JSON.
    bool Parse(std::string text, std::string& error);

    // Replaces the value at `at`; false when there is none.
    bool Replace(const JsonPath& at, const nlohmann::ordered_json& value);
    // Adds member `key` to the object at `at`; false when there is no object there or it
    // already has the member.
    bool Insert(const JsonPath& at, const std::string& key, const nlohmann::ordered_json& value);
    bool Has(const JsonPath& at) const { return Find(at) != nullptr; }

    // The text with every change made.
    std::string Result() const;
    size_t ChangeCount() const { return edits_.size(); }

    // The compact form new values are written in: numbers as the shortest text that reads
    // back as the same float, lists on one line.
    static std::string Compact(const nlohmann::ordered_json& value);

private:
    struct Node {
        size_t begin = 0, end = 0;  // the value's text
        size_t keyBegin = 0;        // for an object member: where its key starts
        std::string key;            // for an object member: its key
        char kind = 0;              // '{', '[' or 'v'
        // Members hold their key themselves: a std::pair would need Node complete here.
        std::vector<Node> members;
        std::vector<Node> elements;
    };
    struct Edit {
        size_t begin, end;
        std::string text;
        size_t order;
    };
    bool ParseValue(size_t& pos, Node& node, std::string& error, int depth);
    void SkipSpace(size_t& pos) const;
    const Node* Find(const JsonPath& at) const;

    std::string text_;
    Node root_;
    std::vector<Edit> edits_;
};

}  // namespace engine
