#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "support/RunGame.h"

using testing_support::FindDumpObject;
using testing_support::ReadJson;
using testing_support::RunGame;
using testing_support::TempDir;

namespace {
using json = nlohmann::ordered_json;

const json& Component(const json& object, const std::string& type) {
    for (auto& c : object["components"])
        if (c["type"] == type) return c;
    static const json none;
    return none;
}

const std::string kSite = "Level1/Region1/Facilities/BuildingSite";
}  // namespace

// The road of one item, played as a player would: walk onto the mine's pile, onto the
// sawmill's pile, then stand still on the building site until the house appears.
TEST(FirstHouse, AReplayCollectsOreAndPlanksAndBuildsTheHouse) {
    TempDir before, after;
    auto start = RunGame({"--headless", "--seconds", "3", "--data-dir", before.str(), "--dump-state",
                          (before.path() / "dump.json").string()});
    ASSERT_EQ(start.exitCode, 0) << start.err;
    auto d0 = ReadJson(before.path() / "dump.json");
    const json* house0 = FindDumpObject(d0, kSite + "/House");
    ASSERT_TRUE(house0);
    EXPECT_FALSE((*house0)["active"].get<bool>());
    const json* site0 = FindDumpObject(d0, kSite + "/Site");
    ASSERT_TRUE(site0);
    std::vector<int> totals;  // what the house takes, one counter per item type
    for (auto& c : (*site0)["components"])
        if (c["type"] == "ResourceSiteWithUI") totals.push_back(c["total"].get<int>());
    EXPECT_EQ(totals, (std::vector<int>{5, 3})) << "5 ore and 3 planks";
    const int needed = std::accumulate(totals.begin(), totals.end(), 0);

    auto run = RunGame({"--headless", "--data-dir", after.str(), "--replay",
                        std::string(FORGELAND_TEST_DATA) + "/replays/build_first_house.json", "--dump-state",
                        (after.path() / "dump.json").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto d1 = ReadJson(after.path() / "dump.json");
    const json* house1 = FindDumpObject(d1, kSite + "/House");
    ASSERT_TRUE(house1);
    EXPECT_TRUE((*house1)["active"].get<bool>());
    EXPECT_EQ(FindDumpObject(d1, kSite + "/Site"), nullptr) << "the finished site is taken away";

    // What was delivered left the bag: the bag never held more than its capacity, the house
    // took what it needed out of it, and the count is what is still carried.
    const json* bag = FindDumpObject(d1, "Player/Bag");
    ASSERT_TRUE(bag);
    const json& counts = Component(*bag, "CharacterBag");
    EXPECT_EQ(counts["items"]["plank"], 0);
    const int carried = counts["count"].get<int>();
    EXPECT_EQ(carried, counts["items"]["ore"].get<int>() + counts["items"]["plank"].get<int>());
    EXPECT_LE(carried, counts["capacity"].get<int>() - needed);
    const json* orePile = FindDumpObject(d1, "Level1/Region1/Facilities/Mine/OrePile");
    ASSERT_TRUE(orePile);
    EXPECT_TRUE(Component(*orePile, "CollectibleItemStack").contains("count"));
}
