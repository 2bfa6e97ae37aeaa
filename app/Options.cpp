/*
 * Turns the command line into an Options value, or into an exit code when the program should stop
 * at once. Each flag is bound to a field, and a validator checks its text while CLI11 parses, so a
 * bad value surfaces as a ParseError whose message names the flag. Rules that span two flags, or
 * depend on how the program was built, are checked after the parse. Nothing is thrown to the
 * caller for a bad argument: it becomes a message on stderr and the code 2.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>
#include <climits>
#include <cmath>
#include <iostream>
#include <string>

#include "engine/compat/FromChars.h"
#include "engine/compat/ToChars.h"

namespace forgeland {
namespace {

// "WxH" in screen points, each side 100 to 16384. Read with from_chars: sscanf's %d
// wrapped 4294967396 to 100.
std::optional<std::pair<int, int>> ParseWindowSize(const std::string& text) {
    const char* end = text.data() + text.size();
    // Wider than the int result on purpose: 4294967396 is read whole and then fails the range
    // check instead of wrapping into it.
    long long w = 0, h = 0;
    auto first = std::from_chars(text.data(), end, w);
    // The end test comes before the read of *first.ptr, so "540" stops here without looking past
    // the text. For "540x960" the pointer rests on the x.
    if (first.ec != std::errc() || first.ptr == end || (*first.ptr != 'x' && *first.ptr != 'X')) return std::nullopt;
    auto second = std::from_chars(first.ptr + 1, end, h);
    // The second number must use up the rest of the text, so "540x960px" is refused.
    if (second.ec != std::errc() || second.ptr != end) return std::nullopt;
    if (w < 100 || h < 100 || w > 16384 || h > 16384) return std::nullopt;
    return std::pair{static_cast<int>(w), static_cast<int>(h)};
}

}  // namespace

namespace {

// Validators whose messages name the value as given and the range as a person writes it
// ("1 or more", "from 1 to 1000"). CLI11 puts the flag's name in front.
std::string Plain(double value) {
    // to_chars gives the shortest text that reads back as the same value, so a limit of 0 shows as
    // "0" and not "0.000000".
    char buf[32];
    auto end = engine::compat::to_chars(buf, buf + sizeof buf, value).ptr;
    return std::string(buf, end);
}

// The whole text has to be the number: "5s" leaves ptr before the end and gives nullopt, and so
// does an empty string.
std::optional<double> ReadNumber(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = engine::compat::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// A CLI11 validator returns an empty string to accept and a message to refuse. The limit and the
// noun are captured by value because the validator outlives this call.
CLI::Validator NumberAtLeast(double low, const std::string& what) {
    return CLI::Validator(
        [low, what](std::string& text) -> std::string {
            // from_chars also reads "inf" and "nan" as numbers, so parsing alone does not keep
            // them out. The finite test must come before the comparison too, since nan < low is
            // false and would be accepted.
            auto value = ReadNumber(text);
            if (!value) return "\"" + text + "\" is not a number of " + what;
            // nan and inf would make a run that never ends or a timer that never fires.
            if (!std::isfinite(*value)) return "\"" + text + "\" is not a finite number of " + what;
            if (*value < low) return text + " is too small: it must be " + Plain(low) + " or more";
            return {};
        },
        "NUMBER >= " + Plain(low));
}

// Both ends are included. A high of INT_MAX means no upper limit worth naming, which changes the
// wording only: the value must still fit an int.
CLI::Validator WholeFromTo(int low, int high) {
    return CLI::Validator(
        [low, high](std::string& text) -> std::string {
            long long value = 0;
            const char* end = text.data() + text.size();
            auto [ptr, ec] = engine::compat::from_chars(text.data(), end, value);
            const std::string range =
                high == INT_MAX ? "of " + std::to_string(low) + " or more" : "from " + std::to_string(low) + " to " + std::to_string(high);
            // Digits past the top are a number too large, not "not a whole number".
            const bool digits = ptr == end && (ec == std::errc() || ec == std::errc::result_out_of_range);
            // With 1 to 1000, "5000" and a number of thirty digits are both too large. A long
            // negative number is out of range as well, so the sign test sends it to the message
            // below.
            if (digits && (ec == std::errc::result_out_of_range || value > high) && text[0] != '-')
                return text + " is too large: it must be a whole number " + range;
            if (ec != std::errc() || ptr != end || value < low || value > high)
                return "\"" + text + "\" is not a whole number " + range;
            return {};
        },
        high == INT_MAX ? "INT >= " + std::to_string(low) : "INT in " + std::to_string(low) + ".." + std::to_string(high));
}

// The seed takes the full unsigned 64-bit range. For an unsigned target from_chars accepts no
// minus sign, so "-1" is refused rather than wrapped to the largest value.
CLI::Validator WholeSeed() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            uint64_t value = 0;
            const char* end = text.data() + text.size();
            auto [ptr, ec] = std::from_chars(text.data(), end, value);
            if (ec != std::errc() || ptr != end) return "\"" + text + "\" is not a whole number from 0 to 18446744073709551615";
            return {};
        },
        "INT >= 0");
}

}  // namespace

// The fields of o are written during the parse, so after a return of 2 it may be partly filled and
// is not meant to be used. Flags that were not given leave the defaults from Options in place.
std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
    CLI::App app{"Forgeland: collect, build, arm and win."};
    app.set_version_flag("--version", std::string("forgeland ") + FORGELAND_VERSION);
    app.add_flag("--headless", o.headless, "No window; simulated clock, as fast as the processor allows");
    app.add_option("--scene", o.scene, "Scene file to run (default: scenes/Game.json under the assets folder)");
    app.add_option("--data-dir", o.dataDir, "Folder of prefs.json (default: the XDG data folder)");
    app.add_option("--seconds", o.seconds, "Stop after S seconds (simulated in headless runs)")
        ->check(NumberAtLeast(0, "seconds"));
    app.add_option("--levels", o.levels, "Stop when N levels have been completed")->check(WholeFromTo(1, INT_MAX));
    app.add_flag("--autoplay", o.autoplay, "The bot plays");
    app.add_option("--replay", o.replay, "Scripted input (JSON replay file)")->check(CLI::ExistingFile);
    app.add_option("--record", o.record, "Write the live input to a replay file");
    app.add_option("--fps", o.fps, "Frames per second")->check(WholeFromTo(1, 1000));
    app.add_option("--screenshot", o.screenshot, "Write a PNG of the last frame");
    app.add_option("--dump-state", o.dumpState, "Write a JSON snapshot of every live object at exit");
    app.add_option("--assets", o.assets, "Assets folder")->check(CLI::ExistingDirectory);
    app.add_option("--ad-close-after", o.adCloseAfter, "Simulated ads close S seconds after showing (0: never)")
        ->check(NumberAtLeast(0, "seconds"));
    app.add_option("--bridge", o.bridge,
                   "Java layer: desktop (in-process simulation) or jvm (JNI into the Java stand-in of the bridge)")
        ->check(CLI::IsMember({"desktop", "jvm"}));
    app.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen (F11 or Alt+Enter toggles it)");
    // The field is a pair, so the flag is bound to this text first and converted after the parse.
    // Empty means the flag was not given.
    std::string windowSize;
    app.add_option("--window", windowSize, "Start windowed at WxH screen points, e.g. 540x960")
        ->check(CLI::Validator(
            [](std::string& value) -> std::string {
                return ParseWindowSize(value) ? "" : "expected WxH with each side 100 to 16384, e.g. 540x960, got '" + value + "'";
            },
            "WxH"));
    app.add_flag("--timings", o.timings,
                 "Print where start-up time went (exec, window and context, shaders, scene, first frame) and "
                 "the frame-time figures at exit");
    app.add_flag("--dev", o.dev, "Window runs: open the developer overlay at start (F1 toggles it)");
    // At least one path must follow the flag, with no upper limit.
    app.add_option("--validate", o.validate, "Check scene, template and asset files; run nothing")
        ->expected(1, -1);
    app.add_option("--profile", o.profile,
                   "With --autoplay: the player the bot plays as (novice, casual, expert; default expert)");
    app.add_option("--seed", o.seed, "With --autoplay: the seed of the profile's chances (default 0)")
        ->check(WholeSeed());
    app.add_option("--records", o.records, "Write one JSON line per region and per level (the balance lab's records)");
    // CLI11 reports help and version as exceptions that also derive from ParseError. The two
    // specific handlers must stay ahead of the general one, or --help would end as an error with
    // code 2.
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
    // The validator ran the same parser on this text during the parse, so the result holds a size
    // here.
    if (!windowSize.empty()) o.window = ParseWindowSize(windowSize);
    // Only the bot has a profile: a run that plays by other means would ignore it silently.
    for (const auto& [flag, given] : {std::pair{"--profile", !o.profile.empty()}, std::pair{"--seed", o.seed.has_value()}})
        if (given && !o.autoplay) {
            std::cerr << "forgeland: " << flag << ": needs --autoplay (it sets how the bot plays)\n"
                      << "Run 'forgeland --help' for the options.\n";
            return 2;
        }
#if !FORGELAND_DEV_TOOLS
    if (o.dev) {
        std::cerr << "forgeland: --dev: the dev tools are not compiled in (configure with -DFORGELAND_DEV_TOOLS=ON)\n";
        return 2;
    }
#endif
    return std::nullopt;
}

}  // namespace forgeland
