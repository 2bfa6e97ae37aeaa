// The shipped game scene through the command line, headless: start-up, the level loop, the
// keys, pauses and the ad bridge, checked on the log, prefs.json and the state dump.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "support/RunGame.h"

using testing_support::FindDumpObject;
using testing_support::GameRunResult;
using testing_support::ReadJson;
using testing_support::RunGame;
using testing_support::TempDir;
using Json = nlohmann::ordered_json;

namespace {

// One headless run of the default scene in `data`, for `seconds`, with optional replay
// events (the "events" array of a replay file) and extra flags.
GameRunResult Play(const TempDir& data, double seconds, const Json& events = Json::array(),
                   std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--headless", "--seconds", std::to_string(seconds), "--data-dir", data.str()};
    if (!events.empty()) {
        auto replay = data.path() / "replay.json";
        testing_support::WriteText(replay, Json{{"events", events}}.dump());
        args.insert(args.end(), {"--replay", replay.string()});
    }
    args.insert(args.end(), extra.begin(), extra.end());
    return RunGame(args);
}

// A press and release of `key` at `t`.
void Press(Json& events, double t, const std::string& key) {
    events.push_back({{"t", t}, {"key", key}, {"down", true}});
    events.push_back({{"t", t + 0.05}, {"key", key}, {"down", false}});
}
// E at each time: one region finished per release.
Json ReleasesOfE(std::initializer_list<double> times) {
    Json events = Json::array();
    for (double t : times) Press(events, t, "E");
    return events;
}

Json Prefs(const TempDir& data) {
    auto file = data.path() / "prefs.json";
    return std::filesystem::exists(file) ? ReadJson(file) : Json::object();
}
// The player document stored under "p", or null.
Json Document(const TempDir& data) {
    Json prefs = Prefs(data);
    return prefs.contains("p") ? Json::parse(prefs["p"].get<std::string>()) : Json();
}

size_t Count(const GameRunResult& r, const std::string& line) {
    auto lines = r.OutLines();
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

// Root objects of the game's scene in a state dump.
std::vector<std::string> Roots(const std::filesystem::path& dump) {
    std::vector<std::string> roots;
    const Json state = ReadJson(dump);
    for (auto& scene : state["scenes"])
        for (auto& object : scene["objects"]) {
            std::string path = object["path"];
            if (path.find('/') == std::string::npos) roots.push_back(path);
        }
    return roots;
}
bool HasRoot(const std::filesystem::path& dump, const std::string& name) {
    auto roots = Roots(dump);
    return std::find(roots.begin(), roots.end(), name) != roots.end();
}

bool Active(const Json& dump, const std::string& path) {
    const Json* object = FindDumpObject(dump, path);
    EXPECT_TRUE(object) << path;
    return object && (*object)["activeInHierarchy"].get<bool>();
}

// The world position of the object at `path`, from the dump's local placements (unscaled).
glm::vec3 WorldPosition(const Json& dump, const std::string& path) {
    glm::vec3 position(0.0f);
    glm::quat rotation(1, 0, 0, 0);
    for (size_t end = path.find('/'); ; end = path.find('/', end + 1)) {
        const Json* object = FindDumpObject(dump, path.substr(0, end));
        EXPECT_TRUE(object) << path.substr(0, end);
        if (!object) return position;
        const Json& t = (*object)["components"][0]["fields"];
        const glm::vec3 local(t["localPosition"][0], t["localPosition"][1], t["localPosition"][2]);
        position += rotation * local;
        rotation = rotation * glm::quat(t["localRotation"][3], t["localRotation"][0], t["localRotation"][1],
                                        t["localRotation"][2]);
        if (end == std::string::npos) return position;
    }
}

// What a won battle leaves of Level1's first region, around the character in the next:
// every enemy fallen (its body swapped for its poof), the wall and the enemy label gone,
// and neither the tutorial's pointer nor its hand on the screen.
void ExpectFirstRegionLeftAsWon(const Json& dump) {
    const std::string arena = "Level1/Region1/Arena/";
    for (const char* enemy : {"Enemy1", "Enemy2", "Enemy3"}) {
        SCOPED_TRACE(enemy);
        EXPECT_FALSE(Active(dump, arena + "Enemies/" + enemy + "/Body"));
        EXPECT_TRUE(Active(dump, arena + "Enemies/" + enemy + "/Poof"));
    }
    EXPECT_FALSE(Active(dump, arena + "Wall"));
    EXPECT_FALSE(Active(dump, arena + "EnemyPower/Label"));
    EXPECT_FALSE(Active(dump, "Canvas/Pointer"));
    EXPECT_FALSE(Active(dump, "Canvas/TutorHand"));
}

}  // namespace

TEST(Game, AFreshInstallLogsTheStartUpInOrderAndStoresTheFirstLevelStart) {
    TempDir data;
    auto r = Play(data, 20);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");  // the scene is whole: no warning, no error
    auto lines = r.OutLines();
    // First the assets folder the run plays, then the game's own start-up.
    const std::vector<std::string> startUp = {"[tessik] Starting injection for Game",
                                              "Loading player: ",
                                              "{}",
                                              "Developer instance is null",
                                              "ShowBannerAd ...",
                                              "ShowBannerAd ..."};
    ASSERT_GT(lines.size(), startUp.size()) << r.out;
    EXPECT_EQ(lines[0].rfind("forgeland: assets from /", 0), 0u) << lines[0];
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 1 + long(startUp.size())), startUp) << r.out;

    Json prefs = Prefs(data);
    EXPECT_EQ(prefs["region"], 1);
    EXPECT_EQ(Document(data), (Json{{"cl", 0}, {"gl", 1}, {"gameCount", 1}}));
}

