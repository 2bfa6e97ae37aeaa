// Player profiles for the bot (--profile, --seed) and the balance lab's records (--records).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunGame.h"

using testing_support::ReadJson;
using testing_support::RunGame;
using testing_support::TempDir;

namespace {

// Binary mode keeps the bytes as they are on disk, which the byte-for-byte comparisons rely on. A
// file that cannot be opened gives an empty string, not an error.
std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Parses each line as a JSON document of its own. A blank or malformed line throws and fails the
// test, while a file that cannot be opened gives an empty list, so callers check the size before
// indexing.
std::vector<nlohmann::ordered_json> ReadLines(const std::filesystem::path& file) {
    std::vector<nlohmann::ordered_json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::ordered_json::parse(line));
    return lines;
}

// Holds the contents of the output files rather than their paths, so a result stays usable after
// Play's folder object is gone.
struct Played {
    testing_support::GameRunResult run;
    std::string dump, prefs, records;
};

// Plays one level from an empty data folder, so no saved progress carries over from one call to
// the next. The exit code is left for the caller to check; after a failed run the texts may simply
// be empty.
Played Play(const std::vector<std::string>& extra) {
    TempDir dir;
    std::vector<std::string> args = {"--headless", "--autoplay", "--levels", "1", "--data-dir", (dir.path() / "data").string(),
                                     "--dump-state", (dir.path() / "dump.json").string(),
                                     "--records", (dir.path() / "records.jsonl").string()};
    std::filesystem::create_directory(dir.path() / "data");
    args.insert(args.end(), extra.begin(), extra.end());
    Played p;
    p.run = RunGame(args);
    p.dump = ReadText(dir.path() / "dump.json");
    p.prefs = ReadText(dir.path() / "data" / "prefs.json");
    p.records = ReadText(dir.path() / "records.jsonl");
    return p;
}

}  // namespace

// The same profile and seed play the same run: every log line, the state at the end, the
// saved progress and the records agree byte for byte. Another seed plays another run.
TEST(Profiles, AProfileAndSeedRepeatByteForByte) {
    const Played first = Play({"--profile", "novice", "--seed", "5"});
    const Played again = Play({"--profile", "novice", "--seed", "5"});
    ASSERT_EQ(first.run.exitCode, 0) << first.run.err;
    // Two runs that both stopped early could also agree, so this first shows that the level was
    // played to its end.
    EXPECT_NE(first.run.out.find("Level1 ended"), std::string::npos);
    EXPECT_EQ(first.run.out, again.run.out);
    EXPECT_EQ(first.dump, again.dump);
    EXPECT_EQ(first.prefs, again.prefs);
    EXPECT_EQ(first.records, again.records);
    // Two absent records files would both read as empty and compare equal above; this rules that
    // out.
    EXPECT_FALSE(first.records.empty());

    const Played other = Play({"--profile", "novice", "--seed", "6"});
    ASSERT_EQ(other.run.exitCode, 0) << other.run.err;
    EXPECT_NE(first.run.out, other.run.out);
}

// The expert is the bot as it always played, whatever the seed.
TEST(Profiles, TheExpertPlaysAsTheBotAlwaysHas) {
    // Neither a profile nor a seed is given here, so this is the default bot. The records are not
    // compared: their region lines carry a seed, and just one of these two runs was given one.
    const Played bot = Play({});
    const Played expert = Play({"--profile", "expert", "--seed", "12345"});
    ASSERT_EQ(bot.run.exitCode, 0) << bot.run.err;
    EXPECT_EQ(bot.run.out, expert.run.out);
    EXPECT_EQ(bot.dump, expert.dump);
    EXPECT_EQ(bot.prefs, expert.prefs);
}

