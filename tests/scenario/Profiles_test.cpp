// Player profiles for the bot: --profile and --seed.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunGame.h"

using testing_support::RunGame;
using testing_support::TempDir;

namespace {

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Played {
    testing_support::GameRunResult run;
    std::string dump, prefs;
};

Played Play(const std::vector<std::string>& extra) {
    TempDir dir;
    std::vector<std::string> args = {"--headless", "--autoplay", "--levels", "1", "--data-dir", (dir.path() / "data").string(),
                                     "--dump-state", (dir.path() / "dump.json").string()};
    std::filesystem::create_directory(dir.path() / "data");
    args.insert(args.end(), extra.begin(), extra.end());
    Played p;
    p.run = RunGame(args);
    p.dump = ReadText(dir.path() / "dump.json");
    p.prefs = ReadText(dir.path() / "data" / "prefs.json");
    return p;
}

}  // namespace

// The same profile and seed play the same run: every log line, the state at the end, the
// saved progress agree byte for byte. Another seed plays another run.
TEST(Profiles, AProfileAndSeedRepeatByteForByte) {
    const Played first = Play({"--profile", "novice", "--seed", "5"});
    const Played again = Play({"--profile", "novice", "--seed", "5"});
    ASSERT_EQ(first.run.exitCode, 0) << first.run.err;
    EXPECT_NE(first.run.out.find("Level1 ended"), std::string::npos);
    EXPECT_EQ(first.run.out, again.run.out);
    EXPECT_EQ(first.dump, again.dump);
    EXPECT_EQ(first.prefs, again.prefs);

    const Played other = Play({"--profile", "novice", "--seed", "6"});
    ASSERT_EQ(other.run.exitCode, 0) << other.run.err;
    EXPECT_NE(first.run.out, other.run.out);
}

// The expert is the bot as it always played, whatever the seed.
TEST(Profiles, TheExpertPlaysAsTheBotAlwaysHas) {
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
    const std::vector<Case> cases = {
        {{"--autoplay", "--profile", "speedrunner"}, "--profile speedrunner: no such profile (there are novice, casual, expert"},
        {{"--autoplay", "--seed", "three"}, "--seed: \"three\" is not a whole number"},
        {{"--autoplay", "--seed", "-1"}, "--seed"},
        {{"--autoplay", "--seed", "2.5"}, "--seed: \"2.5\" is not a whole number"},
        {{"--profile", "novice"}, "--profile: needs --autoplay"},
        {{"--seed", "4"}, "--seed: needs --autoplay"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--headless", "--seconds", "1", "--data-dir", dir.str()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = RunGame(args);
        EXPECT_EQ(r.exitCode, 2) << c.said;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    }
    // Nothing ran: no progress was written.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "prefs.json"));
}

