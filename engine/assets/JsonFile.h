#pragma once
// Reading a data file's JSON with the errors the loaders report: a file that cannot be
// opened, or text that is not JSON (with the parser's line and column).
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/LoadError.h"

namespace engine {

bool ReadTextFile(const std::filesystem::path& file, std::string& text);
// Each returns false and adds one error on failure; `fileLabel` names the file in it.
bool ParseJsonText(std::string_view text, const std::string& fileLabel, nlohmann::ordered_json& out,
                   LoadErrors& errors);
bool ReadJsonFile(const std::filesystem::path& file, const std::string& fileLabel, nlohmann::ordered_json& out,
                  LoadErrors& errors);

}  // namespace engine
