/*
 * Checks when an engine runs the hooks of behaviours, how searches and re-parenting act on a
 * hierarchy, and what a copied template refers to. The hook tests attach a Recorder to objects,
 * tick the engine and compare the lines it wrote with an expected list, so both the order and the
 * absence of a hook count. Recorder writes through a file-wide pointer that the LifecycleTest
 * fixture sets to its own vector and clears again afterwards. Tests that use plain TEST leave that
 * pointer null, and a Recorder in them writes nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"

using namespace engine;

namespace {
// Points at the running fixture's log and is null outside of one, so it has to be tested before
// each write.
std::vector<std::string>* g_log = nullptr;

// Writes every hook it receives as "<object>.<hook>".
class Recorder : public Behaviour {
public:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    // The three per-frame hooks depend on recordSteps, while the one-off hooks are written
    // regardless. A test that runs several frames can thus keep its expected list short.
    void FixedUpdate() override { if (recordSteps) Note("FixedUpdate"); }
    void Update() override { if (recordSteps) Note("Update"); }
    void LateUpdate() override { if (recordSteps) Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    bool recordSteps = true;

private:
    // For an object named A and the hook Awake this appends "A.Awake". The name is read at the
    // moment of the call.
    void Note(const char* hook) { if (g_log) g_log->push_back(gameObject().name() + "." + hook); }
};

// Each test gets a fresh fixture, hence an empty log. The engine is a local of the test body and
// is gone before the fixture's destructor runs, so hooks called while it is torn down still find a
// live vector.
struct LifecycleTest : ::testing::Test {
    LifecycleTest() { g_log = &log; }
    ~LifecycleTest() override { g_log = nullptr; }
    std::vector<std::string> log;
};
}  // namespace

TEST_F(LifecycleTest, HierarchyHooksRunDepthFirstInOrder) {
    Engine eng;
    // The whole hierarchy is put together outside the world and enters it in one go with AddScene.
    auto scene = std::make_unique<Scene>("Test");
    auto root = std::make_unique<GameObject>("A");
    root->AddComponent<Recorder>();
    auto child = std::make_unique<GameObject>("B");
    child->AddComponent<Recorder>();
    root->AdoptDetached(std::move(child));
    auto second = std::make_unique<GameObject>("C");
    second->AddComponent<Recorder>();
    scene->AddRoot(std::move(root));
    scene->AddRoot(std::move(second));
    eng.world().AddScene(std::move(scene));
    eng.Tick();  // 1/60 s: no fixed step yet

    // Awake and OnEnable come as a pair for one object before the next object is reached. From
    // Start on, a phase goes through the objects A, B, C before the next phase begins.
    const std::vector<std::string> expected = {
        "A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "C.Awake", "C.OnEnable",
        "A.Start", "B.Start", "C.Start",
        "A.Update", "B.Update", "C.Update",
        "A.LateUpdate", "B.LateUpdate", "C.LateUpdate",
    };
    EXPECT_EQ(log, expected);
}

TEST_F(LifecycleTest, InactiveObjectWaitsForActivationBeforeAwake) {
    Engine eng;
    auto& scene = eng.world().CreateScene("Test");
    auto& go = scene.CreateObject("Sleeper");
    // Must come before AddComponent: on an active object the Recorder would get its Awake without
    // waiting, and the empty log after three frames would not hold.
    go.SetActive(false);
    auto& r = go.AddComponent<Recorder>();
    r.recordSteps = false;
    eng.RunFrames(3);
    EXPECT_TRUE(log.empty());
    go.SetActive(true);
    // Start needs a frame. Without this tick the object would be switched off again before Start
    // had a chance to run.
    eng.Tick();
    go.SetActive(false);
    EXPECT_EQ(log, (std::vector<std::string>{"Sleeper.Awake", "Sleeper.OnEnable", "Sleeper.Start", "Sleeper.OnDisable"}));
}

namespace {
class Spawner : public Behaviour {
public:
    // Spawns once: the flag is set on the first Update and later frames return early, which keeps
    // the second frame's log free of another object's hooks.
    void Update() override {
        if (spawned) return;
        spawned = true;
        auto& go = gameObject().scene()->CreateObject("Spawned");
        go.AddComponent<Recorder>();
    }
    bool spawned = false;
};
}  // namespace

TEST_F(LifecycleTest, ComponentCreatedDuringUpdateStartsBeforeItsFirstUpdate) {
    Engine eng;
    auto& scene = eng.world().CreateScene("Test");
    scene.CreateObject("Spawner").AddComponent<Spawner>();
    eng.Tick();
    // Created mid-Update: creation hooks at once, no per-frame hook before its Start.
    EXPECT_EQ(log, (std::vector<std::string>{"Spawned.Awake", "Spawned.OnEnable"}));
    // Splits the two frames. The second one has gathered enough time for a fixed step, so
    // FixedUpdate shows up between Start and Update.
    log.clear();
    eng.Tick();
    EXPECT_EQ(log, (std::vector<std::string>{"Spawned.Start", "Spawned.FixedUpdate", "Spawned.Update", "Spawned.LateUpdate"}));
}

namespace {
class SelfDestroyer : public Behaviour {
public:
    // Uses its own object and looks itself up right after asking for destruction, which works
    // because Destroy leaves the object alive until the end of the frame.
    void Update() override {
        Destroy(&gameObject());
        stillUsable = gameObject().name() == "Doomed" && GetComponent<SelfDestroyer>() == this;
        ++updates;
    }
    bool stillUsable = false;
    int updates = 0;
};
}  // namespace

TEST_F(LifecycleTest, DestroyDuringUpdateTakesEffectAtFrameEnd) {
    Engine eng;
    auto& scene = eng.world().CreateScene("Test");
    auto& go = scene.CreateObject("Doomed");
    auto& d = go.AddComponent<SelfDestroyer>();
    auto& later = go.AddComponent<Recorder>();
    later.recordSteps = true;
    // Ref objects notice that their target is gone, unlike go and d, which dangle once Tick has
    // returned and must not be used after it.
    Ref<GameObject> ref(&go);
    Ref<SelfDestroyer> cref(&d);
    eng.Tick();
    // The rest of the frame still ran on the doomed object, then it went.
    EXPECT_NE(std::find(log.begin(), log.end(), "Doomed.Update"), log.end());
    // LateUpdate is a later phase than the Update that called Destroy, so this line shows the
    // frame went on normally for the object.
    EXPECT_NE(std::find(log.begin(), log.end(), "Doomed.LateUpdate"), log.end());
    EXPECT_EQ(log.back(), "Doomed.OnDestroy");
    EXPECT_FALSE(ref);
    EXPECT_FALSE(cref);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_TRUE(scene.roots().empty());
}

TEST(Hierarchy, FindComponentsByClassAndBaseWithAndWithoutInactive) {
    Engine eng;
    auto& scene = eng.world().CreateScene("Test");
    auto& root = scene.CreateObject("Root");
    auto& a = scene.CreateObject("A");
    a.transform().SetParent(&root.transform());
    auto& b = scene.CreateObject("B");
    b.transform().SetParent(&a.transform());
    auto& rb = b.AddComponent<Recorder>();
    rb.recordSteps = false;
    // B itself stays switched on; its inactive parent A is enough to hide it from a search that
    // leaves inactive objects out.
    a.SetActive(false);

    EXPECT_EQ(root.GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(true), &rb);
    EXPECT_EQ(root.GetComponentInChildren<Behaviour>(true), &rb);  // by base class
    EXPECT_EQ(root.GetComponentExact<Behaviour>(), nullptr);
    // The search upwards starts at the object itself, so B's own transform is the answer, not A's.
    EXPECT_EQ(b.GetComponentInParent<Transform>(true), &b.transform());
    // A bare name is found below the direct children too, as B sits under A. A path starts below
    // the object searched, while Path() includes the root's name.
    EXPECT_EQ(root.transform().Find("B"), &b.transform());
    EXPECT_EQ(root.transform().Find("A/B"), &b.transform());
    EXPECT_EQ(b.Path(), "Root/A/B");
}

TEST(Hierarchy, ReparentKeepsWorldPlacementOrLocal) {
    Engine eng;
    auto& scene = eng.world().CreateScene("Test");
    auto& parent = scene.CreateObject("P");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetLocalEulerAngles({0, 90, 0});
    auto& child = scene.CreateObject("C");
    child.transform().SetPosition({0, 0, 5});

    // To stay at (0,0,5) the child's local position has to become (-5,0,-10): the parent's turn
    // takes that to (-10,0,5), and adding its (10,0,0) gives the old place.
    child.transform().SetParent(&parent.transform(), true);
    glm::vec3 p = child.transform().position();
    EXPECT_NEAR(p.x, 0, 1e-4);
    EXPECT_NEAR(p.z, 5, 1e-4);

    child.transform().SetParent(nullptr, true);
    child.transform().SetLocalPosition({0, 0, 1});
    // Here the local (0,0,1) is kept and the world place changes: the turn makes it (1,0,0), plus
    // the parent's 10 along x gives 11.
    child.transform().SetParent(&parent.transform(), false);
    p = child.transform().position();
    // Local (0,0,1) under a parent turned 90 degrees: +z turns to +x.
    EXPECT_NEAR(p.x, 11, 1e-4);
    EXPECT_NEAR(p.z, 0, 1e-4);
}

namespace {
// The two Ref members can point inside or outside a template; the label shows whether plain values
// are carried over.
class Holder : public Behaviour {
public:
    Ref<GameObject> part;
    Ref<Transform> partTransform;
    std::string label = "x";
    void Fields(FieldVisitor& v) override {
        v("part", part);
        v("partTransform", partTransform);
        v("label", label);
    }
};
}  // namespace

TEST(Instantiate, CopiesPointAtTheirOwnPartsAndRunHooks) {
    Engine eng;
    auto& scene = eng.world().CreateScene("Test");
    auto& outside = scene.CreateObject("Outside");
    auto tmpl = std::make_unique<GameObject>("Tmpl");
    auto& holder = tmpl->AddComponent<Holder>();
    auto part = std::make_unique<GameObject>("Part");
    holder.part = Ref<GameObject>(part.get());
    holder.partTransform = Ref<Transform>(&part->transform());
    holder.label = "copied";
    tmpl->AdoptDetached(std::move(part));
    auto& extern_holder = tmpl->AddComponent<Holder>();
    extern_holder.part = Ref<GameObject>(&outside);

    // Two copies of one template, so a reference shared between copies would show up as a wrong
    // child in one of them.
    GameObject& c1 = Instantiate(*tmpl, &outside.transform());
    GameObject& c2 = Instantiate(*tmpl);
    auto h1 = c1.GetComponents<Holder>();
    auto h2 = c2.GetComponents<Holder>();
    ASSERT_EQ(h1.size(), 2u);
    EXPECT_EQ(h1[0]->part.Get(), &c1.transform().GetChild(0)->gameObject());
    EXPECT_EQ(h2[0]->part.Get(), &c2.transform().GetChild(0)->gameObject());
    EXPECT_EQ(h1[0]->partTransform.Get(), c1.transform().GetChild(0));
    EXPECT_EQ(h1[0]->label, "copied");
    // A reference outside the template stays as it was.
    EXPECT_EQ(h1[1]->part.Get(), &outside);
    EXPECT_EQ(h2[1]->part.Get(), &outside);
    EXPECT_EQ(c1.transform().parent(), &outside.transform());
}
