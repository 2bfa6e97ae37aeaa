/*
 * Checks the flat list of quads and labels collected from a canvas tree: its order, what is left
 * out, and the values its items carry. UiScene builds the tree, and Collect returns the items of
 * its one canvas; the last test collects across all canvases instead. Where order or presence
 * matters, images are tagged with a number in the red channel, which DrawnIds and QuadWithId read
 * back.
 */
#include <variant>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/loop/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasItems.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

struct UiScene {
    // Must stay first, since each member below is initialised from an earlier one in declaration
    // order.
    Engine eng;
    Scene& scene = eng.world().CreateScene("UI");
    GameObject& canvasObject = scene.CreateObject("Canvas");
    Canvas& canvas = canvasObject.AddComponent<Canvas>();

    GameObject& Object(const std::string& name, GameObject* parent = nullptr) {
        auto& o = scene.CreateObject(name);
        o.transform().SetParent(&(parent ? *parent : canvasObject).transform(), false);
        o.AddComponent<RectTransform>();
        return o;
    }
    // An image whose colour's red channel names it, so drawing order reads off the list.
    Image& NamedImage(const std::string& name, float id, GameObject* parent = nullptr) {
        auto& image = Object(name, parent).AddComponent<Image>();
        image.color = {id, 1, 1, 1};
        return image;
    }
    // Starts from an empty DrawList on each call, so collecting again after a change shows the
    // tree as it now stands. The caller gets its own copy of the items.
    std::vector<CanvasItem> Collect() const {
        DrawList list;
        CollectCanvasItems(canvas, list, list.canvas);
        return list.canvas;
    }
};

// Keeps the order of the list and passes over labels, which have no quad colour to read.
std::vector<float> DrawnIds(const std::vector<CanvasItem>& items) {
    std::vector<float> ids;
    for (auto& item : items)
        if (auto* q = std::get_if<CanvasQuad>(&item)) ids.push_back(q->colour.r);
    return ids;
}

// Returns a reference into items, so the list must outlive it; do not pass a temporary. The exact
// float comparison works because the ids are small whole numbers. A missing id throws, which fails
// the test at once.
const CanvasQuad& QuadWithId(const std::vector<CanvasItem>& items, float id) {
    for (auto& item : items)
        if (auto* q = std::get_if<CanvasQuad>(&item); q && q->colour.r == id) return *q;
    throw std::runtime_error("no quad with that id was drawn");
}

}  // namespace

TEST(CanvasItems, DrawsDepthFirstParentBeforeChildren) {
    UiScene ui;
    auto& a = ui.NamedImage("A", 1);
    ui.NamedImage("A1", 2, &a.gameObject());
    ui.NamedImage("A2", 3, &a.gameObject());
    ui.NamedImage("B", 4);
    EXPECT_EQ(DrawnIds(ui.Collect()), (std::vector<float>{1, 2, 3, 4}));
}

TEST(CanvasItems, CanvasGroupAlphaMultipliesDownTheTree) {
    UiScene ui;
    auto& outer = ui.Object("Outer");
    outer.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    auto& inner = ui.Object("Inner", &outer);
    inner.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    auto& deep = ui.NamedImage("Deep", 1, &inner);
    // The image's own alpha multiplies with both groups above it: 0.5 * 0.5 * 0.8 = 0.2.
    deep.color.a = 0.8f;
    ui.NamedImage("InOuter", 2, &outer);
    ui.NamedImage("Outside", 3);
    auto& switchedOff = ui.Object("SwitchedOff");
    switchedOff.AddComponent<CanvasGroup>().SetAlpha(0.1f);
    switchedOff.GetComponent<CanvasGroup>()->SetEnabled(false);
    ui.NamedImage("UnderDisabledGroup", 4, &switchedOff);

    auto items = ui.Collect();
    EXPECT_FLOAT_EQ(QuadWithId(items, 1).colour.a, 0.2f);
    EXPECT_FLOAT_EQ(QuadWithId(items, 2).colour.a, 0.5f);
    EXPECT_FLOAT_EQ(QuadWithId(items, 3).colour.a, 1.0f);
    EXPECT_FLOAT_EQ(QuadWithId(items, 4).colour.a, 1.0f) << "a disabled group does not fade";
    // Counts the groups alone, 0.5 * 0.5, without the image's own 0.8.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(deep.gameObject()), 0.25f);
}