TEST(Game, TheFirstLevelStartIsStoredOneAndAHalfSecondsAfterStart) {
    for (double seconds : {1.45, 1.6}) {
        SCOPED_TRACE(seconds);
        TempDir data;
        ASSERT_EQ(Play(data, seconds).exitCode, 0);
        if (seconds < 1.5) { EXPECT_TRUE(Document(data).is_null()); }
        else EXPECT_EQ(Document(data)["gameCount"], 1);
    }
}

TEST(Game, EachReleaseOfEFinishesTheRegionBeingPlayed) {
    struct Case {
        std::vector<double> releases;
        int region;  // regions started in the level being played
        int cl;
    };
    const Case cases[] = {{{}, 1, 0}, {{2.0}, 2, 0}, {{2.0, 2.5}, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.releases.size());
        TempDir data;
        Json events = Json::array();
        for (double t : c.releases) Press(events, t, "E");
        ASSERT_EQ(Play(data, 3.0, events).exitCode, 0);
        Json prefs = Prefs(data);
        EXPECT_EQ(prefs["region"], c.region);
        // A finish stores the bag's extra slots, and only a finish does.
        EXPECT_EQ(prefs.contains("extraSlots"), !c.releases.empty());
        if (prefs.contains("extraSlots")) { EXPECT_EQ(prefs["extraSlots"], 0); }
        EXPECT_EQ(Document(data)["cl"], c.cl);
    }
}

