#pragma once
// The command line. Keep it exactly as documented in the README: outside tools rely on it.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace forgeland {

struct Options {
    bool headless = false;
    std::string scene = "scenes/Game.json";  // under the assets folder
    std::string dataDir;                     // empty: the XDG data folder
    std::optional<double> seconds;
    std::optional<int> levels;
    bool autoplay = false;
    std::string replay;
    std::string record;
    int fps = 60;
    std::string screenshot;
    std::string dumpState;
    std::string assets;  // empty: found next to the program or in the source tree
    double adCloseAfter = 5.0;
    std::string bridge = "desktop";  // the Java layer's backend: "desktop" or "jvm"
    std::vector<std::string> validate;
    bool fullscreen = false;                       // start in desktop fullscreen
    std::optional<std::pair<int, int>> window;     // start windowed at this size in points
    bool timings = false;  // print where start-up time went and the frame costs at exit
    bool dev = false;                              // the developer overlay starts open
    std::string profile;                 // --autoplay: the bot's player profile; empty: the expert
    std::optional<uint64_t> seed;        // --autoplay: the profile's chances
    std::string records;                 // one JSON line per region and per level, at exit
};

// Parses argv. Returns an exit code when the program should stop at once: 0 after --help
// or --version (printed), 2 for bad arguments (a message naming the flag on stderr).
std::optional<int> ParseOptions(int argc, char** argv, Options& out);

}  // namespace forgeland
