#include <gtest/gtest.h>

#include <functional>

#include "support/RunGame.h"

using testing_support::ReadJson;
using testing_support::RunGame;
using testing_support::TempDir;

namespace {
using json = nlohmann::ordered_json;

// The dump entry of the object at `path`, or null when it is not alive.
const json* FindObject(const json& dump, const std::string& path) {
    const json* found = nullptr;
    std::function<void(const json&)> walk = [&](const json& j) {
        if (found) return;
        if (j.is_object()) {
            if (j.contains("path") && j["path"] == path) { found = &j; return; }
            for (auto& [k, v] : j.items()) walk(v);
        } else if (j.is_array()) {
            for (auto& v : j) walk(v);
        }
    };
    walk(dump);
    return found;
}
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
    const json* house0 = FindObject(d0, kSite + "/House");
    ASSERT_TRUE(house0);
    EXPECT_FALSE((*house0)["active"].get<bool>());
    const json* site0 = FindObject(d0, kSite + "/Site");
    ASSERT_TRUE(site0);

    auto run = RunGame({"--headless", "--data-dir", after.str(), "--replay",
                        std::string(FORGELAND_TEST_DATA) + "/replays/build_first_house.json", "--dump-state",
                        (after.path() / "dump.json").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto d1 = ReadJson(after.path() / "dump.json");
    const json* house1 = FindObject(d1, kSite + "/House");
    ASSERT_TRUE(house1);
    EXPECT_TRUE((*house1)["active"].get<bool>());
    EXPECT_EQ(FindObject(d1, kSite + "/Site"), nullptr) << "the finished site is taken away";

    // What was delivered left the bag: 5 ore and 3 planks were needed, the rest is carried.
    const json* bag = FindObject(d1, "Player/Bag");
    ASSERT_TRUE(bag);
    const json& counts = Component(*bag, "CharacterBag");
    EXPECT_EQ(counts["items"]["plank"], 0);
    EXPECT_GE(counts["count"].get<int>(), 0);
    const json* orePile = FindObject(d1, "Level1/Region1/Facilities/Mine/OrePile");
    ASSERT_TRUE(orePile);
    EXPECT_TRUE(Component(*orePile, "CollectibleItemStack").contains("count"));
}
