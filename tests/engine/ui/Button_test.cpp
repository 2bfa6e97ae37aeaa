/*
 * Checks which listeners a button runs when clicked, in what order, and when it refuses. The
 * fixture gives each button one listener named by scene data, which reaches ClickProbe through the
 * TypeRegistry, and one lambda. Both append to the shared g_calls, so its contents show who ran
 * and in which order. That list outlives each test's fixture, so SetUp clears it.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "engine/loop/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

using namespace engine;

namespace {

std::vector<std::string> g_calls;

// A scene listener target: scene data names it by type and operation.
class ClickProbe : public Behaviour {
public:
    void Hit() { g_calls.push_back("scene"); }
};

void RegisterProbe() {
    // SetUp runs before each test but the registry is global, so this flag keeps the type from
    // being registered again.
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry::Global().Register<ClickProbe>("ClickProbe", "Test").Operation("Hit", &ClickProbe::Hit);
}

class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterProbe();
        g_calls.clear();
    }

    Button& MakeButton(const std::string& name, Transform* parent = nullptr) {
        auto& o = scene.CreateObject(name);
        if (parent) o.transform().SetParent(parent);
        auto& b = o.AddComponent<Button>();
        // The type and operation strings must match those given in RegisterProbe, as nothing
        // checks them at compile time.
        b.onClick.listeners.push_back({Ref<GameObject>(&probe), "ClickProbe", "Hit"});
        b.onClick.AddListener([name] { g_calls.push_back("runtime:" + name); });
        return b;
    }

    Engine eng;
    Scene& scene = eng.world().CreateScene("UI");
    // Declared after scene because the lambda uses it, and members are initialised in declaration
    // order.
    GameObject& probe = [this]() -> GameObject& {
        auto& o = scene.CreateObject("Probe");
        o.AddComponent<ClickProbe>();
        return o;
    }();
};

}  // namespace

TEST_F(ButtonTest, ClickCallsSceneListenersThenRuntimeOnes) {
    auto& b = MakeButton("Mute");
    EXPECT_TRUE(b.Click());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"scene", "runtime:Mute"}));
}

TEST_F(ButtonTest, NoListenerRunsWhenTheButtonCannotBeClicked) {
    // Two of the blocks reach through parent(), so each button in this test needs a panel above
    // it.
    struct Case {
        const char* name;
        void (*block)(Button&);
    } cases[] = {
        {"not interactable", [](Button& b) { b.interactable = false; }},
        {"disabled", [](Button& b) { b.SetEnabled(false); }},
        {"object inactive", [](Button& b) { b.gameObject().SetActive(false); }},
        {"parent inactive", [](Button& b) { b.transform().parent()->gameObject().SetActive(false); }},
        {"group above not interactable",
         [](Button& b) { b.transform().parent()->gameObject().AddComponent<CanvasGroup>().interactable = false; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_calls.clear();
        // A new panel and button for each case keep one case's block from carrying over into the
        // next.
        auto& panel = scene.CreateObject(std::string("Panel ") + c.name);
        auto& b = MakeButton(std::string("Button ") + c.name, &panel.transform());
        c.block(b);
        EXPECT_FALSE(b.IsInteractable());
        EXPECT_FALSE(b.Click());
        EXPECT_FALSE(Button::ClickByName(b.gameObject().name()));
        EXPECT_TRUE(g_calls.empty());
    }
}

TEST_F(ButtonTest, ADisabledGroupDoesNotBlock) {
    auto& panel = scene.CreateObject("Panel");
    auto& group = panel.AddComponent<CanvasGroup>();
    group.interactable = false;
    group.SetEnabled(false);
    EXPECT_TRUE(MakeButton("Play", &panel.transform()).Click());
}

TEST_F(ButtonTest, ClickByNameFindsTheActiveButtonOfThatName) {
    // The hidden button is made first, so a lookup that stopped at the first match by name would
    // fail. Both buttons log "runtime:Buy"; the extra listener tells which one ran.
    auto& hidden = MakeButton("Buy");
    hidden.gameObject().SetActive(false);
    auto& shown = MakeButton("Buy");
    shown.onClick.AddListener([] { g_calls.push_back("the shown one"); });

    EXPECT_TRUE(Button::ClickByName("Buy"));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"scene", "runtime:Buy", "the shown one"}));
    EXPECT_FALSE(Button::ClickByName("Nobody"));
    EXPECT_FALSE(Button::ClickByName("Probe")) << "an object of that name without a button";
}

TEST_F(ButtonTest, ADestroyedSceneListenerTargetIsSkipped) {
    auto& b = MakeButton("Close");
    Destroy(&probe);
    // Runs a frame after Destroy, so the click meets a listener whose target is already gone. The
    // runtime listener must still be called.
    eng.Tick();
    EXPECT_TRUE(b.Click());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"runtime:Close"}));
}
