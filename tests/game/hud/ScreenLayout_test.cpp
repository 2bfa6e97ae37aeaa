// The shipped screen: the panels a player reads (the bag's counters where they rest, the
// army's power, the mute button, and the merchant's offer while it is a screen panel) cover
// none of the others and stay inside the safe area, on the 9:16 frame and on the taller
// frames of phones, up to the tallest; the top row keeps to the top edge and the load
// screen covers the whole frame, whatever its height.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Screen.h"
#include "engine/loop/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/registry.h"

namespace {

struct Frame {
    const char* name;
    int width;
    int height;
    engine::Rect safeArea;  // pixels from the bottom-left
};

// In screen pixels.
engine::Rect OnScreen(const engine::GameObject& widget) {
    auto* rect = widget.GetComponent<engine::RectTransform>();
    const engine::Rect r = rect->GetWorldRect();
    const float s = rect->canvas()->scaleFactor();
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
    constexpr float kSlack = 0.01f;
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack && inner.xMax() <= outer.xMax() + kSlack &&
           inner.yMax() <= outer.yMax() + kSlack;
}

}  // namespace

TEST(ScreenLayout, ThePanelsCoverNoneOfTheOthersAndStayInTheSafeArea) {
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();
    engine::AssetDatabase::SetRoot(FORGELAND_SOURCE_ASSETS);
    const Frame frames[] = {
        {"1080x1920", 1080, 1920, {0, 0, 1080, 1920}},
        // 9:19.5 with a notch at the top and a gesture bar at the bottom.
        {"1080x2340 with a notch", 1080, 2340, {0, 60, 1080, 2340 - 60 - 130}},
        // A 390 x 844 phone's page, which keeps the canvas out of the notch itself.
        {"1080x2337", 1080, 2337, {0, 0, 1080, 2337}},
        {"1080x2640, the tallest frame", 1080, 2640, {0, 0, 1080, 2640}},
    };
    // How far below the safe area's top edge each panel of the top row sits, on the first frame.
    std::vector<std::pair<std::string, float>> topRow;
    for (const Frame& frame : frames) {
        SCOPED_TRACE(frame.name);
        engine::PrefStore prefs;
        engine::PlayerPrefs::Use(&prefs);
        engine::Engine eng;
        engine::Screen::SetResolution(frame.width, frame.height);
        engine::Screen::SetSafeArea(frame.safeArea);
        engine::LogCapture quiet;

        auto game = engine::SceneLoader::LoadScene(std::string(FORGELAND_SOURCE_ASSETS) + "/scenes/Game.json");
        ASSERT_TRUE(game.ok()) << engine::JoinErrors(game.errors);
        eng.world().AddScene(std::move(game.scene));
        // The merchant's panel comes with the levels that have a merchant.
        auto merchant =
            engine::SceneLoader::LoadTemplate(std::string(FORGELAND_SOURCE_ASSETS) + "/templates/merchant/Merchant.json");
        ASSERT_TRUE(merchant.ok()) << engine::JoinErrors(merchant.errors);
        merchant.loaded->Instantiate();
        eng.Tick();

        // The bag panel is away during the intro; its anchor is where it rests.
        const char* panels[] = {"BagAnchor", "BattlePower", "MuteButton", "MerchantPanel"};
        std::vector<std::pair<std::string, engine::Rect>> placed;
        for (const char* name : panels) {
            engine::GameObject* widget = nullptr;
            for (const auto& s : eng.world().scenes())
                if (!widget) widget = s->Find(name);
            ASSERT_NE(widget, nullptr) << name;
            auto* rect = widget->GetComponent<engine::RectTransform>();
            ASSERT_TRUE(rect && rect->canvas()) << name;
            // A panel shown above its site in the world takes no room on the screen.
            if (rect->canvas()->isWorldSpace()) continue;
            const engine::Rect r = OnScreen(*widget);
            EXPECT_TRUE(Inside(r, frame.safeArea)) << name << " at " << r.x << ", " << r.y << " size " << r.width
                                                   << " x " << r.height;
            placed.emplace_back(name, r);
        }
        for (const auto& [name, r] : placed) {
            if (name == "MerchantPanel") continue;  // not in the top row
            const float below = frame.safeArea.yMax() - r.yMax();
            if (&frame == &frames[0]) topRow.emplace_back(name, below);
            for (const auto& [first, want] : topRow) {
                if (first == name) {
                    EXPECT_NEAR(below, want, 0.01f) << name << " left the top edge";
                }
            }
        }
        engine::GameObject* load = nullptr;
        for (const auto& s : eng.world().scenes())
            if (!load) load = s->Find("LoadScreen");
        ASSERT_NE(load, nullptr);
        const engine::Rect cover = OnScreen(*load);
        EXPECT_TRUE(Inside({0, 0, float(frame.width), float(frame.height)}, cover))
            << "the load screen covers " << cover.y << " to " << cover.yMax() << " of " << frame.height;
        for (size_t i = 0; i < placed.size(); ++i)
            for (size_t j = i + 1; j < placed.size(); ++j)
                EXPECT_FALSE(Overlap(placed[i].second, placed[j].second))
                    << placed[i].first << " and " << placed[j].first << " overlap";
    }
}
