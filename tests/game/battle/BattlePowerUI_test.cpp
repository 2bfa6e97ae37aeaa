/*
 * Loads a one-object scene from JSON text and checks how the power label answers Set: the text is
 * replaced on each call, and the colour is green at max or else the one the label was loaded with.
 * A second case leaves the label reference out and expects a logged error instead of a crash.
 */
#include "game/battle/BattlePowerUI.h"

#include <gtest/gtest.h>

#include "BattleTestTypes.h"
#include "engine/assets/LoadError.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"

namespace battle_test {
namespace {

using Brawl::BattlePowerUI;

constexpr engine::Color kGreen{0, 1, 0, 1};
// Must match the colour written in LoadLabel's JSON, since the tests expect the label to return to
// it.
constexpr engine::Color kSceneColour{0.9f, 0.6f, 0.1f, 1};

class BattlePowerUITest : public ::testing::Test {
protected:
    BattlePowerUITest() { RegisterTypes(); }

    // The screen's power label as the game's scene holds it.
    BattlePowerUI& LoadLabel(const char* uiFields) {
        // uiFields is pasted in as the component's whole fields object, so it must be valid JSON;
        // "{}" leaves the label unset.
        std::string text = R"({"objects": [{"name": "Power", "id": "power", "components": [
            {"type": "Text", "fields": {"text": "0", "color": [0.9, 0.6, 0.1, 1]}},
            {"type": "BattlePowerUI", "fields": )" + std::string(uiFields) + "}]}]}";
        auto loaded = engine::SceneLoader::LoadSceneText(text, "scenes/Power.json");
        EXPECT_TRUE(loaded.ok()) << engine::JoinErrors(loaded.errors);
        auto& scene = eng.world().AddScene(std::move(loaded.scene));
        return *scene.Find("Power")->GetComponent<BattlePowerUI>();
    }

    engine::LogCapture log;
    engine::Engine eng;
};

TEST_F(BattlePowerUITest, MaxTurnsTheLabelGreenAndOtherwiseBackToItsColourAtCreation) {
    BattlePowerUI& ui = LoadLabel(R"({"label": {"ref": "power", "component": "Text"}})");
    engine::Text& label = *ui.label;
    // Someone recolouring the label later does not change what "not max" means.
    label.color = engine::Color{0.2f, 0.2f, 0.2f, 1};

    struct Step {
        const char* power;
        bool max;
        engine::Color colour;
    };
    // The same power comes with and without max, so the colour must follow the flag and not the
    // text; the last step shows green returns after a reset.
    const Step steps[] = {
        {"25", true, kGreen},
        {"25", false, kSceneColour},
        {"15", false, kSceneColour},
        {"33", true, kGreen},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.power) + (s.max ? " max" : ""));
        ui.Set(s.power, s.max);
        EXPECT_EQ(label.text, s.power);
        EXPECT_EQ(label.color, s.colour);
    }
}

TEST_F(BattlePowerUITest, WithoutALabelSetLogsAnErrorAndGoesOn) {
    BattlePowerUI& ui = LoadLabel("{}");
    ui.Set("25", true);
    EXPECT_EQ(log.Lines(engine::LogLevel::Error).size(), 1u);
    // The object does carry a Text, and its untouched "0" shows that Set does not fall back to it.
    EXPECT_EQ(ui.gameObject().GetComponent<engine::Text>()->text, "0");
}

}  // namespace
}  // namespace battle_test