TEST(CanvasItems, SkipsWhatIsNotShown) {
    UiScene ui;
    auto& hidden = ui.NamedImage("Hidden", 1);
    ui.NamedImage("UnderHidden", 2, &hidden.gameObject());
    hidden.gameObject().SetActive(false);

    auto& disabled = ui.NamedImage("Disabled", 3);
    ui.NamedImage("UnderDisabled", 4, &disabled.gameObject());
    disabled.SetEnabled(false);

    auto& faded = ui.Object("Faded");
    // At zero alpha the whole subtree is left out of the list rather than added as invisible
    // quads.
    faded.AddComponent<CanvasGroup>().SetAlpha(0);
    ui.NamedImage("UnderFaded", 5, &faded);

    // An inactive object takes its children with it, so 1 and 2 are gone; a disabled image drops
    // only itself, so 3 is gone but its child 4 stays.
    EXPECT_EQ(DrawnIds(ui.Collect()), (std::vector<float>{4})) << "a disabled image still lets its children draw";

    ui.canvas.SetEnabled(false);
    EXPECT_TRUE(ui.Collect().empty());
}

TEST(CanvasItems, CarriesLayoutSpriteUvAndText) {
    UiScene ui;
    auto& panel = ui.Object("Panel");
    auto* rt = panel.GetComponent<RectTransform>();
    rt->sizeDelta = {200, 100};
    rt->rotation = -90;
    auto& image = panel.AddComponent<Image>();
    auto sprite = std::make_shared<Sprite>();
    sprite->path = "Resources/Icons/ore.png";
    image.SetSprite(sprite);

    auto& label = panel.AddComponent<Text>();
    label.text = "3/10";
    label.fontSize = 40;
    label.alignment = TextAlign::Left;
    // Doubles what the widget draws: 200 x 100 becomes 400 x 200 about the canvas centre, so the
    // left edge is 540 - 200 = 340, and the font size goes from 40 to 80.
    panel.transform().SetLocalScale({2, 2, 1});

    auto& sky = ui.Object("Sky").AddComponent<RawImage>();
    sky.uvRect = {0.25f, 0, 0.5f, 1};

    auto items = ui.Collect();
    // The panel's image, its text, then the sky, in that order. The count is asserted because the
    // items are read by index, and std::get throws if an item is of the other kind.
    ASSERT_EQ(items.size(), 3u);
    auto& quad = std::get<CanvasQuad>(items[0]);
    EXPECT_EQ(quad.sprite, "Resources/Icons/ore.png");
    EXPECT_FLOAT_EQ(quad.rect.x, 340);
    EXPECT_FLOAT_EQ(quad.rect.width, 400);
    // The rotation travels beside the rect, which itself stays unturned: its width is still the
    // scaled 400.
    EXPECT_FLOAT_EQ(quad.rotationDegrees, -90);

    auto& text = std::get<CanvasLabel>(items[1]);
    EXPECT_EQ(text.text, "3/10");
    EXPECT_FLOAT_EQ(text.fontSize, 80) << "text scales with its widget";
    EXPECT_EQ(text.align, TextAlign::Left);

    auto& raw = std::get<CanvasQuad>(items[2]);
    EXPECT_TRUE(raw.sprite.empty());
    EXPECT_FLOAT_EQ(raw.uv.x, 0.25f);
    EXPECT_FLOAT_EQ(raw.uv.width, 0.5f);

    image.SetSprite(nullptr);
    // The collected list is a temporary that lasts only to the end of this statement, so the quad
    // is read within it.
    EXPECT_TRUE(std::get<CanvasQuad>(ui.Collect()[0]).sprite.empty()) << "no sprite draws plain colour";
}

TEST(CanvasItems, AllCanvasesInSceneOrderNestedOnesWithTheirParent) {
    UiScene ui;
    ui.NamedImage("First", 1);
    auto& nested = ui.Object("Nested");
    // This canvas is reachable both as a child of the first and as a canvas of its own, yet its
    // image must appear once, in its parent's place.
    nested.AddComponent<Canvas>();
    ui.NamedImage("InNested", 2, &nested);
    auto& second = ui.scene.CreateObject("SecondCanvas");
    second.AddComponent<Canvas>();
    auto& last = ui.scene.CreateObject("Last");
    last.transform().SetParent(&second.transform());
    last.AddComponent<Image>().color = {3, 1, 1, 1};
    // Outside any canvas: not drawn.
    ui.scene.CreateObject("Loose").AddComponent<Image>().color = {4, 1, 1, 1};

    DrawList list;
    CollectAllCanvasItems(list);
    EXPECT_EQ(DrawnIds(list.canvas), (std::vector<float>{1, 2, 3}));
}
