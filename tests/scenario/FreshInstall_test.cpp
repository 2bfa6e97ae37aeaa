// A fresh install as a new player gets it: the intro, then the tutorial's pointer along the
// first region's road while the bot plays, the battle won, and the ship's broadside in the
// second region. Checked on the log and the state dump.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/RunGame.h"

using testing_support::FindDumpObject;
using testing_support::ReadJson;
using testing_support::RunGame;
using testing_support::TempDir;
using testing_support::WriteText;

namespace {
using json = nlohmann::ordered_json;

const json& Fields(const json& object, const std::string& type) {
    for (auto& c : object["components"])
        if (c["type"] == type) return c["fields"];
    static const json none;
    return none;
}

// The state dump of a run that stops after `seconds`, from a fresh install or from the
// stored progress `prefs` (prefs.json's text), with no input or the replay `replay`.
json DumpAfter(const std::string& seconds, const std::string& prefs = "", const std::string& replay = "") {
    TempDir dir;
    std::vector<std::string> args = {"--headless", "--seconds", seconds, "--data-dir", dir.str(), "--dump-state",
                                     (dir.path() / "dump.json").string()};
    if (!prefs.empty()) WriteText(dir.path() / "prefs.json", prefs);
    if (!replay.empty()) {
        WriteText(dir.path() / "replay.json", replay);
        args.insert(args.end(), {"--replay", (dir.path() / "replay.json").string()});
    }
    auto r = RunGame(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return ReadJson(dir.path() / "dump.json");
}

bool Active(const json& dump, const std::string& path) {
    const json* object = FindDumpObject(dump, path);
    EXPECT_TRUE(object) << path;
    return object && (*object)["active"].get<bool>();
}

const std::string kBagPanel = "Canvas/SafeArea/BagAnchor/BagPanel";
const std::string kMock = "Level1/Region1/Start/MockDude";
}  // namespace

// The intro comes with the first level (0.5 s in) and lasts its mock character's clip (a
// still start behind the load screen, then three seconds of show: 4.9 s from the start in
// all): the real character waits hidden and the bag panel a third of the screen above its
// rest; then the character stands where the mock stood, which is where the first region
// starts it, and the panel is back.
TEST(FreshInstall, TheIntroHoldsTheCharacterThenHandsItOverWhereTheRegionStartsIt) {
    const json during = DumpAfter("4.5");
    EXPECT_FALSE(Active(during, "Player"));
    EXPECT_TRUE(Active(during, kMock));
    EXPECT_FALSE(Active(during, "Canvas/TutorHand"));
    const json* panel = FindDumpObject(during, kBagPanel);
    ASSERT_TRUE(panel);
    EXPECT_EQ(Fields(*panel, "RectTransform")["anchoredPosition"], json::parse("[0.0, 640.0]"));

    const json after = DumpAfter("5.4");
    EXPECT_TRUE(Active(after, "Player"));
    EXPECT_FALSE(Active(after, kMock));
    EXPECT_TRUE(Active(after, "Canvas/TutorHand"));
    EXPECT_EQ(Fields(*FindDumpObject(after, kBagPanel), "RectTransform")["anchoredPosition"], json::parse("[0.0, 0.0]"));
    const json& player = Fields(*FindDumpObject(after, "Player"), "Transform")["localPosition"];
    EXPECT_EQ(player, Fields(*FindDumpObject(after, "Level1/Region1/Start"), "Transform")["localPosition"])
        << "the first region's start, where the mock stood (the level and region sit at the origin)";
}

TEST(FreshInstall, TheTutorialLeadsAlongTheFirstRegionsRoadAndTheBattlesAreWon) {
    TempDir dir;
    auto r = RunGame({"--headless", "--autoplay", "--levels", "1", "--seconds", "300", "--data-dir", dir.str(),
                      "--dump-state", (dir.path() / "dump.json").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;

    std::vector<std::string> tutorial;
    size_t firstWin = std::string::npos, secondRegion = std::string::npos;
    const auto lines = r.OutLines();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("[tutorial] ", 0) == 0) tutorial.push_back(lines[i].substr(11));
        if (lines[i] == "!!!WIN!!!" && firstWin == std::string::npos) firstWin = i;
        if (lines[i] == "[bot] playing Level1/Region2") secondRegion = i;
    }
    const std::string at = "pointing at Level1/Region1/";
    const std::vector<std::string> road = {
        // As the level loads, the tutorial pile takes the pointer as it starts, and the
        // region's start signal gives it to the pile again.
        at + "Facilities/Mine/OrePile", at + "Facilities/Mine/OrePile",
        // Then one step at a time, each taken before its target is finished and taken away:
        // the ore pile emptied, the house built, the battle begun.
        at + "Facilities/BuildingSite/Site", at + "Arena/SupplyZone", "pointer hidden"};
    EXPECT_EQ(tutorial, road) << r.out;

    ASSERT_NE(firstWin, std::string::npos) << r.out;
    ASSERT_NE(secondRegion, std::string::npos) << r.out;
    EXPECT_LT(firstWin, secondRegion) << "the first region ends with its battle won";
    auto doc = json::parse(ReadJson(dir.path() / "prefs.json")["p"].get<std::string>());
    EXPECT_EQ(doc["cl"], 1);

    // The second region's battle brought the ship's broadside: fired, and the balls shown.
    auto dump = ReadJson(dir.path() / "dump.json");
    EXPECT_TRUE(Active(dump, "Level1/Region2/Arena/AttackingShip/Bob/Hull/Particles"));
    EXPECT_TRUE(Active(dump, "Level1/Region2/Arena/AttackingShip/Pov/Balls"));
    EXPECT_EQ(FindDumpObject(dump, "Level1/Region1/Facilities/BuildingSite/Site"), nullptr);
}

// The intro is the first level's opening: a player whose progress is in the fourth level
// walks as soon as the load screen has gone (1.5 s in), with no mock and no tutorial hand.
TEST(FreshInstall, AReturningPlayerInALaterLevelGetsNoIntro) {
    const std::string fourthLevel = R"({"p": "{\"cl\": 3, \"gl\": 4, \"gameCount\": 3}"})";
    const json still = DumpAfter("1.6", fourthLevel);
    ASSERT_TRUE(FindDumpObject(still, "Level4")) << "the stored progress names the fourth level";
    EXPECT_TRUE(Active(still, "Player"));
    EXPECT_FALSE(Active(still, "Canvas/TutorHand"));
    EXPECT_EQ(Fields(*FindDumpObject(still, kBagPanel), "RectTransform")["anchoredPosition"], json::parse("[0.0, 0.0]"));
    for (const auto& scene : still["scenes"])
        for (const auto& object : scene["objects"])
            for (const auto& component : object["components"])
                EXPECT_NE(component["type"].get<std::string>(), "IntroScript") << object["path"];

    const json walked = DumpAfter("2.2", fourthLevel, R"({"events": [{"t": 1.6, "stick": [0, 1]}]})");
    const json& from = Fields(*FindDumpObject(still, "Player"), "Transform")["localPosition"];
    const json& to = Fields(*FindDumpObject(walked, "Player"), "Transform")["localPosition"];
    EXPECT_GT(to[2].get<double>() - from[2].get<double>(), 1.0) << "walked forward: " << from << " to " << to;
}
