/*
 * Reads a file into memory and parses it as JSON, turning each failure into one error line under
 * the caller's label.
 */
#include "engine/assets/JsonFile.h"

#include <fstream>
#include <sstream>

#include "engine/io/JsonParse.h"

namespace engine {

using json = nlohmann::ordered_json;

bool ReadTextFile(const std::filesystem::path& file, std::string& text) {
    std::ifstream in(file, std::ios::binary);
    // Tests only that the file opened. An empty file gives empty text and true, and it is then up
    // to the JSON parser to refuse it.
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}

bool ParseJsonText(std::string_view text, const std::string& fileLabel, json& out, LoadErrors& errors) {
    std::string what;
    if (ParseJson(text, out, what)) return true;
    // "[json.exception.parse_error.101] parse error at line 3, column 5: ..."
    if (auto close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
        what = what.substr(close + 2);
    errors.push_back(LoadError{fileLabel, "", "", "", "not valid JSON: " + what});
    return false;
}

bool ReadJsonFile(const std::filesystem::path& file, const std::string& fileLabel, json& out, LoadErrors& errors) {
    std::string text;
    std::error_code ec;
    // Directories are ruled out first because on some platforms opening one as a stream succeeds.
    // The error_code overload keeps is_directory from throwing.
    if (std::filesystem::is_directory(file, ec) || !ReadTextFile(file, text)) {
        errors.push_back(LoadError{fileLabel, "", "", "", "cannot open the file"});
        return false;
    }
    return ParseJsonText(text, fileLabel, out, errors);
}

}  // namespace engine
