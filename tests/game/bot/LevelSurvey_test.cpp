/*
 * Checks that a survey updated in place after a change to the world reads the same as one taken
 * from scratch. Each case builds a small level, surveys it, changes it and surveys it again with
 * the same watch, index and result. It then takes a separate survey that starts from nothing and
 * compares the two as text. The kept objects have to pass through both calls, since the second
 * call tests the update only if it starts from what the first left behind.
 */
#include "game/bot/LevelSurvey.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "BotTestKit.h"
#include "engine/core/GameObject.h"

namespace {

using bottest::BotWorld;

// What the bot reads of a survey, one line per pile, zone and need.
std::vector<std::string> Lines(const game::LevelSurvey& s) {
    // Text lines let one vector comparison cover the whole survey and print a readable difference.
    // Order counts as well: the same piles listed in another order would not be equal.
    std::vector<std::string> out;
    for (auto& p : s.piles) {
        std::ostringstream line;
        line << "pile " << p.label << " " << p.type << " x" << p.count << " +" << p.arriving
             << (p.takeable ? " takeable" : "") << (p.touchable ? " touchable" : "") << " at " << p.centre.x << ","
             << p.centre.z;
        out.push_back(line.str());
    }
    for (auto& z : s.zones) {
        out.push_back("zone " + z.label + (z.arena ? " arena" : ""));
        for (auto& n : z.needs) out.push_back("  needs " + std::to_string(n.open) + " " + n.type);
    }
    for (auto& f : s.factories) out.push_back("factory " + f.product);
    return out;
}

// Searches piles and zones alike, because a case's label may name either; factories are not looked
// at.
bool Lists(const game::LevelSurvey& s, const std::string& label) {
    for (auto& p : s.piles)
        if (p.label == label) return true;
    for (auto& z : s.zones)
        if (z.label == label) return true;
    return false;
}

// The survey kept from frame to frame reads the world as a survey from scratch does, after
// each kind of change the tree (or only a component) can go through.
TEST(LevelSurvey, KeptListsFollowEveryChangeOfTheWorld) {
    struct Case {
        const char* what;
        std::function<void(BotWorld&, Bag::CollectibleItemStack& ore)> change;
        std::string label;  // whose presence the change decides
        bool listed;
    };
    const Case cases[] = {
        {"a pile added", [](BotWorld& w, auto&) { w.Pile("Late", "wood", 2, {4, 0, 4}); }, "Late", true},
        {"a zone added", [](BotWorld& w, auto&) { w.Zone("Site", {-4, 0, 4}, {{"ore", 3}}); }, "Site", true},
        {"a pile destroyed, still in its frame", [](BotWorld&, auto& ore) { engine::Destroy(&ore.gameObject()); },
         "Ore", false},
        {"a pile destroyed and freed",
         [](BotWorld& w, auto& ore) {
             engine::Destroy(&ore.gameObject());
             w.eng.Tick();
         },
         "Ore", false},
        {"a pile's object switched off", [](BotWorld&, auto& ore) { ore.gameObject().SetActive(false); }, "Ore",
         false},
        {"a pile's own component switched off", [](BotWorld&, auto& ore) { ore.SetEnabled(false); }, "Ore", false},
        {"a pile renamed", [](BotWorld&, auto& ore) { ore.gameObject().SetName("Rich"); }, "Rich", true},
        {"a pile moved under another object",
         [](BotWorld& w, auto& ore) {
             // A label is the path down to the object, so a new parent changes it although the
             // pile's own name stays "Ore".
             auto& mine = w.scene.CreateObject("Mine");
             ore.transform().SetParent(&mine.transform());
         },
         "Mine/Ore", true},
        {"an item of another type put on a pile",
         [](BotWorld& w, auto& ore) { ore.AddItem(bagtest::MakeItem(w.scene, "gold"), false); }, "Ore", true},
        {"an item taken off a pile",
         [](BotWorld& w, auto& ore) {
             engine::Ref<Bag::CollectibleItem> item = ore.GetOne();
             item->transform().SetParent(nullptr);
             w.eng.Tick();
         },
         "Ore", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BotWorld w;
        auto& ore = w.Pile("Ore", "ore", 3, {0, 0, 3});
        w.Zone("Depot", {3, 0, 0}, {{"ore", 5}});
        w.eng.Tick();

        game::LevelSurvey::ProducerWatch watch;
        game::LevelSurvey::Index index;
        game::LevelSurvey kept;
        game::LevelSurvey::Take(w.eng.world(), watch, w.eng.time().time, index, kept);
        ASSERT_TRUE(Lists(kept, "Ore"));
        // Before the change only "Ore" may be listed. "Late", "Site", "Rich" and "Mine/Ore" must
        // be absent, so that finding them afterwards is down to the change.
        ASSERT_EQ(Lists(kept, c.label), c.label == "Ore");

        c.change(w, ore);
        // Unless the case ticked by itself, no frame has run since the change, so the kept index
        // has to notice it at once.
        game::LevelSurvey::Take(w.eng.world(), watch, w.eng.time().time, index, kept);
        game::LevelSurvey::ProducerWatch freshWatch;
        const game::LevelSurvey fresh = game::LevelSurvey::Take(w.eng.world(), freshWatch, w.eng.time().time);
        EXPECT_EQ(Lists(kept, c.label), c.listed);
        // Presence alone would miss a stale entry: with an item taken off, "Ore" is listed either
        // way and only its count differs.
        EXPECT_EQ(Lines(kept), Lines(fresh));
    }
}

}  // namespace
