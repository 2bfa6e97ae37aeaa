#pragma once
// Builders for the merchant tests: a standing or walking character, an audio manager
// whose one-shots are recorded, upgrades with their price rows, and a merchant with its
// panel, each with every field set before its creation hooks run.
#include <algorithm>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/EngineTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SoundHelper.h"
#include "engine/loop/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Image.h"
#include "game/GameTestKit.h"
#include "game/audio/GameAudioManager.h"
#include "game/bag/StackTestKit.h"
#include "game/character/CharacterTestKit.h"
#include "game/hud/HudTestKit.h"
#include "game/merchant/InventoryUpgrade.h"
#include "game/merchant/Merchant.h"
#include "game/merchant/MerchantResCounterUI.h"
#include "game/merchant/Upgrade.h"

namespace merchanttest {

inline std::shared_ptr<engine::Sprite> LoadIcon(const std::string& path) {
    std::string error;
    auto sprite = engine::AssetDatabase::Load<engine::Sprite>(path, error);
    EXPECT_TRUE(sprite) << error;
    return sprite;
}

// 10 ms frames, the shipped assets, a store of its own, recorded sound, a main camera and
// a character carrying a bag of 10 that stands still until `walking` is set.
struct MerchantFixture : ::testing::Test {
    MerchantFixture() {
        forgeland::RegisterAllTypes();
        engine::AssetDatabase::SetRoot(FORGELAND_SOURCE_ASSETS);
        engine::PlayerPrefs::Use(&prefs);
        engine::SoundHelper::Use(&audio);
        chartest::MakeMainCamera(scene, 0);
    }
    ~MerchantFixture() override { engine::SoundHelper::Use(nullptr); }

    // Made on first use, so a test can store "extraSlots" first.
    chartest::Character& Player() {
        if (!player.object) {
            player = chartest::MakeCharacter(scene, chartest::MakeJoystick(scene), "Player", 10);
            player.mover->SetInputResolver(std::make_unique<gametest::HeldStick>(walking));
        }
        return player;
    }
    void Carry(int n, const std::string& type) { bagtest::Fill(scene, *Player().bag, n, type); }
    int Carried(const std::string& type) { return Player().bag->GetItemsCount(type); }

    GameAudioManager& MakeAudio() {
        auto& go = bagtest::Dormant(scene, "Audio");
        auto& sfx = go.AddComponent<engine::AudioSource>();
        auto& manager = go.AddComponent<GameAudioManager>();
        manager.sfxSource = &sfx;
        std::string error;
        EXPECT_TRUE(manager.upgrade.Load("Sounds/upgrade.wav", error)) << error;
        EXPECT_TRUE(manager.pick.Load("Sounds/pick.wav", error)) << error;
        EXPECT_TRUE(manager.drop.Load("Sounds/drop.wav", error)) << error;
        go.SetActive(true);
        audioManager = &manager;
        return manager;
    }
    // How often the upgrade sound has played.
    int UpgradeSounds() const {
        auto plays = audio.CallsOf(engine::AudioCall::Kind::PlayOneShot);
        return static_cast<int>(std::count_if(plays.begin(), plays.end(), [&](const engine::AudioCall& c) {
            return audioManager && c.clip == audioManager->upgrade.asset;
        }));
    }

    // An upgrade of type U on its own object, priced by `rows` of (resource, amount).
    template <class U = Merchant::Upgrade>
    U& MakeUpgrade(const std::string& name, std::vector<Merchant::UpgradePrice> rows,
                   const std::string& iconPath = "Resources/Icons/coin.png") {
        auto& go = bagtest::Dormant(scene, name);
        auto& upgrade = go.AddComponent<U>();
        upgrade.price = std::move(rows);
        std::string error;
        EXPECT_TRUE(upgrade.icon.Load(iconPath, error)) << error;
        go.SetActive(true);
        return upgrade;
    }

    // The merchant's panel: an icon image and the counters, made from the code-built
    // counter template.
    Merchant::MerchantResCounterUI& MakePanel() {
        auto& go = bagtest::Dormant(scene, "MerchantPanel");
        auto& iconObject = scene.CreateObject("UpgradeIcon");
        iconObject.transform().SetParent(&go.transform(), false);
        auto& counters = scene.CreateObject("Counters");
        counters.transform().SetParent(&go.transform(), false);
        auto& panel = go.AddComponent<Merchant::MerchantResCounterUI>();
        panel.icon = &iconObject.AddComponent<engine::Image>();
        panel.root = &counters.transform();
        panel.counterPrefab.path = "templates/ui/Counter.json";
        panel.counterPrefab.asset = hudtest::CounterTemplate();
        go.SetActive(true);
        return panel;
    }

    // A merchant selling `upgrades`, with one panel for its icon and its rows. Its Start
    // has run when this returns.
    Merchant::Merchant& MakeMerchant(std::vector<Merchant::Upgrade*> upgrades, bool destroyWhenFull = false) {
        auto& panel = MakePanel();
        auto& go = bagtest::Dormant(scene, "Merchant");
        auto& merchant = go.AddComponent<Merchant::Merchant>();
        for (auto* u : upgrades) merchant.upgrades.emplace_back(u);
        merchant.resCounterUI = &panel;
        merchant.merchantResCounterUI = &panel;
        merchant.destroyWhenFull = destroyWhenFull;
        go.SetActive(true);
        eng.Tick();
        return merchant;
    }

    // The texts of the merchant's row widgets, in row order, and whether each shows.
    struct Row {
        std::string text;
        bool shown = false;
        std::string icon;
        bool operator==(const Row&) const = default;
    };
    static std::vector<Row> Rows(const Merchant::Merchant& merchant) {
        std::vector<Row> rows;
        for (auto& site : merchant.sites) {
            Row row;
            if (site && site->CounterUi()) {
                auto& ui = site->CounterUi();
                row.text = ui->counter->text;
                row.shown = ui->gameObject().activeSelf();
                row.icon = ui->icon->GetSprite() ? ui->icon->GetSprite()->path : "";
            }
            rows.push_back(row);
        }
        return rows;
    }
    static std::string PanelIcon(const Merchant::MerchantResCounterUI& panel) {
        auto* sprite = panel.icon->GetSprite();
        return sprite ? sprite->path : "";
    }

    engine::PrefStore prefs;
    engine::NullAudioBackend audio;
    engine::Engine eng{gametest::TenMillisecondFrames()};
    engine::Scene& scene = eng.world().CreateScene("T");
    GameAudioManager* audioManager = nullptr;
    bool walking = false;

private:
    chartest::Character player;
};

inline std::ostream& operator<<(std::ostream& out, const MerchantFixture::Row& row) {
    return out << "{" << row.text << (row.shown ? " shown " : " hidden ") << row.icon << "}";
}

}  // namespace merchanttest