TEST(Profiles, BadProfileArgumentsExitWithTwoAndSayWhy) {
    TempDir dir;
    struct Case {
        std::vector<std::string> args;
        std::string said;
    };
    // Each text has to appear somewhere in the error output, so it may be the start of a longer
    // message. The last two cases leave out --autoplay on purpose, to show that both options
    // depend on it.
    const std::vector<Case> cases = {
        {{"--autoplay", "--profile", "speedrunner"}, "--profile speedrunner: no such profile (there are novice, casual, expert"},
        {{"--autoplay", "--seed", "three"}, "--seed: \"three\" is not a whole number"},
        {{"--autoplay", "--seed", "-1"}, "--seed"},
        {{"--autoplay", "--seed", "2.5"}, "--seed: \"2.5\" is not a whole number"},
        {{"--profile", "novice"}, "--profile: needs --autoplay"},
        {{"--seed", "4"}, "--seed: needs --autoplay"},
    };
    for (const Case& c : cases) {
        // The time limit ends the run soon if bad arguments are accepted after all. The cases
        // share one data folder, so the single check after the loop covers them all.
        std::vector<std::string> args = {"--headless", "--seconds", "1", "--data-dir", dir.str()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = RunGame(args);
        EXPECT_EQ(r.exitCode, 2) << c.said;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    }
    // Nothing ran: no progress was written.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "prefs.json"));
}

// A played level gives one line per region and one for the level, each with its times,
// deliveries and battles, the level's with the level-end record analytics builds.
TEST(Records, OneLinePerRegionAndLevelWithTheLevelEndRecord) {
    const Played p = Play({"--profile", "casual", "--seed", "2"});
    ASSERT_EQ(p.run.exitCode, 0) << p.run.err;
    // ReadLines takes a path, so the text kept by Play is written out again to be parsed.
    TempDir dir;
    const auto file = dir.path() / "r.jsonl";
    testing_support::WriteText(file, p.records);
    const auto lines = ReadLines(file);
    // Two region lines come first, then the level line. This has to be an ASSERT because the code
    // below indexes all three.
    ASSERT_EQ(lines.size(), 3u) << p.records;
    for (size_t i = 0; i < 2; ++i) {
        const auto& region = lines[i];
        EXPECT_EQ(region["kind"], "region");
        EXPECT_EQ(region["profile"], "casual");
        EXPECT_EQ(region["seed"], 2);
        EXPECT_EQ(region["level"], "Level1");
        EXPECT_EQ(region["region"], i == 0 ? "Region1" : "Region2");
        EXPECT_EQ(region["complete"], true);
        EXPECT_GT(region["time"].get<double>(), 10);
        // The slack leaves room for rounding: if the three values were each rounded to three
        // decimals, they could be off by 0.0005 each, 0.0015 together.
        EXPECT_NEAR(region["end"].get<double>() - region["start"].get<double>(), region["time"].get<double>(), 0.002);
        EXPECT_GE(region["wait"].get<double>(), 0);
        EXPECT_LE(region["wait"].get<double>(), region["time"].get<double>());
        ASSERT_FALSE(region["deliveries"].empty());
        for (const auto& d : region["deliveries"]) {
            EXPECT_GT(d["carried"].get<int>(), 0);
            EXPECT_LE(d["carried"].get<int>(), d["capacity"].get<int>());
            EXPECT_GT(d["delivered"].get<int>(), 0);
        }
        // Stops here unless there is exactly one battle, since the next line takes element 0.
        ASSERT_EQ(region["battles"].size(), 1u);
        const auto& battle = region["battles"][0];
        EXPECT_EQ(battle["won"], true);
        EXPECT_EQ(battle["warriors"], 4);
        EXPECT_EQ(battle["enemyPower"], 30);
        EXPECT_GT(battle["ourPower"].get<int>(), battle["enemyPower"].get<int>());
        EXPECT_GT(battle["length"].get<double>(), 0);
        EXPECT_LE(battle["end"].get<double>(), region["end"].get<double>() + 0.001);
    }
    // Regions must not overlap in time, but a gap between them is allowed.
    EXPECT_GE(lines[1]["start"].get<double>(), lines[0]["end"].get<double>());
    const auto& level = lines[2];
    EXPECT_EQ(level["kind"], "level");
    EXPECT_EQ(level["level"], "Level1");
    EXPECT_EQ(level["regions"], 2);
    EXPECT_EQ(level["complete"], true);
    // Start and end are compared exactly, without slack: the level line must repeat the very
    // numbers of its first and last region.
    EXPECT_EQ(level["start"], lines[0]["start"]);
    EXPECT_EQ(level["end"], lines[1]["end"]);
    EXPECT_NEAR(level["wait"].get<double>(), lines[0]["wait"].get<double>() + lines[1]["wait"].get<double>(), 0.002);
    const auto& record = level["record"];
    EXPECT_EQ(record["currentLevelName"], "Level1");
    EXPECT_EQ(record["win"], true);
    // The number is 2 although the level is named Level1, so it cannot be read off the name.
    EXPECT_EQ(record["lvlNumber"], 2);
    // The record's time may fall short of the level's by up to 1 but has no upper limit: for a
    // level time of 60.4, 59.4 passes and 59.3 fails.
    EXPECT_GE(record["time"].get<double>(), level["time"].get<double>() - 1);
}

// Level2's merchant sells two bag upgrades: each is offered, affordable and bought in
// that order, the second only after the first.
TEST(Records, PurchasesComeWithTheirTimes) {
    TempDir dir;
    // The progress written into this folder is JSON inside JSON: the value of "p" is itself a
    // string to be parsed, hence the escaped quotes.
    std::filesystem::create_directory(dir.path() / "data");
    // Start at Level2 (index 1).
    testing_support::WriteText(dir.path() / "data" / "prefs.json", R"({"p": "{\"cl\": 1, \"gl\": 2, \"gameCount\": 0}"})");
    auto r = RunGame({"--headless", "--autoplay", "--levels", "1", "--data-dir", (dir.path() / "data").string(),
                      "--records", (dir.path() / "r.jsonl").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Gathers purchases across regions in the order of the lines, so the index checks below also
    // depend on the regions being written in order.
    std::vector<nlohmann::ordered_json> bought;
    for (const auto& line : ReadLines(dir.path() / "r.jsonl"))
        if (line["kind"] == "region")
            for (const auto& p : line["purchases"]) bought.push_back(p);
    ASSERT_EQ(bought.size(), 2u);
    EXPECT_EQ(bought[0]["upgrade"], "BagUpgrade");
    // The doubled braces build an object, {"plank": 12}, not an array.
    EXPECT_EQ(bought[0]["price"], nlohmann::ordered_json({{"plank", 12}}));
    for (const auto& p : bought) {
        // Reading a value that is not a number as a double would throw, so the type is checked
        // first.
        ASSERT_TRUE(p["bought"].is_number()) << p;
        EXPECT_LE(p["offered"].get<double>(), p["affordable"].get<double>());
        EXPECT_LE(p["affordable"].get<double>(), p["bought"].get<double>());
    }
    EXPECT_LE(bought[0]["bought"].get<double>(), bought[1]["offered"].get<double>());
}

// A run stopped mid-level still writes what it saw, marked unfinished; an output folder
// that does not exist stops the run before it starts.
TEST(Records, AnUnfinishedRunAndAMissingFolder) {
    TempDir dir;
    // The run is cut by --seconds instead of --levels, and that still counts as a normal exit with
    // code 0.
    auto r = RunGame({"--headless", "--autoplay", "--seconds", "20", "--data-dir", dir.str(), "--records",
                      (dir.path() / "r.jsonl").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto lines = ReadLines(dir.path() / "r.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["kind"], "region");
    EXPECT_EQ(lines[0]["complete"], false);
    EXPECT_EQ(lines[1]["kind"], "level");
    EXPECT_EQ(lines[1]["complete"], false);
    // The level never ended, so there is no level-end record to attach.
    EXPECT_TRUE(lines[1]["record"].is_null());
    // No --profile was given; the records name the default one.
    EXPECT_TRUE(lines[0]["profile"] == "expert");

    auto missing = RunGame({"--headless", "--autoplay", "--seconds", "1", "--data-dir", dir.str(), "--records",
                            (dir.path() / "no" / "r.jsonl").string()});
    // An unusable output path exits with 1, whereas bad profile arguments exit with 2.
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("--records"), std::string::npos) << missing.err;
}

// A profiles file with a value out of range is unusable data: the run stops before the
// first frame and says which profile and field.
TEST(Profiles, ABrokenProfilesFileStopsTheRunAndNamesTheField) {
    TempDir dir;
    const auto assets = dir.path() / "assets";
    // The edit below is made in a copy, so the source assets stay untouched for other tests.
    std::filesystem::copy(FORGELAND_SOURCE_ASSETS, assets, std::filesystem::copy_options::recursive);
    std::string text = ReadText(assets / "bot" / "Profiles.json");
    const std::string from = "\"pauseChance\": 0.35";
    // If the shipped value or its spacing changes, the test stops here; otherwise replace would
    // throw on a position that was not found.
    ASSERT_NE(text.find(from), std::string::npos);
    // Changes the first match alone, which belongs to novice, as the expected message shows. The
    // run asks for casual, so the test also proves that profiles other than the chosen one are
    // checked.
    text.replace(text.find(from), from.size(), "\"pauseChance\": 2");
    testing_support::WriteText(assets / "bot" / "Profiles.json", text);
    std::filesystem::create_directory(dir.path() / "data");
    auto r = RunGame({"--headless", "--autoplay", "--profile", "casual", "--levels", "1", "--assets", assets.string(),
                      "--data-dir", (dir.path() / "data").string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Profiles.json: profiles[0] (novice).pauseChance: 2 is not a chance from 0 to 1"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "data" / "prefs.json"));
}
