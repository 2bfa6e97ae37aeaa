// The whole catalogue, played by the bot through the stick: every level ends, each within
// the budget docs/levels.md gives it, and a level the bot cannot finish fails the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunGame.h"

using testing_support::ReadJson;
using testing_support::RunGame;
using testing_support::TempDir;
using testing_support::WriteText;

namespace {

const std::filesystem::path kAssets = FORGELAND_SOURCE_ASSETS;

// Splits one table row at its bars and trims the spaces round each cell: "| level | budget (s) |"
// gives "level" and "budget (s)". A row that ends in its last bar gets no extra empty cell,
// because getline fails once nothing is left to read.
std::vector<std::string> Cells(const std::string& row) {
    std::vector<std::string> cells;
    std::stringstream in(row);
    std::string cell;
    std::getline(in, cell, '|');  // before the first bar
    while (std::getline(in, cell, '|')) {
        const auto first = cell.find_first_not_of(' ');
        const auto last = cell.find_last_not_of(' ');
        // A blank cell is kept as "" so that the cells after it keep their column numbers. Without
        // the check, substr would throw on npos.
        cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
    }
    return cells;
}

// The summary table of docs/levels.md: level name to its budget in simulated seconds, in
// the order the rows come.
std::vector<std::pair<std::string, double>> Budgets() {
    // A file that cannot be opened gives no lines, so the list comes back empty and the size check
    // in the test fails.
    std::ifstream in(kAssets.parent_path() / "docs" / "levels.md");
    std::vector<std::pair<std::string, double>> budgets;
    // Stays -1 until a header row with a "budget (s)" cell has been read; rows before that are
    // ignored.
    int column = -1;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("| level |", 0) == 0) {
            const auto header = Cells(line);
            for (size_t i = 0; i < header.size(); ++i)
                if (header[i] == "budget (s)") column = static_cast<int>(i);
            continue;
        }
        // rfind from position 0 is a prefix test. The capital letter tells a level's row from the
        // header, and the dashes under the header fail the same test.
        if (column < 0 || line.rfind("| Level", 0) != 0) continue;
        const auto cells = Cells(line);
        // A row too short to reach the budget column is dropped, which shows up later as a wrong
        // count. stod throws if the cell does not begin with a number.
        if (static_cast<int>(cells.size()) > column) budgets.emplace_back(cells[0], std::stod(cells[column]));
    }
    return budgets;
}

// "[bot] 12.4 s: Level2/Region1 started" and "[bot] 160.3 s: Level2 ended".
struct Progress {
    std::map<std::string, double> levelStart;  // its first region's start
    std::map<std::string, double> levelEnd;
    std::vector<std::string> endOrder;
};

// Searches the whole output, so other log lines between the matches do no harm. "[bot] 12.4 s:
// Level2/Region1 started" gives 12.4, "Level2", a matched region and "started", and so sets
// levelStart["Level2"] to 12.4.
Progress Read(const std::string& out) {
    static const std::regex line(R"(\[bot\] ([0-9.]+) s: ([A-Za-z0-9]+)(/[A-Za-z0-9]+)? (started|ended))");
    Progress p;
    for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end; ++it) {
        const double t = std::stod((*it)[1]);
        const std::string level = (*it)[2];
        const bool region = (*it)[3].matched;
        // Later regions of the same level must not move its start, or the time taken would cover
        // the last region only.
        if (region && (*it)[4] == "started" && !p.levelStart.count(level)) p.levelStart[level] = t;
        if (!region && (*it)[4] == "ended") {
            p.levelEnd[level] = t;
            p.endOrder.push_back(level);
        }
    }
    return p;
}

// Keeps just the bot's own lines, in order, so that two runs can be compared without the rest of
// the log.
std::vector<std::string> BotLines(const std::string& out) {
    std::vector<std::string> lines;
    std::stringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("[bot]", 0) == 0) lines.push_back(line);
    return lines;
}

}  // namespace

