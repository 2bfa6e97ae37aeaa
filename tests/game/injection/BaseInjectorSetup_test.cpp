/*
 * Checks when a set-up component builds its bindings and which components its searches find. The
 * run tests drive a RecordingSetup through passes and direct Setup calls, then compare its build
 * count and injected flag. A pass runs set-ups before it injects, so a failing build keeps the
 * components behind it from being injected. The search test fills two scenes with active,
 * inactive, flagged and tagged objects and compares the found paths with an exact, ordered list.
 */
#include "game/injection/BaseInjectorSetup.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/loop/Engine.h"
#include "game/injection/HideFlags.h"
#include "tests/game/injection/InjectionTestTypes.h"

namespace {

using tessik::Injector;
using namespace InjTest;

// Opens the protected component searches to the test.
struct Finder : tessik::BaseInjectorSetup {
    using BaseInjectorSetup::GetInstancedComponents;
    using BaseInjectorSetup::GetInstancedComponentsWithName;
    using BaseInjectorSetup::GetInstancedComponentsWithTag;
    void BuildSetup(Injector&) override {}
};

// Writes each hit as scene name, colon and object path, so one comparison checks scene, place and
// order; a reference that no longer resolves gets a marker instead of being followed.
std::vector<std::string> PathsOf(const std::vector<engine::Ref<First>>& found) {
    std::vector<std::string> paths;
    for (auto& f : found) paths.push_back(f ? f->gameObject().scene()->name() + ":" + f->gameObject().Path() : "<gone>");
    return paths;
}

class BaseInjectorSetupTest : public ::testing::Test {
protected:
    void SetUp() override { StartTest(); }

    engine::Engine eng;
    engine::LogCapture log;
    engine::Scene& scene = eng.world().CreateScene("Game");
    Injector injector{{kModule}};
};

TEST_F(BaseInjectorSetupTest, RunsOnceUnlessMultiInjectionIsAllowed) {
    struct Case {
        bool allowMultiInjection;
        int expectedBuilds;
    };
    // Each case asks for three runs, two through passes and one directly: with the flag off only
    // the first builds, giving 1, and with it on all of them do, giving 3.
    for (const Case c : {Case{false, 1}, Case{true, 3}}) {
        SCOPED_TRACE(c.allowMultiInjection);
        auto& root = scene.CreateObject("Root");
        auto& setup = root.AddComponent<RecordingSetup>();
        setup.allowMultiInjection = c.allowMultiInjection;
        injector.InjectAll(std::vector<engine::GameObject*>{&root});
        injector.InjectAll(std::vector<engine::GameObject*>{&root});
        setup.Setup(injector);
        EXPECT_EQ(setup.builds, c.expectedBuilds);
        EXPECT_TRUE(setup.injected);
    }
}

TEST_F(BaseInjectorSetupTest, ASetupOnAnInactiveObjectIsSkippedByPassesButSetupRunsIt) {
    auto& root = scene.CreateObject("Root");
    auto& off = Child(root, "Off");
    auto& setup = off.AddComponent<RecordingSetup>();
    root.SetActive(false);  // inactive through its parent
    injector.InjectAll(std::vector<engine::GameObject*>{&root});
    EXPECT_EQ(setup.builds, 0);
    EXPECT_FALSE(setup.injected);
    // A direct call does not look at the active state, so the same set-up that the pass skipped
    // now builds.
    setup.Setup(injector);
    EXPECT_EQ(setup.builds, 1);
    EXPECT_TRUE(setup.injected);
}

TEST_F(BaseInjectorSetupTest, AFailingBuildLeavesItUnrunAndEndsThePass) {
    injector.Bind<Service>(nullptr);
    auto& root = scene.CreateObject("Root");
    auto& setup = root.AddComponent<RecordingSetup>();
    auto& first = root.AddComponent<First>();
    setup.onBuild = [] { throw std::runtime_error("no services today"); };
    EXPECT_THROW(injector.InjectAll(std::vector<engine::GameObject*>{&root}), std::runtime_error);
    EXPECT_FALSE(setup.injected);
    EXPECT_EQ(first.injectCount, 0);

    setup.onBuild = nullptr;  // a later run is not blocked by the failed one
    setup.Setup(injector);
    EXPECT_TRUE(setup.injected);
    // The count is raised before onBuild is called, so the failed attempt counts too: 1 for the
    // throw and 1 for the later run.
    EXPECT_EQ(setup.builds, 2);
}

TEST_F(BaseInjectorSetupTest, ScriptDataCanCallSetupByNameAndItBindsInTheEnginesInjector) {
    Service service;
    auto& setup = scene.CreateObject("Root").AddComponent<RecordingSetup>();
    setup.service = &service;
    const auto* type = engine::TypeRegistry::Global().Find(typeid(RecordingSetup));
    ASSERT_NE(type, nullptr);
    const auto* op = type->FindOperation("Setup");
    ASSERT_NE(op, nullptr);
    (*op)(setup);
    (*op)(setup);
    // The second call by name obeys the same run-once rule, as allowMultiInjection is left at its
    // default.
    EXPECT_EQ(setup.builds, 1);

    Injector& engines = Injector::Of(eng);
    engines.AddAssemblies({kModule});
    auto& first = scene.CreateObject("User").AddComponent<First>();
    engines.InjectToSceneObject(first.gameObject(), false);
    EXPECT_EQ(first.service, &service);
    injector.InjectToSceneObject(first.gameObject(), false);  // the test's own injector got nothing
    // A missing binding is still injected as null, which overwrites the pointer set just before.
    EXPECT_EQ(first.service, nullptr);
}

TEST_F(BaseInjectorSetupTest, InstancedComponentsAreThoseOfLoadedScenesActiveOrNot) {
    auto& a = scene.CreateObject("A");
    a.AddComponent<First>();
    Child(a, "Sub").AddComponent<FirstChild>();  // a subclass counts
    auto& inactive = scene.CreateObject("B");
    inactive.AddComponent<First>();
    inactive.SetActive(false);
    auto hidden = [&](const char* name, int flags) {
        auto& o = scene.CreateObject(name);
        o.AddComponent<First>();
        o.AddComponent<tessik::HideFlags>().flags = flags;
    };
    hidden("NotEditable", tessik::HideFlags::NotEditable);
    hidden("HideAndDontSave", tessik::HideFlags::HideAndDontSave);
    // NotEditable alone shuts an object out, yet joined with HideInHierarchy it does not: the
    // flags are compared as a whole value and not bit by bit.
    hidden("NotEditableAndHidden", tessik::HideFlags::NotEditable | tessik::HideFlags::HideInHierarchy);
    auto& other = eng.world().CreateScene("Other");
    auto& enemy = other.CreateObject("E");
    enemy.AddComponent<First>();
    enemy.SetTag("Enemy");
    // A stored template: a hierarchy outside every scene.
    auto stored = std::make_unique<engine::GameObject>("A");
    stored->AddComponent<First>();

    EXPECT_EQ(PathsOf(Finder::GetInstancedComponents<First>()),
              (std::vector<std::string>{"Game:A", "Game:A/Sub", "Game:B", "Game:NotEditableAndHidden", "Other:E"}));
    // The stored template is also called A, so a single hit shows that the name search keeps to
    // loaded scenes.
    EXPECT_EQ(PathsOf(Finder::GetInstancedComponentsWithName<First>("A")), std::vector<std::string>{"Game:A"});
    EXPECT_EQ(PathsOf(Finder::GetInstancedComponentsWithTag<First>("Enemy")), std::vector<std::string>{"Other:E"});
}

}  // namespace