// E closes the region being played as its won battle would: what the bot's won battle
// leaves of the first region, E leaves too, without a win (no win line, no ship, no
// fight). Released during the intro, it ends the intro there and then, so the character
// stays at the second region's start rather than being handed back to the first.
TEST(Game, ReleasingELeavesTheRegionAsAWonBattleLeavesIt) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    const Case cases[] = {{"won by the bot", {"--autoplay", "--levels", "1"}}, {"E after the intro", {}},
                          {"E during the intro", {}}};
    const double releaseAt[] = {0, 6.0, 3.0};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        TempDir data;
        auto dumpFile = data.path() / "state.json";
        std::vector<std::string> extra = cases[i].args;
        extra.insert(extra.end(), {"--dump-state", dumpFile.string()});
        const bool byE = releaseAt[i] > 0;
        auto r = Play(data, byE ? 7.5 : 300, byE ? ReleasesOfE({releaseAt[i]}) : Json::array(), extra);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const Json dump = ReadJson(dumpFile);
        ExpectFirstRegionLeftAsWon(dump);
        if (!byE) continue;
        EXPECT_EQ(Count(r, "!!!WIN!!!"), 0u);
        EXPECT_FALSE(Active(dump, "Level1/Region2/Arena/AttackingShip/Pov/Balls")) << "the ship stays put";
        EXPECT_TRUE(Active(dump, "Player"));
        EXPECT_FALSE(Active(dump, "Level1/Region1/Start/MockDude"));
        EXPECT_LT(glm::distance(WorldPosition(dump, "Player"), WorldPosition(dump, "Level1/Region2/Start")), 1e-3f)
            << "where the second region starts the character";
    }
}

// Level 1 completes at 2.5 s (second E): saved at once, shown 3.2 s more, then the load
// screen; level 2 is instantiated at 6.2 s and shown (a new level start saved) at 7.2 s.
TEST(Game, AfterTheLastRegionTheProgressIsSavedAndTheNextLevelFollowsFourPointSevenSecondsLater) {
    const Json events = ReleasesOfE({2.0, 2.5});
    struct Moment {
        double seconds;
        const char* level;  // the level object in the scene, or "" for none
        int gameCount;
    };
    const Moment moments[] = {{2.6, "Level1", 1}, {5.6, "Level1", 1}, {6.0, "", 1},
                              {6.4, "Level2", 1}, {7.1, "Level2", 1}, {7.35, "Level2", 2}};
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.seconds);
        TempDir data;
        auto dump = data.path() / "state.json";
        auto r = Play(data, m.seconds, events, {"--dump-state", dump.string()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(Document(data), (Json{{"cl", 1}, {"gl", 2}, {"gameCount", m.gameCount}}));
        EXPECT_EQ(HasRoot(dump, "Level1"), std::string(m.level) == "Level1");
        EXPECT_EQ(HasRoot(dump, "Level2"), std::string(m.level) == "Level2");
        EXPECT_EQ(Count(r, "showInterVideoAd ..."), 1u);  // the level end's interstitial
    }
}

