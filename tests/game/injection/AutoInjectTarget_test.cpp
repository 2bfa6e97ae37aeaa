/*
 * Checks that an injection target, once added to an object or copied along with one, hands the
 * other components of that object their dependencies. Each test binds what it needs in an engine's
 * injector, brings a target to life, and reads the counts and pointers the neighbouring components
 * kept. Bindings have to be made before the target appears, because injection happens at that
 * moment, or on a worker when the target is async.
 */
#include "game/injection/AutoInjectTarget.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "engine/core/World.h"
#include "engine/loop/Engine.h"
#include "tests/game/injection/InjectionTestTypes.h"

namespace {

using tessik::Injector;
using namespace InjTest;

class AutoInjectTargetTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartTest();
        injector.AddAssemblies({kModule});
    }

    // Declared first, since the scene and the injector below are references taken from this engine
    // as the fixture is built.
    engine::Engine eng;
    engine::LogCapture log;
    engine::Scene& scene = eng.world().CreateScene("Game");
    Injector& injector = Injector::Of(eng);  // the one the targets use
};

TEST_F(AutoInjectTargetTest, BeforeAnyBindingEachParameterGetsNullAndOneErrorLine) {
    auto& o = scene.CreateObject("Early");
    auto& needs = o.AddComponent<Needs>();
    // Adding the target to a live object injects at once, so the components it serves must already
    // be there.
    o.AddComponent<tessik::AutoInjectTarget>();
    EXPECT_EQ(needs.injectCount, 1);
    EXPECT_EQ(needs.service, nullptr);
    EXPECT_EQ(log.Lines(engine::LogLevel::Error),
              (std::vector<std::string>{"No type InjTest::Service in dependency map!",
                                        "No type InjTest::BaseService in dependency map!",
                                        "No type InjTest::DerivedService in dependency map!"}));
}

TEST_F(AutoInjectTargetTest, ComponentsOfAnInstantiatedTemplateAreInjectedDuringTheCopy) {
    Service service;
    injector.Bind<Service>(&service);
    auto stored = std::make_unique<engine::GameObject>("Region");
    stored->AddComponent<tessik::AutoInjectTarget>();  // ahead of the component it serves
    stored->AddComponent<First>();
    engine::GameObject& copy = engine::Instantiate(*stored);
    EXPECT_EQ(copy.GetComponent<First>()->service, &service);
    EXPECT_EQ(stored->GetComponent<First>()->injectCount, 0);  // the template itself stays untouched
}

TEST_F(AutoInjectTargetTest, AsyncTargetsInjectOnAWorkerThread) {
    Service service;
    injector.Bind<Service>(&service);
    auto stored = std::make_unique<engine::GameObject>("Probe");
    auto& probeTemplate = stored->AddComponent<ThreadProbe>();
    stored->AddComponent<tessik::AutoInjectTarget>().async = true;
    engine::GameObject& copy = engine::Instantiate(*stored);
    // The worker writes service and injectedOn as plain fields, so they may be read only once the
    // pool is idle.
    eng.threadPool().WaitIdle();
    auto* probe = copy.GetComponent<ThreadProbe>();
    EXPECT_EQ(probe->injectCount.load(), 1);
    EXPECT_EQ(probe->service, &service);
    EXPECT_NE(probe->injectedOn, std::this_thread::get_id());
    EXPECT_EQ(probeTemplate.injectCount.load(), 0);
}

TEST_F(AutoInjectTargetTest, ATargetUsesTheInjectorOfTheEngineItRunsUnder) {
    Service service;
    injector.Bind<Service>(&service);
    {
        // A second engine, current while it lives: its injector starts empty.
        engine::Engine other;
        ASSERT_NE(&Injector::Of(other), &injector);
        Injector::Of(other).AddAssemblies({kModule});
        auto& first = other.world().CreateScene("Other").CreateObject("Elsewhere").AddComponent<First>();
        first.gameObject().AddComponent<tessik::AutoInjectTarget>();
        // Inject ran because the module was listed, but with null: the service is bound in the
        // first engine's injector only.
        EXPECT_EQ(first.injectCount, 1);
        EXPECT_EQ(first.service, nullptr);
    }
    // With the second engine gone, the first is current again and its binding is still in place.
    auto& first = scene.CreateObject("Here").AddComponent<First>();
    first.gameObject().AddComponent<tessik::AutoInjectTarget>();
    EXPECT_EQ(first.service, &service);
}

}  // namespace
