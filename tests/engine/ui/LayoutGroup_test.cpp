#include "engine/ui/LayoutGroup.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(a.anchoredPosition, glm::vec2(20, 0));
    EXPECT_EQ(b.anchoredPosition, glm::vec2(130, 0));
    EXPECT_EQ(c.anchoredPosition, glm::vec2(200, 0));

    b.gameObject().SetActive(false);
    eng.Tick();
    EXPECT_EQ(c.anchoredPosition, glm::vec2(130, 0));

    row.axis = LayoutGroup::Axis::Vertical;
    row.padding = {0, 5};
    eng.Tick();
    EXPECT_EQ(a.anchoredPosition, glm::vec2(0, -5));
    EXPECT_EQ(c.anchoredPosition, glm::vec2(0, -65));
}
