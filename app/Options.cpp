#include "app/Options.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>

namespace forgeland {
namespace {

// "WxH" in screen points, each side 100 to 16384.
std::optional<std::pair<int, int>> ParseWindowSize(const std::string& text) {
    int w = 0, h = 0;
    char x = 0, rest = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X')) return std::nullopt;
    if (w < 100 || h < 100 || w > 16384 || h > 16384) return std::nullopt;
    return std::pair{w, h};
}

}  // namespace

std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
    CLI::App app{"Forgeland: collect, build, arm and win."};
    app.set_version_flag("--version", std::string("forgeland ") + FORGELAND_VERSION);
    app.add_flag("--headless", o.headless, "No window; simulated clock, as fast as the processor allows");
    app.add_option("--scene", o.scene, "Scene file to run (default: scenes/Game.json under the assets folder)");
    app.add_option("--data-dir", o.dataDir, "Folder of prefs.json (default: the XDG data folder)");
    app.add_option("--seconds", o.seconds, "Stop after S seconds (simulated in headless runs)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--levels", o.levels, "Stop when N levels have been completed")->check(CLI::PositiveNumber);
    app.add_flag("--autoplay", o.autoplay, "The bot plays");
    app.add_option("--replay", o.replay, "Scripted input (JSON replay file)")->check(CLI::ExistingFile);
    app.add_option("--record", o.record, "Write the live input to a replay file");
    app.add_option("--fps", o.fps, "Frames per second")->check(CLI::Range(1, 1000));
    app.add_option("--screenshot", o.screenshot, "Write a PNG of the last frame");
    app.add_option("--dump-state", o.dumpState, "Write a JSON snapshot of every live object at exit");
    app.add_option("--assets", o.assets, "Assets folder")->check(CLI::ExistingDirectory);
    app.add_option("--ad-close-after", o.adCloseAfter, "Simulated ads close S seconds after showing (0: never)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--bridge", o.bridge,
                   "Java layer: desktop (in-process simulation) or jvm (JNI into the Java stand-in of the bridge)")
        ->check(CLI::IsMember({"desktop", "jvm"}));
    app.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen (F11 or Alt+Enter toggles it)");
    std::string windowSize;
    app.add_option("--window", windowSize, "Start windowed at WxH screen points, e.g. 540x960")
        ->check(CLI::Validator(
            [](std::string& value) -> std::string {
                return ParseWindowSize(value) ? "" : "expected WxH with each side 100 to 16384, e.g. 540x960, got '" + value + "'";
            },
            "WxH"));
    app.add_option("--validate", o.validate, "Check scene, template and asset files; run nothing")
        ->expected(1, -1);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::CallForVersion&) {
        std::cout << "forgeland " << FORGELAND_VERSION << "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << "forgeland: " << e.what() << "\n" << "Run 'forgeland --help' for the options.\n";
        return 2;
    }
    if (!windowSize.empty()) o.window = ParseWindowSize(windowSize);
    return std::nullopt;
}

}  // namespace forgeland
