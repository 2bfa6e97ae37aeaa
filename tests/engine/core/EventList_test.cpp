// EventList: scene listeners called through the type registry in their order, then the
// run-time ones; listeners whose object is gone or whose operation cannot be found; copies.
#include "engine/core/EventList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"

using namespace engine;

namespace {

// Open takes no arguments and is called by name through the registry, so it finds the running
// test's list through this pointer. It is null between tests, and Open then records nothing.
std::vector<std::string>* g_calls = nullptr;

class Door : public Behaviour {
public:
    void Open() {
        if (g_calls) g_calls->push_back("open:" + gameObject().name());
    }
};
class SlidingDoor : public Door {};

// The registry is global while the fixture is built anew for each test, so the static initialiser
// makes the registration happen once per process.
void RegisterDoors() {
    static const bool once = [] {
        auto& registry = TypeRegistry::Global();
        registry.Register<Door>("CoreTestDoor", "CoreTest").Operation("Open", &Door::Open);
        // No operation is registered for this type itself. The link to its base is what lets a
        // listener naming "CoreTestDoor" and "Open" reach it.
        registry.Register<SlidingDoor>("CoreTestSlidingDoor", "CoreTest").Base<Door>();
        return true;
    }();
    (void)once;
}

struct EventListTest : ::testing::Test {
    EventListTest() {
        RegisterDoors();
        g_calls = &calls;
    }
    ~EventListTest() override { g_calls = nullptr; }
    GameObject& Object(const std::string& name) { return eng.world().ActiveScene().CreateObject(name); }

    Engine eng;
    std::vector<std::string> calls;
};

}  // namespace

TEST_F(EventListTest, SceneListenersRunInTheirOrderThenRunTimeOnesAndRemovedOnesAreNot) {
    auto& front = Object("Front");
    front.AddComponent<Door>();
    auto& back = Object("Back");
    back.AddComponent<SlidingDoor>();  // found by its base type's name
    EventList onOpened;
    // Back is listed before Front although it was created second, so the expected calls show the
    // order of the list and not that of the scene.
    onOpened.listeners = {{Ref<GameObject>(&back), "CoreTestDoor", "Open"},
                          {Ref<GameObject>(&front), "CoreTestDoor", "Open"}};
    auto token = onOpened.AddListener([&] { calls.push_back("runtime"); });

    onOpened.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"open:Back", "open:Front", "runtime"}));

    calls.clear();
    // The token stands for the run-time listener alone, so both scene listeners are still called
    // afterwards.
    onOpened.RemoveListener(token);
    onOpened.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"open:Back", "open:Front"})) << "a removed run-time listener is not called";
}

TEST_F(EventListTest, AListenerWhoseObjectIsGoneIsSkippedAndOneThatCannotBeFoundWarns) {
    auto& gone = Object("Gone");
    gone.AddComponent<Door>();
    auto& plain = Object("Plain");  // no door on it
    auto& kept = Object("Kept");
    kept.AddComponent<Door>();
    EventList onOpened;
    // One case per entry: an object that is gone, an object without the component, an unknown
    // operation, an unknown type, and a good listener. The good one comes last to show that the
    // failures before it do not end the call.
    onOpened.listeners = {{Ref<GameObject>(&gone), "CoreTestDoor", "Open"},
                          {Ref<GameObject>(&plain), "CoreTestDoor", "Open"},
                          {Ref<GameObject>(&kept), "CoreTestDoor", "Slam"},
                          {Ref<GameObject>(&kept), "CoreTestNoSuchType", "Open"},
                          {Ref<GameObject>(&kept), "CoreTestDoor", "Open"}};
    Destroy(&gone);
    eng.Tick();  // the destroyed object is freed at the frame's end

    // Capturing starts after the tick, so the list below holds only what Invoke itself warns
    // about.
    LogCapture log;
    onOpened.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"open:Kept"}));
    // Three warnings for four listeners that did not run: the destroyed object is passed over
    // silently, while the others are named by object, type and operation.
    EXPECT_EQ(log.Lines(LogLevel::Warning),
              (std::vector<std::string>{"Event listener not found: Plain CoreTestDoor.Open",
                                        "Event listener not found: Kept CoreTestDoor.Slam",
                                        "Event listener not found: Kept CoreTestNoSuchType.Open"}));
}

TEST_F(EventListTest, ACopyTakesTheSceneListenersAndLeavesTheRunTimeOnes) {
    auto& door = Object("Door");
    door.AddComponent<Door>();
    EventList original;
    original.listeners = {{Ref<GameObject>(&door), "CoreTestDoor", "Open"}};
    original.AddListener([&] { calls.push_back("runtime"); });

    EventList copied(original);
    EventList assigned;
    // Added before the assignment, to show that assigning replaces the scene listeners but does
    // not clear the target's own run-time ones.
    assigned.AddListener([&] { calls.push_back("assigned's own"); });
    assigned = original;
    copied.Invoke();
    assigned.Invoke();
    // The copy gives the first "open:Door", the assigned list the other two entries. The original
    // is never invoked, so a "runtime" entry could only come from a listener wrongly carried over.
    EXPECT_EQ(calls, (std::vector<std::string>{"open:Door", "open:Door", "assigned's own"}))
        << "an assigned list keeps its own run-time listeners";
}
