#pragma once
// Runs the forgeland program as a player would, headless, and captures what it printed.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testing_support {

struct GameRunResult {
    int exitCode = -1;
    std::string out;  // standard output
    std::string err;  // standard error
    std::vector<std::string> OutLines() const;
};

// `args` are passed as they are; the program runs with no display and the dummy audio driver.
GameRunResult RunGame(const std::vector<std::string>& args);
// Any program the same way (a copy of the game, a build tool), from `workingDir` if given.
GameRunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::filesystem::path& workingDir = {});

// A fresh, empty folder under the system's temporary folder, removed by the destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

nlohmann::ordered_json ReadJson(const std::filesystem::path& file);
// The entry of the object at `path` in a state dump (--dump-state), or null when the object
// was not alive.
const nlohmann::ordered_json* FindDumpObject(const nlohmann::ordered_json& dump, const std::string& path);
void WriteText(const std::filesystem::path& file, const std::string& text);

}  // namespace testing_support
