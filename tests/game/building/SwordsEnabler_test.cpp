/*
 * Links a supply site to a battlefield: when the site raises ItemAdded, the enabler shows the next
 * object in its list and adds one item to the field's power, until the list is used up. The tests
 * drive it purely through deliveries and read the result from the objects' active flags, the added
 * power and the next index. A separate test covers how the list itself is gathered from a
 * hierarchy by name.
 */
#include "game/building/SwordsEnabler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "game/bag/BagTestKit.h"
#include "game/battle/BattleTestKit.h"
#include "game/building/ResourceSiteWithUI.h"

namespace battle_test {
namespace {

using Building::SwordsEnabler;

class SwordsEnablerTest : public ::testing::Test {
protected:
    SwordsEnablerTest() { RegisterTypes(); }

    // A supply site and a battlefield with no fighters: 10 power, 5 per item.
    struct Supply {
        Building::ResourceSiteWithUI* site = nullptr;
        Brawl::Battlefield* field = nullptr;
    };
    // Both objects are filled in while dormant and activated afterwards, so their components start
    // with the final values.
    Supply MakeSupply() {
        Supply s;
        auto& siteObject = Dormant(scene, "SupplySite");
        s.site = &siteObject.AddComponent<Building::ResourceSiteWithUI>();
        s.site->name = "sword";
        s.site->total = 10;
        siteObject.SetActive(true);
        auto& fieldObject = Dormant(scene, "Arena");
        s.field = &fieldObject.AddComponent<Brawl::Battlefield>();
        s.field->ourBasePower = 10;
        s.field->powerPerItem = 5;
        fieldObject.SetActive(true);
        return s;
    }
    void Deliver(Building::ResourceSiteWithUI& site) { site.AddResourceItem(bagtest::MakeItem(scene, "sword")); }

    engine::GameObject& Hidden(const std::string& name, engine::Transform& parent) {
        auto& go = scene.CreateObject(name);
        go.transform().SetParent(&parent, false);
        go.SetActive(false);
        return go;
    }

    // Declared before the engine, so the capture is in place before the engine starts and lasts
    // until after it is gone.
    engine::LogCapture log;
    engine::Engine eng;
    engine::Scene& scene = eng.world().CreateScene("Level");
};

TEST_F(SwordsEnablerTest, EachDeliveryShowsTheNextListedSwordAndAddsAnItemUntilTheSwordsRunOut) {
    struct Case {
        int deliveries;
        std::vector<bool> shown;  // by list position
        int addedPower;
    };
    // Power follows the swords shown, not the deliveries: 3 items give 3 * 5 = 15, while 7 items
    // find only five swords and stop at 5 * 5 = 25. The base power of 10 is not part of the
    // figure.
    const Case cases[] = {
        {3, {true, true, true, false, false}, 15},
        {7, {true, true, true, true, true}, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.deliveries) + " deliveries");
        // A fresh site and field per case: the first case's enabler is still alive in the scene
        // and listens to its own site only.
        Supply supply = MakeSupply();
        auto& warriors = scene.CreateObject("Warriors");
        std::vector<engine::GameObject*> swords;
        // They share one name and one parent, so nothing but the position in the list tells them
        // apart.
        for (int i = 0; i < 5; ++i) swords.push_back(&Hidden("Sword", warriors.transform()));

        auto& go = Dormant(scene, "Armoury");
        auto& enabler = go.AddComponent<SwordsEnabler>();
        // Set before activation, after which the enabler is expected to be listening to this site.
        enabler.resSpot = supply.site;
        enabler.battlefield = supply.field;
        // Not the hierarchy's order: the list decides.
        for (int i : {4, 0, 2, 1, 3}) enabler.objects.emplace_back(&swords[i]->transform());
        go.SetActive(true);

        for (int i = 0; i < c.deliveries; ++i) Deliver(*supply.site);
        for (size_t i = 0; i < enabler.objects.size(); ++i)
            EXPECT_EQ(enabler.objects[i]->gameObject().activeSelf(), c.shown[i]) << "list entry " << i;
        EXPECT_EQ(supply.field->AddedPower(), c.addedPower);
        // The index stops at the end of the list: 7 deliveries leave it at 5.
        EXPECT_EQ(enabler.NextIndex(), std::min(c.deliveries, 5));
    }
}

TEST_F(SwordsEnablerTest, ADestroyedEnablerStopsListening) {
    Supply supply = MakeSupply();
    auto& go = Dormant(scene, "Armoury");
    auto& enabler = go.AddComponent<SwordsEnabler>();
    enabler.resSpot = supply.site;
    enabler.battlefield = supply.field;
    enabler.objects.emplace_back(&Hidden("Sword", scene.CreateObject("Warriors").transform()).transform());
    go.SetActive(true);
    // Proves that the enabler did subscribe; otherwise the zero after its destruction would mean
    // nothing.
    ASSERT_EQ(supply.site->ItemAdded.Count(), 1u);

    engine::Destroy(&go);
    eng.Tick();
    EXPECT_EQ(supply.site->ItemAdded.Count(), 0u);
    // The site outlives its listener, so a later delivery must neither reach the enabler nor add
    // power.
    Deliver(*supply.site);
    EXPECT_EQ(supply.field->AddedPower(), 0);
}

// The root itself counts when its name matches, and a hidden object is both listed and searched
// below. Objects with other names are left out, though the walk still goes through them, as A and
// B show.
TEST_F(SwordsEnablerTest, TheSwordListIsEveryTransformSoNamedUnderTheRootDepthFirst) {
    // Sword (the root) / A / Sword (hidden) / Sword
    //                  / Shield
    //                  / B / Sword
    auto& root = scene.CreateObject("Sword");
    auto& a = scene.CreateObject("A");
    a.transform().SetParent(&root.transform(), false);
    auto& hiddenSword = Hidden("Sword", a.transform());
    auto& nested = scene.CreateObject("Sword");
    nested.transform().SetParent(&hiddenSword.transform(), false);
    Hidden("Shield", root.transform());
    auto& b = scene.CreateObject("B");
    b.transform().SetParent(&root.transform(), false);
    auto& bSword = scene.CreateObject("Sword");
    bSword.transform().SetParent(&b.transform(), false);

    // Gathering the list needs just the name and the root; no site or battlefield is set here.
    auto& enabler = scene.CreateObject("Armoury").AddComponent<SwordsEnabler>();
    enabler.swordName = "Sword";
    enabler.warriorsRoot = &root.transform();
    enabler.objects.emplace_back(&bSword.transform());  // a stale list is replaced
    enabler.BuildSwordList();

    std::vector<std::string> paths;
    for (const auto& t : enabler.objects) paths.push_back(t->gameObject().Path());
    EXPECT_EQ(paths, (std::vector<std::string>{"Sword", "Sword/A/Sword", "Sword/A/Sword/Sword", "Sword/B/Sword"}));
}

}  // namespace
}  // namespace battle_test
