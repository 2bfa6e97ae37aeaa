/*
 * Checks when EventThrower raises onStart and that a listener given by name is really called. The
 * first test logs the event and a probe's updates into one journal, so their order can be
 * compared; the second follows the call from thrower to setter to manager to pointer.
 */
#include "game/view/EventThrower.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/EngineTypes.h"
#include "engine/loop/Engine.h"
#include "game/tutorial/TutorSetter.h"
#include "game/tutorial/TutorialTestKit.h"

namespace {

// Records the order of what happens in a frame.
class Probe : public engine::Behaviour {
public:
    std::vector<std::string>* journal = nullptr;
    void Update() override { journal->push_back("Update"); }
};

}  // namespace

TEST(EventThrower, FiresOnceBeforeItsObjectsFirstFrame) {
    engine::Engine eng;
    auto& scene = eng.world().CreateScene("T");
    std::vector<std::string> journal;
    auto& go = gametest::Dormant(scene, "Start");
    auto& thrower = go.AddComponent<EventThrower>();
    thrower.onStart.AddListener([&] { journal.push_back("onStart"); });
    go.AddComponent<Probe>().journal = &journal;
    go.SetActive(true);
    EXPECT_TRUE(journal.empty());

    eng.Tick();
    // Switching the object off and on between frames shows that reactivation does not raise the
    // event again: the second tick adds only an Update.
    go.SetActive(false);
    go.SetActive(true);
    eng.Tick();
    EXPECT_EQ(journal, (std::vector<std::string>{"onStart", "Update", "Update"}));
}

// As scene data wires it: at start, point the tutorial at a door through its setter.
TEST(EventThrower, CallsTheOperationsSceneDataNames) {
    // The listener below names its component and method as strings, so the types are registered
    // before it is used.
    forgeland::RegisterAllTypes();
    engine::Engine eng;
    auto& scene = eng.world().CreateScene("T");
    gametest::MakeMainCamera(scene);
    auto p = tutorialtest::MakePointer(scene, gametest::MakeCanvas(scene));
    // SetHere works through the manager instance; without one it would only warn and the pointer
    // would get no target.
    tutorialtest::MakeManager(scene, *p.pointer);
    auto& door = scene.CreateObject("Door");
    door.AddComponent<TutorSetter>();

    auto& go = gametest::Dormant(scene, "Start");
    go.AddComponent<EventThrower>().onStart.listeners.push_back({&door, "TutorSetter", "SetHere"});
    go.SetActive(true);
    eng.Tick();
    EXPECT_EQ(p.pointer->Target(), &door.transform());
}
