// The labels and counter panels of the shipped templates live on world canvases that turn to
// the camera, so the game draws them where they stand and the right way round.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "app/EngineTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/loop/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/render_scene/SceneDrawList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/hud/ResCounterUI.h"
#include "game/view/LookAtCamera.h"

namespace {

struct Placed {
    engine::PrefStore prefs;
    engine::Engine eng;
    engine::Scene& scene = eng.world().CreateScene("T");
    engine::GameObject* root = nullptr;

    explicit Placed(const std::string& file) {
        forgeland::RegisterAllTypes();
        engine::AssetDatabase::SetRoot(FORGELAND_SOURCE_ASSETS);
        engine::PlayerPrefs::Use(&prefs);
        // Where the game's camera looks from at a spot in front of it.
        auto& camera = scene.CreateObject("Main Camera");
        camera.SetTag("MainCamera");
        camera.transform().SetPosition({0, 12, -14});
        camera.transform().SetEulerAngles({48, 0, 0});
        camera.AddComponent<engine::Camera>().fieldOfView = 50;
        std::string error;
        auto loaded = engine::AssetDatabase::Load<engine::Template>(file, error);
        EXPECT_TRUE(loaded) << error;
        if (loaded) root = &loaded->Instantiate();
    }
};

// The canvas a widget is drawn by: the nearest one on its object or above it.
const engine::Canvas* CanvasOf(const engine::GameObject& object) {
    for (const engine::GameObject* o = &object; o; o = o->parent())
        if (auto* c = o->GetComponent<engine::Canvas>()) return c;
    return nullptr;
}

template <class T>
void ExpectOnAWorldCanvas(const engine::GameObject& root, bool turnsToCamera) {
    for (const T* widget : root.GetComponentsInChildren<T>(true)) {
        SCOPED_TRACE(widget->gameObject().Path());
        const engine::Canvas* canvas = CanvasOf(widget->gameObject());
        ASSERT_NE(canvas, nullptr) << "never drawn: not under any canvas";
        EXPECT_TRUE(canvas->isWorldSpace());
        EXPECT_EQ(canvas->GetComponent<LookAtCamera>() != nullptr, turnsToCamera);
    }
}

}  // namespace

TEST(WorldLabelTemplates, EveryLabelAndPanelIsOnAWorldCanvas) {
    struct Case {
        const char* file;
        bool turnsToCamera;
    };
    const Case cases[] = {
        {"templates/battle/Arena.json", true},        {"templates/building/BuildingSite.json", true},
        {"templates/facilities/Forge.json", true},    {"templates/facilities/Smeltery.json", true},
        {"templates/merchant/Merchant.json", true},   {"templates/stash/Stash.json", true},
        {"templates/props/Water.json", false},  // lies flat on the ground
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Placed placed(c.file);
        ASSERT_NE(placed.root, nullptr);
        ExpectOnAWorldCanvas<engine::Text>(*placed.root, c.turnsToCamera);
        ExpectOnAWorldCanvas<engine::Image>(*placed.root, c.turnsToCamera);
        ExpectOnAWorldCanvas<engine::RawImage>(*placed.root, c.turnsToCamera);
        ExpectOnAWorldCanvas<UI::ResCounterUI>(*placed.root, c.turnsToCamera);
    }
}

// Placed in front of the game's camera, each template's labels reach the frame's draw list
// with their starting values, on canvases whose text runs left to right on the screen.
TEST(WorldLabelTemplates, TheirLabelsAreDrawnTheRightWayRound) {
    struct Case {
        const char* file;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"templates/battle/Arena.json", {"0/4", "10", "30"}},
        {"templates/building/BuildingSite.json", {"0/3", "0/5"}},
        {"templates/facilities/Smeltery.json", {"0/10"}},
        {"templates/merchant/Merchant.json", {"0/5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Placed placed(c.file);
        ASSERT_NE(placed.root, nullptr);
        placed.eng.RunFrames(3);
        engine::DrawList list;
        engine::BuildDrawList(placed.eng.world(), list);

        std::vector<std::string> texts;
        const glm::mat4 toClip = list.camera.projection * list.camera.view;
        for (const engine::WorldCanvas& canvas : list.worldCanvases) {
            auto screenX = [&](float canvasX) {
                glm::vec4 clip = toClip * canvas.canvasToWorld * glm::vec4(canvasX, canvas.size.y / 2, 0, 1);
                return clip.x / clip.w;
            };
            EXPECT_LT(screenX(0), screenX(canvas.size.x)) << "a canvas reads mirrored";
            for (const engine::CanvasItem& item : list.ItemsOf(canvas))
                if (auto* label = std::get_if<engine::CanvasLabel>(&item)) texts.push_back(label->text);
        }
        std::sort(texts.begin(), texts.end());
        EXPECT_EQ(texts, c.texts);
    }
}

// The water strip lies flat with its readable side up, shows its tile several times over
// and keeps it moving.
TEST(WorldLabelTemplates, TheWaterStripRepeatsItsTextureAndScrollsIt) {
    Placed placed("templates/props/Water.json");
    ASSERT_NE(placed.root, nullptr);
    auto canvases = placed.root->GetComponentsInChildren<engine::Canvas>();
    ASSERT_EQ(canvases.size(), 1u);
    EXPECT_NEAR(canvases[0]->transform().forward().y, 1.0f, 1e-5f);
    auto waterQuad = [&] {
        placed.eng.RunSeconds(0.5);
        engine::DrawList list;
        engine::BuildDrawList(placed.eng.world(), list);
        EXPECT_EQ(list.worldCanvases.size(), 1u);
        EXPECT_EQ(list.worldItems.size(), 1u);
        return std::get<engine::CanvasQuad>(list.worldItems.at(0));
    };
    const engine::CanvasQuad before = waterQuad();
    EXPECT_EQ(before.sprite, "Resources/UI/water.png");
    EXPECT_GT(before.uv.width, 1.0f);
    EXPECT_GT(before.uv.height, 1.0f);
    const engine::CanvasQuad after = waterQuad();
    EXPECT_NE(after.uv.y, before.uv.y);
}
