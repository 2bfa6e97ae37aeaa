/*
 * Checks the injector from its bindings up to its passes over whole scenes. Bindings map an exact
 * type to an instance; a list of module names decides which registered classes may be injected,
 * and that list is turned into a cache. The passes build on both: one object at once or on a
 * worker, a set of roots in one go, or the same work spread over engine ticks with progress and a
 * callback. The tests read the outcome from counters and pointers in the components, from the
 * shared journal when order matters, and from the captured log.
 */
#include "game/injection/Injector.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <thread>
#include <typeinfo>
#include <vector>

#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "tests/game/injection/InjectionTestTypes.h"

namespace {

using engine::LogLevel;
using tessik::Injector;
using namespace InjTest;

class InjectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartTest();
        // Static members outlive a test, so they are reset here or one test's calls would show up
        // in the next.
        StaticOnly::received = nullptr;
        StaticOnly::calls = 0;
    }

    std::vector<std::string> Errors() const { return log.Lines(LogLevel::Error); }
    std::vector<std::string> Warnings() const { return log.Lines(LogLevel::Warning); }

    engine::Engine eng;
    engine::LogCapture log;
    engine::Scene& scene = eng.world().CreateScene("Game");
};

// The test's own injector: only the test module's classes are injectable.
class InjectorTest : public InjectionTest {
protected:
    // Built before SetUp registers the test types, so in the first test of a process the module
    // has no classes yet. That works because the classes are looked up when the cache is built,
    // not here.
    Injector injector{{kModule}};
};

// ---- bindings: exact types only ----

TEST_F(InjectorTest, LookupMatchesExactTypesOnlyAndAMissStillCallsInject) {
    DerivedService derived;
    Service service;
    // Bound under the base only: a request for the derived type misses.
    injector.Bind<Service>(&service);
    injector.Bind<BaseService>(&derived);
    auto& needs = scene.CreateObject("A").AddComponent<Needs>();
    injector.InjectToSceneObject(needs.gameObject(), false);
    EXPECT_EQ(needs.injectCount, 1);
    EXPECT_EQ(needs.service, &service);
    EXPECT_EQ(needs.base, &derived);
    EXPECT_EQ(needs.derived, nullptr);
    EXPECT_EQ(Errors(), std::vector<std::string>{"No type InjTest::DerivedService in dependency map!"});

    // Bound under the derived type only: a request for the base misses.
    Injector other({kModule});
    log.Clear();
    other.Bind<Service>(&service);
    other.Bind<DerivedService>(&derived);
    other.InjectToSceneObject(needs.gameObject(), false);
    EXPECT_EQ(needs.base, nullptr);
    EXPECT_EQ(needs.derived, &derived);
    EXPECT_EQ(Errors(), std::vector<std::string>{"No type InjTest::BaseService in dependency map!"});
}

