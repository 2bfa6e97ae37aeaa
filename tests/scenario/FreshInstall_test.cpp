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

namespace {
using json = nlohmann::ordered_json;

const json& Fields(const json& object, const std::string& type) {
    for (auto& c : object["components"])
        if (c["type"] == type) return c["fields"];
    static const json none;
    return none;
}

// The state dump of a run with no input that stops after `seconds`.
json DumpAfter(const std::string& seconds) {
    TempDir dir;
    auto r = RunGame({"--headless", "--seconds", seconds, "--data-dir", dir.str(), "--dump-state",
                      (dir.path() / "dump.json").string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return ReadJson(dir.path() / "dump.json");
}

bool Active(const json& dump, const std::string& path) {
    const json* object = FindDumpObject(dump, path);
    EXPECT_TRUE(object) << path;
    return object && (*object)["active"].get<bool>();
}

const std::string kBagPanel = "Canvas/SafeArea/BagAnchor/BagPanel";
}  // namespace

// The intro lasts its mock character's clip (a still start behind the load screen, then
// three seconds of show, 4.9 s in all): the real character waits hidden and
// the bag panel a third of the screen above its rest; then the character stands where the
// mock stood, which is where the first region starts it, and the panel is back.
TEST(FreshInstall, TheIntroHoldsTheCharacterThenHandsItOverWhereTheRegionStartsIt) {
    const json during = DumpAfter("4.5");
    EXPECT_FALSE(Active(during, "Player"));
    EXPECT_TRUE(Active(during, "MockDude"));
    EXPECT_FALSE(Active(during, "Canvas/TutorHand"));
    const json* panel = FindDumpObject(during, kBagPanel);
    ASSERT_TRUE(panel);
    EXPECT_EQ(Fields(*panel, "RectTransform")["anchoredPosition"], json::parse("[0.0, 640.0]"));

    const json after = DumpAfter("5.4");
    EXPECT_TRUE(Active(after, "Player"));
    EXPECT_FALSE(Active(after, "MockDude"));
    EXPECT_TRUE(Active(after, "Canvas/TutorHand"));
    EXPECT_EQ(Fields(*FindDumpObject(after, kBagPanel), "RectTransform")["anchoredPosition"], json::parse("[0.0, 0.0]"));
    const json& player = Fields(*FindDumpObject(after, "Player"), "Transform")["localPosition"];
    EXPECT_EQ(player, Fields(*FindDumpObject(after, "MockDude"), "Transform")["localPosition"]);
    EXPECT_EQ(player, Fields(*FindDumpObject(after, "Level1/Region1/Start"), "Transform")["localPosition"])
        << "the first region's start (the level and region sit at the origin)";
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
