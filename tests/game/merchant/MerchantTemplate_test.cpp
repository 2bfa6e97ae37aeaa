// The shipped merchant stand: it loads, its bag upgrades get the character by injection
// while the template is copied, and a character that walks in and stands sells itself
// the upgrades one visit at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MerchantTestKit.h"
#include "engine/assets/SceneLoader.h"
#include "game/injection/Injector.h"

namespace {

using merchanttest::MerchantFixture;
using Row = MerchantFixture::Row;

struct MerchantTemplateTest : MerchantFixture {
    MerchantTemplateTest() {
        tessik::Injector::Of(eng).Bind<PlayerDude>(Player().dude);
    }

    // The character is put down somewhere and stands; the physics sees it at the next step.
    void PutPlayerAt(glm::vec3 position) {
        Player().object->transform().SetPosition(position);
        eng.RunSeconds(0.05);
    }
};

TEST_F(MerchantTemplateTest, SellsTheBagUpgradesOneVisitAtATime) {
    auto loaded = engine::SceneLoader::LoadTemplate(std::string(FORGELAND_SOURCE_ASSETS) +
                                                    "/templates/merchant/Merchant.json");
    ASSERT_TRUE(loaded.ok()) << engine::JoinErrors(loaded.errors);
    auto& stand = loaded.loaded->Instantiate();
    stand.transform().SetPosition({0, 0, 10});
    eng.Tick();

    auto* merchant = stand.GetComponent<Merchant::Merchant>();
    ASSERT_NE(merchant, nullptr);
    ASSERT_EQ(merchant->upgrades.size(), 2u);
    for (auto& upgrade : merchant->upgrades) {
        auto* inventory = dynamic_cast<Merchant::InventoryUpgrade*>(upgrade.Get());
        ASSERT_NE(inventory, nullptr);
        EXPECT_EQ(inventory->InjectedPlayer().Get(), Player().dude);
    }
    auto& panel = *merchant->merchantResCounterUI;
    EXPECT_TRUE(panel.gameObject().activeInHierarchy());
    EXPECT_EQ(PanelIcon(panel), "Resources/Icons/coin.png");
    EXPECT_EQ(Rows(*merchant), (std::vector<Row>{{"0/5", true, "Resources/Icons/ore.png"}}));

    Carry(5, "ore");
    Carry(4, "ingot");
    PutPlayerAt({0, 0, 10});
    eng.RunSeconds(1);
    EXPECT_EQ(Carried("ore"), 0);
    EXPECT_EQ(Player().bag->maxCapacity, 15);
    EXPECT_EQ(Rows(*merchant), (std::vector<Row>{{"0/4", true, "Resources/Icons/ingot.png"}}));
    EXPECT_EQ(Carried("ingot"), 4);

    PutPlayerAt({0, 0, 0});
    PutPlayerAt({0, 0, 10});
    eng.RunSeconds(1);
    EXPECT_EQ(Carried("ingot"), 0);
    EXPECT_EQ(Player().bag->maxCapacity, 25);
    EXPECT_EQ(Player().bag->extraSlots, 15);
    EXPECT_FALSE(panel.gameObject().activeInHierarchy());
    EXPECT_TRUE(stand.activeInHierarchy());  // a stand selling two upgrades stays
}

}  // namespace
