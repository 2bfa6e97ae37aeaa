#include "engine/ui/LayoutGroup.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/loop/Engine.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {
RectTransform& Widget(Scene& scene, GameObject& parent, const char* name, glm::vec2 size) {
    auto& go = scene.CreateObject(name);
    go.transform().SetParent(&parent.transform(), false);
    auto& rect = go.AddComponent<RectTransform>();
    rect.sizeDelta = size;
    return rect;
}
}  // namespace

// Counters appear and hide during play; the row closes up over hidden ones.
TEST(LayoutGroup, LinesUpActiveChildrenAndClosesGapsOverHiddenOnes) {
    Engine eng;
    auto& scene = eng.world().CreateScene("T");
    auto& panel = scene.CreateObject("Panel");
    panel.AddComponent<RectTransform>();
    auto& row = panel.AddComponent<LayoutGroup>();
    row.spacing = 10;
    row.padding = {20, 0};
    auto& a = Widget(scene, panel, "A", {100, 50});
    auto& b = Widget(scene, panel, "B", {60, 50});
    auto& c = Widget(scene, panel, "C", {80, 50});
    eng.Tick();
    // Each child starts after the one before it plus the spacing: A at the padding of 20, B at 20
    // + 100 + 10 = 130, C at 130 + 60 + 10 = 200.
    EXPECT_EQ(a.anchoredPosition, glm::vec2(20, 0));
    EXPECT_EQ(b.anchoredPosition, glm::vec2(130, 0));
    EXPECT_EQ(c.anchoredPosition, glm::vec2(200, 0));

    b.gameObject().SetActive(false);
    eng.Tick();
    // With B hidden, its width and its spacing both drop out: 20 + 100 + 10 = 130.
    EXPECT_EQ(c.anchoredPosition, glm::vec2(130, 0));

    row.axis = LayoutGroup::Axis::Vertical;
    row.padding = {0, 5};
    eng.Tick();
    // A column runs downwards, so positions are negative: A at -5 for the padding, C at -(5 + 50 +
    // 10) = -65.
    EXPECT_EQ(a.anchoredPosition, glm::vec2(0, -5));
    EXPECT_EQ(c.anchoredPosition, glm::vec2(0, -65));
}

// A bag panel as wide as its counters: it follows them as they come and go, and once they
// outgrow the room it is given it shrinks to that room rather than running on.
TEST(LayoutGroup, FitsItsPanelToTheContentAndShrinksItPastTheLongestItMayBe) {
    Engine eng;
    auto& scene = eng.world().CreateScene("T");
    auto& panelGo = scene.CreateObject("Panel");
    auto& panel = panelGo.AddComponent<RectTransform>();
    auto& counters = Widget(scene, panelGo, "Counters", {0, 0});
    counters.anchorMin = {0, 0};
    counters.anchorMax = {1, 1};
    auto& row = counters.gameObject().AddComponent<LayoutGroup>();
    row.spacing = 10;
    row.padding = {20, 0};
    row.fit = &panel;
    row.maxLength = 400;
    auto& a = Widget(scene, counters.gameObject(), "A", {100, 50});
    auto& b = Widget(scene, counters.gameObject(), "B", {100, 50});
    b.gameObject().SetActive(false);

    struct Case {
        const char* what;
        bool bShown;
        float aScale;
        float width;  // the panel's own, before its scale
        float scale;
    };
    const Case cases[] = {
        {"one counter", false, 1, 140, 1},
        {"two", true, 1, 250, 1},
        {"back to one", false, 1, 140, 1},
        {"outgrown: 20 + 300 + 10 + 100 + 20", true, 3, 450, 400.0f / 450.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        b.gameObject().SetActive(c.bShown);
        a.transform().SetLocalScale({c.aScale, c.aScale, 1});
        eng.Tick();
        EXPECT_FLOAT_EQ(panel.sizeDelta.x, c.width);
        EXPECT_FLOAT_EQ(panel.transform().localScale().x, c.scale);
        EXPECT_FLOAT_EQ(panel.transform().localScale().y, c.scale);
        EXPECT_FLOAT_EQ(panel.GetWorldRect().width, std::min(c.width, 400.0f));
    }

    // Without a longest length the scale is left to whoever else animates the panel.
    row.maxLength = 0;
    panel.transform().SetLocalScale({1.2f, 1.2f, 1});
    eng.Tick();
    EXPECT_FLOAT_EQ(panel.sizeDelta.x, 450);
    EXPECT_FLOAT_EQ(panel.transform().localScale().x, 1.2f);
}
