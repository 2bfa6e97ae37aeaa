#include "engine/io/JsonParse.h"

namespace engine {

namespace {

template <class Json>
bool Parse(std::string_view text, Json& out, std::string& why, JsonParseOptions options) {
    out = Json();
    JsonBuilder<Json> builder(out);
    const bool ok = Json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json,
                                    /*strict=*/true, options.allowComments);
    if (ok) return true;
    why = builder.Error();
    // What was built so far is half a document: drop it here, while it is certain to be
    // shallow enough to free.
    out = Json();
    return false;
}

}  // namespace

bool ParseJson(std::string_view text, nlohmann::ordered_json& out, std::string& why, JsonParseOptions options) {
    return Parse(text, out, why, options);
}

bool ParseJson(std::string_view text, nlohmann::json& out, std::string& why, JsonParseOptions options) {
    return Parse(text, out, why, options);
}

std::string JsonTooDeep() {
    return "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels of arrays and objects";
}

std::string QuoteAtMost(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return std::string(text);
    // Never cut a UTF-8 sequence in two: back up to the start of the character.
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size() - cut) + " more bytes)";
}

}  // namespace engine