TEST(Game, LevelsStopsTheRunOnceThatManyLevelsAreCompleted) {
    struct Case {
        int levels;
        Json events;
        Json document;
    };
    const Case cases[] = {
        {1, ReleasesOfE({2.0, 2.5}), {{"cl", 1}, {"gl", 2}, {"gameCount", 1}}},
        {2, ReleasesOfE({2.0, 2.5, 8.0, 8.5}), {{"cl", 2}, {"gl", 3}, {"gameCount", 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levels);
        TempDir data;
        auto r = Play(data, 60, c.events, {"--levels", std::to_string(c.levels)});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // Stopped at the completion: no next level start, no 30-second interstitial.
        EXPECT_EQ(Document(data), c.document);
        EXPECT_EQ(Count(r, "showInterVideoAd ..."), size_t(c.levels));
    }
}

TEST(Game, APauseWritesThePendingRecordAndAResumeClearsIt) {
    TempDir data;
    const Json events = {{{"t", 3.0}, {"pause", true}}, {{"t", 4.0}, {"pause", false}}};
    auto r = Play(data, 5, events);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Setting pending level end event: {\n  \"lvlNumber\": 1,"), std::string::npos) << r.out;
    EXPECT_EQ(Prefs(data)["pendingLevelEndEventData"], "");
    // The next start has nothing to report.
    auto next = Play(data, 1);
    EXPECT_EQ(next.out.find("Sending pending level end event: "), std::string::npos) << next.out;
}

TEST(Game, APauseAtTheEndOfARunIsReportedAtTheNextStart) {
    TempDir data;
    auto first = Play(data, 3.5, {{{"t", 3.0}, {"pause", true}}});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const Json expected = {{"lvlNumber", 1}, {"lvlCount", 1},         {"levelLoop", 1}, {"win", false},
                           {"progress01", 0}, {"currentLevelName", "Level1"}, {"time", 2.0},   {"averageFps", 0.0}};
    const std::string stored = Prefs(data)["pendingLevelEndEventData"];
    EXPECT_EQ(Json::parse(stored), expected);

    auto next = Play(data, 1);
    ASSERT_EQ(next.exitCode, 0) << next.err;
    auto lines = next.OutLines();
    auto sending = std::find(lines.begin(), lines.end(), "Sending pending level end event: {");
    ASSERT_NE(sending, lines.end()) << next.out;
    EXPECT_LT(std::find(lines.begin(), lines.end(), "Developer instance is null"), sending);
    EXPECT_NE(next.out.find("Sending pending level end event: " + expected.dump(2)), std::string::npos) << next.out;
    EXPECT_EQ(Prefs(data)["pendingLevelEndEventData"], "");
}

TEST(Game, TwoBackPressesWithinOneSecondSendOneExitRequest) {
    struct Case {
        const char* name;
        std::vector<double> presses;
        size_t exitRequests;
    };
    const Case cases[] = {
        {"one press", {5.0}, 0},
        {"two within a second", {5.0, 5.5}, 1},
        {"three within a second", {5.0, 5.3, 5.6}, 1},
        {"two a second and a half apart", {5.0, 6.5}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data;
        Json events = Json::array();
        for (double t : c.presses) Press(events, t, "Escape");
        auto r = Play(data, 8, events);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(Count(r, "ExitApp ..."), c.exitRequests) << r.out;
        EXPECT_EQ(Count(r, "ExitApp ... done"), c.exitRequests);
    }
}

// Esc twice puts the stand-in's quit dialog up; a replay answers it by clicking its buttons
// by name. "Quit" ends the run once the game has heard onExit(true), the progress saved;
// "Stay" lets play go on, and the back key asks again. A replay that never answers gets the
// stand-in's own "stay" a second later, as before there was a dialog; one that answers gets
// a dialog that waits for it.
TEST(Game, TheQuitDialogQuitsAfterTheSaveOrLetsPlayGoOn) {
    struct Case {
        const char* name;
        std::vector<double> presses;
        std::vector<std::pair<double, std::string>> clicks;
        double seconds;
        std::vector<std::string> exitLines;
        bool canExitAppAtEnd;
        bool playedOnToTheVideo;  // the 30-second interstitial was asked for
        std::string err = "";     // a click with no dialog up reaches nothing, and says so
    };
    const std::string quit = "QuitDialogConfirm", stay = "QuitDialogCancel";
    const std::vector<std::string> asked = {"ExitApp ...", "ExitApp ... done"};
    auto then = [&](std::string line) {
        auto lines = asked;
        lines.push_back(std::move(line));
        return lines;
    };
    const Case cases[] = {
        {"quit", {5.0, 5.5}, {{8.0, quit}}, 40, then("ExitCallback onExit ...exitapp True"), true, false},
        {"stay, then ask again",
         {5.0, 5.5, 10.0, 10.5},
         {{8.0, stay}},
         40,
         {"ExitApp ...", "ExitApp ... done", "ExitCallback onExit ...exitapp False", "ExitApp ...", "ExitApp ... done"},
         false,
         true},
        {"waits for the replay's answer", {5.0, 5.5}, {{20.0, quit}}, 12, asked, false, false},
        {"no answer in the replay", {5.0, 5.5}, {}, 12, then("ExitCallback onExit ...exitapp False"), true, false},
        {"a click with no dialog up", {}, {{3.0, quit}}, 40, {}, true, true,
         "Click on \"QuitDialogConfirm\": no button of that name is shown and can be clicked; nothing happened\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data;
        Json events = Json::array();
        for (double t : c.presses) Press(events, t, "Escape");
        for (const auto& [t, name] : c.clicks) events.push_back({{"t", t}, {"click", name}});
        auto dump = data.path() / "state.json";
        auto r = Play(data, c.seconds, events, {"--dump-state", dump.string()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, c.err);
        std::vector<std::string> exitLines;
        for (const auto& line : r.OutLines())
            if (line.rfind("ExitApp", 0) == 0 || line.rfind("ExitCallback", 0) == 0) exitLines.push_back(line);
        EXPECT_EQ(exitLines, c.exitLines) << r.out;
        const Json state = ReadJson(dump);
        const Json* ads = testing_support::FindDumpObject(state, "Ads");
        ASSERT_NE(ads, nullptr);
        EXPECT_EQ((*ads)["components"][1]["canExitApp"], c.canExitAppAtEnd);
        EXPECT_EQ(Count(r, "showInterVideoAd ...") > 0, c.playedOnToTheVideo) << r.out;
        EXPECT_EQ(Document(data), (Json{{"cl", 0}, {"gl", 1}, {"gameCount", 1}})) << "the progress was saved";
    }
}

// The bridge closes each video 5 s after showing it (0.5 s after the request): requests at
// 30 s, 65.5 s and 101 s.
TEST(Game, AnInterstitialIsRequestedThirtySecondsAfterStartAndAfterEachClose) {
    struct Case {
        double seconds;
        std::vector<std::string> closeAfter;
        size_t requests;
    };
    const Case cases[] = {
        {29.5, {}, 0}, {31, {}, 1}, {65, {}, 1}, {66.5, {}, 2}, {102, {}, 3},
        // A video that never closes leaves the timer waiting for ever.
        {102, {"--ad-close-after", "0"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        TempDir data;
        auto r = Play(data, c.seconds, Json::array(), c.closeAfter);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(Count(r, "showInterVideoAd ..."), c.requests);
    }
}

TEST(Game, TheSameReplayGivesTheSameRunTwice) {
    Json events = ReleasesOfE({2.0, 2.5, 9.0});
    events.push_back({{"t", 1.0}, {"stick", {0.3, 1.0}}});
    events.push_back({{"t", 1.8}, {"stick", {0.0, 0.0}}});
    std::vector<std::string> outs, dumps;
    for (int i = 0; i < 2; ++i) {
        TempDir data;
        auto dump = data.path() / "state.json";
        auto r = Play(data, 12, events, {"--dump-state", dump.string()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        outs.push_back(r.out);
        dumps.push_back(ReadJson(dump).dump());
    }
    EXPECT_EQ(outs[0], outs[1]);
    EXPECT_EQ(dumps[0], dumps[1]);
}

// Every data file and model the game ships is checked, whatever folder it is in: a new file
// is covered as soon as it is added.
TEST(Game, EveryDataFileUnderAssetsValidates) {
    const std::filesystem::path assets = FORGELAND_SOURCE_ASSETS;
    std::vector<std::string> files;
    for (auto& entry : std::filesystem::recursive_directory_iterator(assets)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".json" || extension == ".glb" || extension == ".gltf"))
            files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    // Scenes, levels, templates and animators are all in the list.
    for (const char* folder : {"/scenes/", "/levels/", "/templates/", "/animators/"})
        EXPECT_TRUE(std::any_of(files.begin(), files.end(),
                                [&](const std::string& f) { return f.find(folder) != std::string::npos; }))
            << folder;
    std::vector<std::string> args = {"--validate"};
    args.insert(args.end(), files.begin(), files.end());
    auto r = RunGame(args);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Validated " + std::to_string(files.size()) + " file(s): no errors"), std::string::npos)
        << r.out;
}
