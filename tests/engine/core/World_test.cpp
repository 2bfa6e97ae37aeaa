// World: the hooks it runs on each object and in which order, the behaviour lists it walks
// each frame, its destroy queue, and its version count.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/loop/Engine.h"

using namespace engine;

namespace {
// Shared by Tracer and LateTracer, and null unless a ListTest is running.
std::vector<std::string>* g_seen = nullptr;

// Notes its object's name on Update and on OnDestroy; may run a step on its first Update.
class Tracer : public Behaviour {
public:
    // A step to run from inside a walk; it is used up by the first Update that finds it.
    std::function<void(Tracer&)> onUpdate;
    void Update() override {
        if (g_seen) g_seen->push_back(gameObject().name());
        if (onUpdate) {
            // The step is moved out and the member cleared before the call, so it runs once and
            // may set a new onUpdate without destroying the function being executed. A moved-from
            // std::function has no defined content, hence the explicit null.
            auto step = std::move(onUpdate);
            onUpdate = nullptr;
            step(*this);
        }
    }
    // The "~" sets a destruction apart from an Update of the same object in the one shared list.
    void OnDestroy() override {
        if (g_seen) g_seen->push_back("~" + gameObject().name());
    }
};

// Notes its object's name in LateUpdate only: it sits in the late phase's list alone.
class LateTracer : public Behaviour {
public:
    void LateUpdate() override {
        if (g_seen) g_seen->push_back("late:" + gameObject().name());
    }
};

// Besides the log the fixture keeps a map from names to objects, through which the case tables
// reach objects that do not exist yet when the tables are written.
struct ListTest : ::testing::Test {
    ListTest() { g_seen = &seen; }
    ~ListTest() override { g_seen = nullptr; }
    // Creates the object as a root of the scene first and moves it under the parent afterwards, as
    // its last child. The scene owns it; the map only points at it, and a repeated name replaces
    // the earlier entry.
    GameObject& Make(Scene& scene, const std::string& name, GameObject* parent = nullptr) {
        auto& o = scene.CreateObject(name);
        o.AddComponent<Tracer>();
        if (parent) o.transform().SetParent(&parent->transform(), false);
        objects[name] = &o;
        return o;
    }
    // One frame's Update order.
    std::vector<std::string> Frame(Engine& eng) {
        // Clears first, so what earlier setup or destruction wrote is dropped. The result is a
        // copy and also holds the "late:" and "~" lines of that frame.
        seen.clear();
        eng.Tick();
        return seen;
    }
    std::vector<std::string> seen;
    std::map<std::string, GameObject*> objects;
};
}  // namespace