TEST(Catalogue, TheBotFinishesEveryLevelWithinItsBudget) {
    const auto budgets = Budgets();
    // Stops here if the table was misread, since its size also becomes the --levels argument
    // below.
    ASSERT_EQ(budgets.size(), 6u) << "the summary table of docs/levels.md";
    TempDir dir;
    auto r = RunGame({"--headless", "--autoplay", "--levels", std::to_string(budgets.size()), "--data-dir", dir.str()});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const Progress p = Read(r.out);
    std::vector<std::string> expectedOrder;
    for (const auto& [level, budget] : budgets) {
        expectedOrder.push_back(level);
        // Must stop the test on failure: the at() calls below throw for a level that is not in the
        // maps.
        ASSERT_TRUE(p.levelStart.count(level) && p.levelEnd.count(level)) << level << " never ended\n" << r.out;
        // A level started at 12.4 s and ended at 160.3 s took 147.9 s.
        const double took = p.levelEnd.at(level) - p.levelStart.at(level);
        EXPECT_LE(took, budget) << level << " took " << took << " s of simulated time";
    }
    // Compares whole lists, so a level that ended twice, out of turn or without a row in the table
    // fails too.
    EXPECT_EQ(p.endOrder, expectedOrder);
    // Six levels played and saved, one after another.
    auto doc = nlohmann::ordered_json::parse(ReadJson(dir.path() / "prefs.json")["p"].get<std::string>());
    EXPECT_EQ(doc["cl"], 6);
    EXPECT_EQ(doc["gl"], 7);
}

TEST(Catalogue, TheSameRunPrintsTheSameLines) {
    // Two folders, so the second run cannot start from the progress saved by the first.
    TempDir a, b;
    auto first = RunGame({"--headless", "--autoplay", "--levels", "2", "--data-dir", a.str()});
    auto second = RunGame({"--headless", "--autoplay", "--levels", "2", "--data-dir", b.str()});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const auto lines = BotLines(first.out);
    // Shows that the run really got through both levels; two empty lists of lines would also be
    // equal.
    EXPECT_EQ(Read(first.out).endOrder, (std::vector<std::string>{"Level1", "Level2"}));
    EXPECT_EQ(lines, BotLines(second.out));
}

// A level whose arena can never be armed (it has a mine, but no smeltery and no forge):
// the bot says what is left and why it cannot go on, and the run fails.
TEST(Catalogue, ALevelTheBotCannotFinishFailsTheRunSayingWhy) {
    TempDir dir;
    const auto assets = dir.path() / "assets";
    // Works on a copy because the catalogue is overwritten next, while the level still needs the
    // shipped Mine and ArenaSmall templates.
    std::filesystem::copy(kAssets, assets, std::filesystem::copy_options::recursive);
    WriteText(assets / "levels" / "Levels.json", R"({"asset": "Levels", "fields": {"biomes": ["levels/Stuck.json"]}})");
    WriteText(assets / "levels" / "Stuck.json",
              R"({"asset": "Biome", "fields": {"levels": ["levels/Unarmed.json"]}})");
    WriteText(assets / "levels" / "Unarmed.json", R"({"template": {"name": "Unarmed",
        "components": [{"type": "Level", "fields": {"regionList": [{"ref": "region"}]}}],
        "children": [{"name": "Region1", "components": [
            {"type": "Region", "id": "region", "fields": {"startCoords": {"ref": "start"},
                                                           "battlefield": {"ref": "arena", "component": "Battlefield"}}},
            {"type": "AutoInjectTarget"}],
          "children": [
            {"name": "Start", "id": "start", "transform": {"position": [0, 0, -8]}},
            {"name": "Mine", "template": "templates/facilities/Mine.json", "transform": {"position": [-5, 0, -4], "rotation": [0, -90, 0]}},
            {"name": "Arena", "id": "arena", "template": "templates/battle/ArenaSmall.json", "transform": {"position": [0, 0, 2]}}]}]}})");
    // No --levels here, and 300 s is far more than the 60 s of standstill, so an early end comes
    // from the bot giving up.
    auto r = RunGame({"--headless", "--autoplay", "--seconds", "300", "--assets", assets.string(), "--data-dir",
                      (dir.path() / "data").string()});
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    const auto lines = BotLines(r.out);
    ASSERT_FALSE(lines.empty()) << r.out;
    EXPECT_NE(lines.back().find("stuck in Unarmed/Region1, nothing moved for 60 s: nothing left the bot can do; "
                                "still open: 3 sword at Arena/SupplyZone"),
              std::string::npos)
        << lines.back();
    // The match points into the searched string rather than copying it, so it must be run on
    // lines.back(), which outlives it, and not on a temporary.
    const std::smatch when = [&] {
        std::smatch m;
        std::regex_search(lines.back(), m, std::regex(R"(\[bot\] ([0-9.]+) s:)"));
        return m;
    }();
    ASSERT_FALSE(when.empty());
    // 60 s of standstill leaves less than 30 s for whatever the bot can still do before it is
    // stuck.
    EXPECT_LT(std::stod(when[1]), 90.0) << "it gives up a minute after the last thing moved, not at the end of the run";
}