TEST_F(InjectorTest, ASecondBindReplacesTheFirstSilentlyAndNullIsABinding) {
    Service first, second;
    injector.Bind<Service>(&first);
    injector.Bind<Service>(&second);
    // Null is stored like any other value: a request finds the entry and gets null without the
    // error line a missing type would log.
    injector.Bind<BaseService>(nullptr);
    injector.Bind<DerivedService>(nullptr);
    auto& needs = scene.CreateObject("A").AddComponent<Needs>();
    injector.InjectToSceneObject(needs.gameObject(), false);
    EXPECT_EQ(needs.service, &second);
    EXPECT_EQ(needs.base, nullptr);
    EXPECT_TRUE(Errors().empty());
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(InjectorTest, BindUnderTwoTypesBindsTheSameInstanceUnderBoth) {
    DerivedService derived;
    struct Case {
        const char* name;
        std::function<void(Injector&)> bind;
    };
    // Each case names the two types in the opposite order. The first needs only an upcast; the
    // second has to turn a BaseService pointer into a DerivedService one, which a cast checked at
    // run time allows here because the object really is derived.
    const Case cases[] = {
        {"derived, then its base", [&](Injector& i) { i.Bind<DerivedService, BaseService>(&derived); }},
        {"base, then the derived type by a checked cast",
         [&](Injector& i) { i.Bind<BaseService, DerivedService>(&derived); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Injector fresh({kModule});
        log.Clear();
        // Needs also asks for a Service; a null binding keeps that request from logging an error.
        fresh.Bind<Service>(nullptr);
        c.bind(fresh);
        auto& needs = scene.CreateObject("A").AddComponent<Needs>();
        fresh.InjectToSceneObject(needs.gameObject(), false);
        EXPECT_EQ(needs.base, &derived);
        EXPECT_EQ(needs.derived, &derived);
        EXPECT_TRUE(Errors().empty());
    }
}

TEST_F(InjectorTest, BindUnderTwoTypesFailsAfterTheFirstWhenTheInstanceIsNotTheSecond) {
    BaseService notDerived;
    injector.Bind<Service>(nullptr);
    // The first type is bound before the cast to the second is tried, so the exception leaves one
    // binding behind instead of undoing both.
    EXPECT_THROW((injector.Bind<BaseService, DerivedService>(&notDerived)), std::bad_cast);
    auto& needs = scene.CreateObject("A").AddComponent<Needs>();
    injector.InjectToSceneObject(needs.gameObject(), false);
    EXPECT_EQ(needs.base, &notDerived);
    EXPECT_EQ(needs.derived, nullptr);
    EXPECT_EQ(Errors(), std::vector<std::string>{"No type InjTest::DerivedService in dependency map!"});
}

TEST_F(InjectorTest, BindRawUnsafeWarnsOnlyWhenItDropsBindingsAndSharesTheGivenMap) {
    auto map = std::make_shared<tessik::DependencyMap>();
    injector.BindRawUnsafe(map);
    EXPECT_TRUE(Warnings().empty());

    Service kept;
    map->Set<Service>(&kept);  // the caller's map object is the injector's map
    auto& first = scene.CreateObject("A").AddComponent<First>();
    injector.InjectToSceneObject(first.gameObject(), false);
    EXPECT_EQ(first.service, &kept);

    auto other = std::make_shared<tessik::DependencyMap>();
    other->Set<BaseService>(nullptr);
    // The injector's current map now holds a Service binding, so replacing it drops something and
    // the warning appears. Bindings are not merged: the Service request afterwards misses.
    injector.BindRawUnsafe(other);
    EXPECT_EQ(Warnings(), std::vector<std::string>{"Incorrect behaviour can occur!"});
    injector.InjectToSceneObject(first.gameObject(), false);
    EXPECT_EQ(first.service, nullptr);
    EXPECT_EQ(Errors(), std::vector<std::string>{"No type InjTest::Service in dependency map!"});
}

// ---- which classes are injectable ----

TEST_F(InjectorTest, OneObjectPassInjectsOnlyComponentsOfInjectableClasses) {
    Service service;
    injector.Bind<Service>(&service);
    auto& o = scene.CreateObject("A");
    auto& own = o.AddComponent<First>();
    auto& inherited = o.AddComponent<FirstChild>();   // Inject only through its base
    auto& hidden = o.AddComponent<HiddenFirst>();     // not public
    auto& unlisted = o.AddComponent<Late>();          // module not listed
    o.AddComponent<StaticOnly>();                     // a static Inject counts
    injector.InjectToSceneObject(o, false);
    EXPECT_EQ(own.injectCount, 1);
    EXPECT_EQ(inherited.injectCount, 1);
    EXPECT_EQ(inherited.service, &service);
    EXPECT_EQ(hidden.injectCount, 0);
    EXPECT_EQ(unlisted.injectCount, 0);
    EXPECT_EQ(StaticOnly::calls, 1);
    EXPECT_EQ(StaticOnly::received, &service);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(InjectorTest, ModulesAddedAfterTheCacheIsBuiltChangeNothing) {
    injector.Bind<Service>(nullptr);
    auto& late = scene.CreateObject("A").AddComponent<Late>();
    // The set of injectable classes is fixed here, so a module has to be listed before this call
    // to count.
    injector.BuildCache();
    injector.AddAssemblies({kLateModule});
    injector.InjectToSceneObject(late.gameObject(), false);
    EXPECT_EQ(late.injectCount, 0);

    // The same component is injected by an injector that listed the module from the start, so the
    // zero above comes from the order of calls and not from the class.
    Injector listing({kLateModule});
    listing.Bind<Service>(nullptr);
    listing.InjectToSceneObject(late.gameObject(), false);
    EXPECT_EQ(late.injectCount, 1);
}

// ---- the roots pass ----

TEST_F(InjectorTest, RootsPassInjectsByClassThenRootThenHierarchyAfterRunningActiveSetups) {
    Service service;
    injector.Bind<BaseService>(nullptr);
    auto& r1 = scene.CreateObject("R1");
    r1.AddComponent<Second>();
    Child(r1, "A1").AddComponent<First>();
    Child(r1, "B1").AddComponent<Second>();
    Child(r1, "C1").AddComponent<FirstChild>();  // found by the search for First
    auto& off = Child(r1, "Off");
    off.AddComponent<First>();
    auto& offSetup = off.AddComponent<RecordingSetup>();
    off.SetActive(false);
    auto& r2 = scene.CreateObject("R2");
    r2.AddComponent<First>();
    Child(r2, "D").AddComponent<Second>();
    r2.AddComponent<RecordingSetup>().service = &service;

    // The pass takes one class at a time through all roots and then moves to the next. The service
    // binding comes from the set-up on R2, yet components under R1 receive it, because every
    // active set-up runs before the first injection.
    injector.InjectAll(std::vector<engine::GameObject*>{&r1, &r2});

    const std::vector<std::string> expected = {
        "Setup R2",                                                 // set-ups first, active ones only
        "First R1/A1", "First R1/C1", "First R1/Off", "First R2",  // class First, root by root
        "Second R1",   "Second R1/B1", "Second R2/D",              // then class Second
    };
    EXPECT_EQ(Journal(), expected);
    EXPECT_EQ(offSetup.builds, 0);
    EXPECT_EQ(off.GetComponent<First>()->service, &service);  // inactive, yet injected
    EXPECT_TRUE(Errors().empty());
}

TEST_F(InjectorTest, AComponentReachedTwiceInOnePassIsInjectedOnce) {
    injector.Bind<Service>(nullptr);
    auto& root = scene.CreateObject("R");
    auto& child = Child(root, "C").AddComponent<FirstChild>();  // found as First and as FirstChild
    // The root is listed twice and the component matches two searches, so it can be met up to four
    // times; the pass has to keep track of what it has already taken.
    injector.InjectAll(std::vector<engine::GameObject*>{&root, &root});
    EXPECT_EQ(child.injectCount, 1);
}

TEST_F(InjectorTest, AComponentWhoseExactClassIsNotInjectableLogsErrAndThePassGoesOn) {
    injector.Bind<Service>(nullptr);
    injector.Bind<BaseService>(nullptr);
    auto& root = scene.CreateObject("R");
    // The search for First returns subclasses, so it turns up this component too, but its exact
    // class is not public and therefore not injectable.
    auto& hidden = root.AddComponent<HiddenFirst>();
    auto& second = Child(root, "S").AddComponent<Second>();
    injector.InjectAll(std::vector<engine::GameObject*>{&root});
    EXPECT_EQ(hidden.injectCount, 0);
    EXPECT_EQ(second.injectCount, 1);
    EXPECT_EQ(Errors(), std::vector<std::string>{"Err! InjTest::HiddenFirst"});
}

TEST_F(InjectorTest, PostInjectRunsOnceAfterEveryInject) {
    injector.Bind<Service>(nullptr);
    injector.Bind<BaseService>(nullptr);
    auto& o = scene.CreateObject("P");
    o.AddComponent<WithPostInject>();
    injector.InjectToSceneObject(o, false);
    // The two Inject overloads run in the order they were registered, and the PostInject operation
    // follows once, not after each.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Inject P", "Inject(base) P", "PostInject P"}));
}

TEST_F(InjectorTest, AFailingInjectEndsASynchronousPassAndReachesTheCaller) {
    injector.Bind<Service>(nullptr);
    auto& root = scene.CreateObject("R");
    auto& before = root.AddComponent<First>();      // First comes before Throwing in the cache
    auto& after = root.AddComponent<ThreadProbe>(); // ThreadProbe comes after it
    // Added last, yet it runs before ThreadProbe: a pass goes by the order of classes in the
    // cache, here that of registration, and not by the order of components on the object.
    root.AddComponent<Throwing>();
    EXPECT_THROW(injector.InjectAll(std::vector<engine::GameObject*>{&root}), std::runtime_error);
    EXPECT_EQ(before.injectCount, 1);
    EXPECT_EQ(after.injectCount.load(), 0);
}

// ---- the one-object pass ----

TEST_F(InjectorTest, OneObjectPassTouchesNeitherChildrenNorSetups) {
    injector.Bind<Service>(nullptr);
    auto& o = scene.CreateObject("O");
    auto& own = o.AddComponent<First>();
    auto& setup = o.AddComponent<RecordingSetup>();
    auto& child = Child(o, "C").AddComponent<First>();
    injector.InjectToSceneObject(o, false);
    EXPECT_EQ(own.injectCount, 1);
    EXPECT_EQ(child.injectCount, 0);
    EXPECT_EQ(setup.builds, 0);
}

TEST_F(InjectorTest, AsyncOneObjectPassCallsInjectOnAWorkerThreadAndNothingElse) {
    Service service;
    injector.Bind<Service>(&service);
    auto& o = scene.CreateObject("O");
    auto& probe = o.AddComponent<ThreadProbe>();
    auto& setup = o.AddComponent<RecordingSetup>();
    auto& childProbe = Child(o, "C").AddComponent<ThreadProbe>();
    injector.InjectToSceneObject(o, true);
    eng.threadPool().WaitIdle();
    EXPECT_EQ(probe.injectCount.load(), 1);
    EXPECT_EQ(probe.service, &service);
    EXPECT_NE(probe.injectedOn, std::this_thread::get_id());
    EXPECT_EQ(childProbe.injectCount.load(), 0);
    EXPECT_EQ(setup.builds, 0);
    EXPECT_TRUE(Journal().empty());
    EXPECT_TRUE(Errors().empty());
}

// ---- the spread pass ----

class SpreadPassTest : public InjectionTest {
protected:
    void SetUp() override {
        InjectionTest::SetUp();
        // Null is enough, as Lone counts calls and ignores the argument; without a binding each
        // call would log an error.
        injector.Bind<Service>(nullptr);
    }
    Injector injector{{kOneClassModule}};  // exactly one injectable class: Lone
    std::vector<float> progress;
    int callbacks = 0;
    std::function<void()> Callback() {
        return [this] { ++callbacks; };
    }
    std::function<void(float)> Progress() {
        return [this](float p) { progress.push_back(p); };
    }
};

TEST_F(SpreadPassTest, ReportsProgressForOneClassTwoRootsAndThreeComponents) {
    auto& r1 = scene.CreateObject("R1");
    auto& a = r1.AddComponent<Lone>();
    auto& b = Child(r1, "C").AddComponent<Lone>();
    auto& r2 = scene.CreateObject("R2");
    auto& c = r2.AddComponent<Lone>();

    injector.InjectAllAsyncSafely({&r1, &r2}, Callback(), Progress());
    EXPECT_TRUE(progress.empty());  // nothing before the first unit of work

    // One unit of work per pass of the main loop: the two searches, then one injection each.
    const std::vector<int> injectedAfterTick = {0, 0, 1, 2, 3, 3};
    // One class and two roots make two searches, so ticks 0 and 1 inject nothing; ticks 2 to 4
    // inject one component each; tick 5 only calls back. The callback count is checked before each
    // tick, which shows that it stays 0 until the last one.
    for (int tick = 0; tick < 6; ++tick) {
        SCOPED_TRACE(tick);
        EXPECT_EQ(callbacks, 0);
        eng.Tick();
        EXPECT_EQ(a.injectCount + b.injectCount + c.injectCount, injectedAfterTick[tick]);
    }
    EXPECT_EQ(callbacks, 1);
    // Searching makes up 0.8 of the progress and injecting 0.2. Two searches add 0.4 each, and
    // three injections add 0.2 / 3 each, so five reports end at 1.0.
    const std::vector<float> expected = {0.4f, 0.8f, 0.8f + 0.2f / 3.0f, 0.8f + 0.4f / 3.0f, 1.0f};
    ASSERT_EQ(progress.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(progress[i], expected[i], 1e-6f) << i;
    EXPECT_EQ(progress.back(), 1.0f);
    EXPECT_EQ(a.injectCount, 1);
    EXPECT_EQ(b.injectCount, 1);
    EXPECT_EQ(c.injectCount, 1);
}

TEST_F(SpreadPassTest, WithNoRootsTheCallbackFollowsTheOneYieldAfterTheSetups) {
    injector.InjectAllAsyncSafely({}, Callback(), Progress());
    EXPECT_EQ(callbacks, 0);
    // Even with no work the pass gives up control once, so the callback comes on a later tick and
    // not inside the call.
    eng.Tick();
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(progress.empty());
}

TEST_F(SpreadPassTest, WhenNothingIsFoundTheCallbackFollowsTheLastSearch) {
    auto& root = scene.CreateObject("Empty");
    injector.InjectAllAsyncSafely({&root}, Callback(), Progress());
    eng.Tick();
    EXPECT_EQ(callbacks, 0);
    eng.Tick();
    EXPECT_EQ(callbacks, 1);
    // One root and one class make a single search, worth the whole 0.8. With nothing to inject, no
    // further report follows and 1.0 is never reached.
    EXPECT_EQ(progress, std::vector<float>{0.8f});
}

TEST_F(SpreadPassTest, AComponentDestroyedWhileThePassWaitsIsSkipped) {
    auto& root = scene.CreateObject("R");
    auto& doomed = Child(root, "Doomed");
    doomed.AddComponent<Lone>();
    auto& kept = root.AddComponent<Lone>();
    injector.InjectAllAsyncSafely({&root}, Callback(), Progress());
    eng.Tick();  // the search found both
    engine::Destroy(&doomed);
    eng.RunFrames(4);
    EXPECT_EQ(kept.injectCount, 1);
    EXPECT_EQ(callbacks, 1);
    // Progress still ends at 1 although one of the two components found is never injected.
    EXPECT_EQ(progress.back(), 1.0f);
}

TEST_F(InjectorTest, SpreadWholeScenePassKeepsRootsInactiveUntilAfterItsCallback) {
    Service service;
    auto& r1 = scene.CreateObject("R1");
    r1.AddComponent<RecordingSetup>().service = &service;
    auto& first = Child(r1, "F").AddComponent<First>();
    auto& r2 = scene.CreateObject("R2");
    // Starts as true, so a callback that never runs fails the check just as one that sees an
    // active root does.
    bool activeDuringCallback = true;
    int callbacks = 0;
    injector.InjectAllAsync(scene, [&] {
        ++callbacks;
        activeDuringCallback = r1.activeSelf() || r2.activeSelf();
    });
    EXPECT_TRUE(log.Contains("[tessik] Starting injection for Game"));
    EXPECT_FALSE(r1.activeSelf());
    EXPECT_FALSE(r2.activeSelf());
    // At one step per tick this is ample: the module's eight public classes with an Inject make 16
    // searches over two roots, followed by one injection and the callback.
    eng.RunFrames(60);
    EXPECT_EQ(callbacks, 1);
    EXPECT_FALSE(activeDuringCallback);
    EXPECT_TRUE(r1.activeSelf());
    EXPECT_TRUE(r2.activeSelf());
    // The scene's own set-up ran once, so its binding reached the component.
    EXPECT_EQ(r1.GetComponent<RecordingSetup>()->builds, 1);
    EXPECT_EQ(first.service, &service);
}

TEST_F(InjectorTest, AFailureInTheSpreadPassEndsItWithoutItsCallback) {
    injector.Bind<Service>(nullptr);
    auto& root = scene.CreateObject("R");
    root.AddComponent<Throwing>();
    int callbacks = 0;
    injector.InjectAllAsync(scene, [&] { ++callbacks; });
    eng.RunFrames(60);
    EXPECT_EQ(callbacks, 0);
    // The roots are switched back on after the callback, a step the failed pass never gets to.
    EXPECT_FALSE(root.activeSelf());
    // An exception inside the spread work cannot reach the caller, whose call has already
    // returned; it ends up in the log instead.
    EXPECT_EQ(log.Count("Exception in asynchronous task: Inject failed"), 1u);
}

}  // namespace