// Starts each case from the roots A with A1 and A2, B with B1, and C. The expected order is that
// tree read depth first after the change, with a parent before its children.
TEST_F(ListTest, UpdateOrderFollowsTheHierarchyAfterEachKindOfMove) {
    struct Case {
        const char* what;
        std::function<void(std::map<std::string, GameObject*>&)> change;
        std::vector<std::string> order;
    };
    const std::vector<Case> cases = {
        {"nothing", [](auto&) {}, {"A", "A1", "A2", "B", "B1", "C"}},
        {"C under A", [](auto& o) { o["C"]->transform().SetParent(&o["A"]->transform()); },
         {"A", "A1", "A2", "C", "B", "B1"}},
        {"A1 to the end of A", [](auto& o) { o["A1"]->transform().SetAsLastSibling(); },
         {"A", "A2", "A1", "B", "B1", "C"}},
        {"C first root", [](auto& o) { o["C"]->transform().SetSiblingIndex(0); },
         {"C", "A", "A1", "A2", "B", "B1"}},
        {"A made a child of B1", [](auto& o) { o["A"]->transform().SetParent(&o["B1"]->transform()); },
         {"B", "B1", "A", "A1", "A2", "C"}},
        {"B1 made a root", [](auto& o) { o["B1"]->transform().SetParent(nullptr); },
         {"A", "A1", "A2", "B", "C", "B1"}},
        {"a behaviour added to B and to A1", [](std::map<std::string, GameObject*>& o) {
             // Two Tracers on one object write its name twice in a row. The LateTracer added to A1
             // between them does not show among the updates, only at the end in the late phase.
             o["B"]->AddComponent<Tracer>();
             o["A1"]->AddComponent<LateTracer>();
             o["A1"]->AddComponent<Tracer>();
         },
         {"A", "A1", "A1", "A2", "B", "B", "B1", "C", "late:A1"}},
        {"B kept across loads", [](auto& o) { DontDestroyOnLoad(*o["B"]); }, {"A", "A1", "A2", "C", "B", "B1"}},
        {"two moves, one into the other", [](auto& o) {
             // B1 goes under C and then A under B1, so A's subtree ends up two levels below C. A2
             // is put first inside A, which gives C, B1, A, A2, A1.
             o["B1"]->transform().SetParent(&o["C"]->transform());
             o["A"]->transform().SetParent(&o["B1"]->transform());
             o["A2"]->transform().SetSiblingIndex(0);
         },
         {"B", "C", "B1", "A", "A2", "A1"}},
        {"moved, then a new child under it", [](auto& o) {
             // A has already moved when the new object is added, so N must be placed by A's new
             // position under C, after A2.
             o["A"]->transform().SetParent(&o["C"]->transform());
             // Serves as a template that never enters the world. It is gone when the lambda
             // returns, and only the copy made by Instantiate runs.
             auto extra = std::make_unique<GameObject>("N");
             extra->AddComponent<Tracer>();
             Instantiate(*extra, &o["A"]->transform());
         },
         {"B", "B1", "C", "A", "A1", "A2", "N"}},
        {"A2 destroyed, B deactivated", [](auto& o) {
             // Destroy waits for the end of the frame, so A2 still updates. Switching B off takes
             // effect at once and silences its child B1 as well.
             Destroy(o["A2"]);
             o["B"]->SetActive(false);
         },
         // A destroyed object still runs this frame and goes at its end.
         {"A", "A1", "A2", "C", "~A2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Engine eng;
        auto& scene = eng.world().CreateScene("Test");
        // The pointers in the map belong to the engine of the previous case, which no longer
        // exists.
        objects.clear();
        auto& a = Make(scene, "A");
        Make(scene, "A1", &a);
        Make(scene, "A2", &a);
        auto& b = Make(scene, "B");
        Make(scene, "B1", &b);
        Make(scene, "C");
        Frame(eng);  // starts everything and builds the lists
        c.change(objects);
        EXPECT_EQ(Frame(eng), c.order);
    }
}

TEST_F(ListTest, NewHierarchiesTakeTheirPlaceInEveryPhase) {
    struct Case {
        const char* what;
        // Gets two templates: tmpl is T with a child T1 that has only a late hook, and single is
        // one object S with a Tracer.
        std::function<void(std::map<std::string, GameObject*>&, const GameObject& tmpl, const GameObject& single)> add;
        std::vector<std::string> order;
    };
    const std::vector<Case> cases = {
        {"under a leaf in the middle", [](auto& o, auto& t, auto&) { Instantiate(t, &o["A1"]->transform()); },
         {"A", "A1", "T", "A2", "B", "B1", "C", "D", "late:T1", "late:A2", "late:C"}},
        {"under the last child", [](auto& o, auto& t, auto&) { Instantiate(t, &o["A2"]->transform()); },
         {"A", "A1", "A2", "T", "B", "B1", "C", "D", "late:A2", "late:T1", "late:C"}},
        {"under an object without behaviours", [](auto& o, auto& t, auto&) { Instantiate(t, &o["P"]->transform()); },
         {"A", "A1", "A2", "B", "B1", "T", "C", "D", "late:A2", "late:T1", "late:C"}},
        {"as a root of the first scene", [](auto&, auto& t, auto&) { Instantiate(t); },
         {"A", "A1", "A2", "B", "B1", "C", "T", "D", "late:A2", "late:C", "late:T1"}},
        {"into the second scene", [](auto& o, auto&, auto&) {
             // Goes in as a root of the second scene, so it follows D and comes after everything
             // in the first scene.
             auto extra = std::make_unique<GameObject>("E");
             extra->AddComponent<Tracer>();
             o["D"]->scene()->AddRoot(std::move(extra));
         },
         {"A", "A1", "A2", "B", "B1", "C", "D", "E", "late:A2", "late:C"}},
        {"one inside another added the same frame", [](auto& o, auto& t, auto& single) {
             // T is added under B first and the S under A last, though A comes earlier in the
             // walk. The order must follow the tree and not the order of adding. T1 has no Tracer,
             // so the S under T directly follows T among the updates.
             GameObject& first = Instantiate(t, &o["B"]->transform());
             Instantiate(single, &first.transform());
             Instantiate(single, &o["A"]->transform());
         },
         {"A", "A1", "A2", "S", "B", "B1", "T", "S", "C", "D", "late:A2", "late:T1", "late:C"}},
        {"added and destroyed before the walk", [](auto& o, auto& t, auto&) {
             // The copy is created and removed without a walk in between, so no list may keep a
             // trace of it. Anything it writes while being destroyed is cleared by the next Frame.
             Destroy(&Instantiate(t, &o["A1"]->transform()));
             World::Current().FlushDestroyed();
         },
         {"A", "A1", "A2", "B", "B1", "C", "D", "late:A2", "late:C"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Engine eng;
        auto& scene = eng.world().CreateScene("Test");
        objects.clear();
        auto& a = Make(scene, "A");
        Make(scene, "A1", &a);
        // A2 and C take part in both phases. They give the late list members of its own on either
        // side of the places where T1 is inserted.
        Make(scene, "A2", &a).AddComponent<LateTracer>();
        auto& b = Make(scene, "B");
        Make(scene, "B1", &b);
        // Has no behaviour and so never shows in the log, yet its place between B and C decides
        // where a copy put under it must run.
        objects["P"] = &scene.CreateObject("P");
        Make(scene, "C").AddComponent<LateTracer>();
        // The second scene's objects run after those of the first, so a new root of the first
        // scene has to come before D.
        auto& second = eng.world().CreateScene("Second");
        objects["D"] = &second.CreateObject("D");
        objects["D"]->AddComponent<Tracer>();
        // Both templates are plain locals that never join a scene. Neither shows in the log
        // itself; only their copies do.
        GameObject tmpl("T");
        tmpl.AttachDetached(std::make_unique<Tracer>());
        auto child = std::make_unique<GameObject>("T1");
        child->AttachDetached(std::make_unique<LateTracer>());
        tmpl.AdoptDetached(std::move(child));
        GameObject single("S");
        single.AttachDetached(std::make_unique<Tracer>());
        Frame(eng);  // starts everything; the base phase hooks drop out of the lists
        c.add(objects, tmpl, single);
        Frame(eng);  // the new ones start
        // The new objects have started in the frame before, so this compares a settled frame in
        // which each of them takes part in both phases.
        EXPECT_EQ(Frame(eng), c.order);
    }
}

TEST_F(ListTest, ChangesDuringAWalkShowFromTheNextOne) {
    Engine eng;
    auto& scene = eng.world().CreateScene("Test");
    auto& a = Make(scene, "A");
    auto& b = Make(scene, "B");
    auto& c = Make(scene, "C");
    Frame(eng);
    // A adds an object in front of everything, moves C first and turns B off, mid-walk.
    a.GetComponent<Tracer>()->onUpdate = [&](Tracer&) {
        // Afterwards the roots are C, New, A, B, because C is put in front of New. The walk under
        // way still follows the old order A, B, C.
        Make(scene, "New").transform().SetSiblingIndex(0);
        c.transform().SetSiblingIndex(0);
        b.SetActive(false);
    };
    // B is skipped at once (the walk checks each behaviour's state); the new object and the
    // new order wait for the next walk; the new one starts before its first Update.
    EXPECT_EQ(Frame(eng), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(Frame(eng), (std::vector<std::string>{"C", "New", "A"}));
    // B kept its place among the roots while it was off, so it comes back at the end and not as a
    // newly added object.
    b.SetActive(true);
    EXPECT_EQ(Frame(eng), (std::vector<std::string>{"C", "New", "A", "B"}));
}

TEST_F(ListTest, ManySiblingsDestroyedInOneFrameLeaveTheRestInOrder) {
    Engine eng;
    auto& scene = eng.world().CreateScene("Test");
    auto& parent = Make(scene, "P");
    std::vector<GameObject*> kids;
    // P gets K0 to K11 in that order, enough children for gaps to open in the middle and at both
    // ends of the list.
    for (int i = 0; i < 12; ++i) kids.push_back(&Make(scene, "K" + std::to_string(i), &parent));
    auto& grandchild = Make(scene, "G", kids[4]);
    Frame(eng);

    // One destroyed from a hook, during a frame.
    kids[7]->GetComponent<Tracer>()->onUpdate = [&](Tracer&) { Destroy(kids[9]); };
    // K7 asks for K9's destruction during its own Update, and K9 goes when the frame ends, which
    // makes "~K9" the last line.
    Frame(eng);
    EXPECT_EQ(seen.back(), "~K9");
    // Then a batch out of order, a child before its parent, one of them twice.
    seen.clear();
    // Each call only puts the object in the queue, so the pointers stay valid up to
    // FlushDestroyed. After it, these four objects must not be touched.
    Destroy(kids[10]);
    Destroy(&grandchild);
    Destroy(kids[4]);
    Destroy(kids[0]);
    Destroy(kids[4]);  // twice: no effect
    // Flushed directly and not through a frame, so the log holds destructions only. They come in
    // the order asked for: G is gone before its parent K4 and is not reported again with it.
    eng.world().FlushDestroyed();
    EXPECT_EQ(seen, (std::vector<std::string>{"~K10", "~G", "~K4", "~K0"}));

    std::vector<std::string> left;
    for (size_t i = 0; i < parent.transform().childCount(); ++i)
        left.push_back(parent.transform().GetChild(i)->gameObject().name());
    // Twelve children less K9, K10, K4 and K0 leave eight, still in their old order.
    EXPECT_EQ(left, (std::vector<std::string>{"K1", "K2", "K3", "K5", "K6", "K7", "K8", "K11"}));
    // The stored index must follow the removals: K1, K2 and K3 now take 0 to 2, so K5 is at 3.
    EXPECT_EQ(kids[5]->transform().GetSiblingIndex(), 3u);
    EXPECT_EQ(Frame(eng), (std::vector<std::string>{"P", "K1", "K2", "K3", "K5", "K6", "K7", "K8", "K11"}));
}

// Each step runs against the same world and tells whether the version must differ afterwards. By
// how much it changes is left open.
TEST(WorldVersion, CountsEveryTreeChangeAndNothingElse) {
    Engine eng;
    auto& scene = eng.world().CreateScene("Test");
    auto& a = scene.CreateObject("A");
    auto& b = scene.CreateObject("B");
    b.AddComponent<Tracer>();
    // Lets the Tracer on B start before the first step, so its start does not fall into one of the
    // measured steps.
    eng.Tick();
    struct Step {
        const char* what;
        std::function<void()> run;
        bool changes;
    };
    // The steps build on one another and their order matters. C, added first, follows A among the
    // roots, so moving A to the end is a real change. B is destroyed in the seventh step, and the
    // steps after it may use only A.
    const std::vector<Step> steps = {
        {"object added", [&] { scene.CreateObject("C"); }, true},
        {"re-parented", [&] { b.transform().SetParent(&a.transform()); }, true},
        {"deactivated", [&] { a.SetActive(false); }, true},
        {"activated", [&] { a.SetActive(true); }, true},
        {"component added", [&] { a.AddComponent<Tracer>(); }, true},
        {"reordered", [&] { a.transform().SetAsLastSibling(); }, true},
        {"destroyed at frame end", [&] { Destroy(&b); eng.world().FlushDestroyed(); }, true},
        {"moved", [&] { a.transform().SetLocalPosition({1, 2, 3}); }, false},
        {"renamed", [&] { a.SetName("Z"); }, false},
        {"frame with no change", [&] { eng.Tick(); }, false},
    };
    for (const auto& s : steps) {
        // Read anew for each step, so a change is charged to the step that caused it.
        const uint64_t before = eng.world().version();
        s.run();
        EXPECT_EQ(eng.world().version() != before, s.changes) << s.what;
    }
}

namespace {
// Separate from g_seen: the tests below log whole hook names, the ones above mostly object names.
std::vector<std::string>* g_log = nullptr;

// Writes every hook it receives as "<object>.<hook>".
class Recorder : public Behaviour {
public:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    // Per-frame hooks can be silenced with recordSteps, which otherwise would add a line for each
    // frame run.
    void FixedUpdate() override { if (recordSteps) Note("FixedUpdate"); }
    void Update() override { if (recordSteps) Note("Update"); }
    void LateUpdate() override { if (recordSteps) Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    bool recordSteps = true;

private:
    // Drops the line when no LifecycleTest is active, so the class can be used without the
    // fixture.
    void Note(const char* hook) { if (g_log) g_log->push_back(gameObject().name() + "." + hook); }
};

// Ties the global pointer to the life of one test. The vector is a member and outlives the engine,
// which is local to the test body.
struct LifecycleTest : ::testing::Test {
    LifecycleTest() { g_log = &log; }
    ~LifecycleTest() override { g_log = nullptr; }
    std::vector<std::string> log;
};
}  // namespace

TEST_F(LifecycleTest, HierarchyHooksRunDepthFirstInOrder) {
    Engine eng;
    // B is adopted by A before the scene joins the world, and C follows as a second root, which
    // fixes the depth-first order A, B, C.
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
    // Switched off before the Recorder is added, since adding a component to an active object in a
    // scene runs its Awake at once.
    go.SetActive(false);
    auto& r = go.AddComponent<Recorder>();
    r.recordSteps = false;
    eng.RunFrames(3);
    EXPECT_TRUE(log.empty());
    go.SetActive(true);
    // Gives Start its frame. OnDisable then comes from the call below without a further tick.
    eng.Tick();
    go.SetActive(false);
    EXPECT_EQ(log, (std::vector<std::string>{"Sleeper.Awake", "Sleeper.OnEnable", "Sleeper.Start", "Sleeper.OnDisable"}));
}

namespace {
class Spawner : public Behaviour {
public:
    void Update() override {
        // Limits the spawning to one object, though Update runs again in the second frame.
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
    // The next list shall show the second frame alone, with Start ahead of the first FixedUpdate
    // and Update.
    log.clear();
    eng.Tick();
    EXPECT_EQ(log, (std::vector<std::string>{"Spawned.Start", "Spawned.FixedUpdate", "Spawned.Update", "Spawned.LateUpdate"}));
}

namespace {
class SelfDestroyer : public Behaviour {
public:
    void Update() override {
        // The call returns with the object still whole, and the line after it relies on that.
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
    // Taken before the tick so they can be asked afterwards; go and d themselves are invalid by
    // then.
    Ref<GameObject> ref(&go);
    Ref<SelfDestroyer> cref(&d);
    eng.Tick();
    // The rest of the frame still ran on the doomed object, then it went.
    EXPECT_NE(std::find(log.begin(), log.end(), "Doomed.Update"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "Doomed.LateUpdate"), log.end());
    // OnDestroy has to be the very last hook, after the LateUpdate of the same frame.
    EXPECT_EQ(log.back(), "Doomed.OnDestroy");
    EXPECT_FALSE(ref);
    EXPECT_FALSE(cref);
    EXPECT_EQ(ref.Get(), nullptr);
    // The object must be gone from the scene's own list too, not just unreachable through the
    // references.
    EXPECT_TRUE(scene.roots().empty());
}
