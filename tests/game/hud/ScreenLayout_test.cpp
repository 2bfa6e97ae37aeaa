// The shipped screen: the panels a player reads (the bag's counters where they rest, the
// army's power, the mute button, and the merchant's offer while it is a screen panel) cover
// none of the others and stay inside the safe area, on the 9:16 frame and on a taller phone
// with a notch.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/EngineTypes.h"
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
#include "game/injection/Injector.h"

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
    forgeland::RegisterAllTypes();
    engine::AssetDatabase::SetRoot(FORGELAND_SOURCE_ASSETS);
    const Frame frames[] = {
        {"1080x1920", 1080, 1920, {0, 0, 1080, 1920}},
        // 9:19.5 with a notch at the top and a gesture bar at the bottom.
        {"1080x2340 with a notch", 1080, 2340, {0, 60, 1080, 2340 - 60 - 130}},
    };
    for (const Frame& frame : frames) {
        SCOPED_TRACE(frame.name);
        // The scene's set-up binds its services in the static injector: forgotten again
        // when this frame's scene is gone, so no later test is handed a freed one.
        struct Unbind {
            ~Unbind() { tessik::Injector::ResetForTests(); }
        } unbind;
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
        for (size_t i = 0; i < placed.size(); ++i)
            for (size_t j = i + 1; j < placed.size(); ++j)
                EXPECT_FALSE(Overlap(placed[i].second, placed[j].second))
                    << placed[i].first << " and " << placed[j].first << " overlap";
    }
}
