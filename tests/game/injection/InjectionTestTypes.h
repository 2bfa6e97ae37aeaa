#pragma once
// Small component and service types for the injection tests, registered once per process
// under names no game type uses. Each test module name selects which of them are
// injectable: a test makes an injector that lists only the module it needs.
#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "game/injection/BaseInjectorSetup.h"
#include "game/injection/Injector.h"
#include "game/registry.h"

namespace InjTest {

inline constexpr const char* kModule = "Tests.Injection";
inline constexpr const char* kOneClassModule = "Tests.Injection.OneClass";
inline constexpr const char* kLateModule = "Tests.Injection.Late";

struct Service {
    int id = 0;
};
struct BaseService {
    virtual ~BaseService() = default;
};
struct DerivedService : BaseService {};

// What the components did, in order: "<what> <object path>".
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

class First : public engine::Behaviour {
public:
    Service* service = nullptr;
    int injectCount = 0;
    void Inject(Service* s) {
        service = s;
        ++injectCount;
        Journal().push_back("First " + gameObject().Path());
    }
};
class Second : public engine::Behaviour {
public:
    BaseService* base = nullptr;
    int injectCount = 0;
    void Inject(BaseService* b) {
        base = b;
        ++injectCount;
        Journal().push_back("Second " + gameObject().Path());
    }
};
// Declares no Inject of its own: it inherits First's.
class FirstChild : public First {};
// Found by the search for First, but its exact class is not public.
class HiddenFirst : public First {};
class Plain : public engine::Behaviour {};
class Needs : public engine::Behaviour {
public:
    Service* service = nullptr;
    BaseService* base = nullptr;
    DerivedService* derived = nullptr;
    int injectCount = 0;
    void Inject(Service* s, BaseService* b, DerivedService* d) {
        service = s;
        base = b;
        derived = d;
        ++injectCount;
    }
};
class WithPostInject : public engine::Behaviour {
public:
    void Inject(Service*) { Journal().push_back("Inject " + gameObject().Path()); }
    void Inject(BaseService*) { Journal().push_back("Inject(base) " + gameObject().Path()); }
    void PostInject() { Journal().push_back("PostInject " + gameObject().Path()); }
};
class Throwing : public engine::Behaviour {
public:
    void Inject(Service*) { throw std::runtime_error("Inject failed"); }
};
class StaticOnly : public engine::Behaviour {
public:
    static inline Service* received = nullptr;
    static inline int calls = 0;
    static void Inject(Service* s) {
        received = s;
        ++calls;
    }
};
// Records where its Inject ran; stores only, as an Inject reached from a worker must.
class ThreadProbe : public engine::Behaviour {
public:
    std::atomic<int> injectCount{0};
    std::thread::id injectedOn;
    Service* service = nullptr;
    void Inject(Service* s) {
        service = s;
        injectedOn = std::this_thread::get_id();
        injectCount.fetch_add(1);
    }
};
class Lone : public engine::Behaviour {
public:
    int injectCount = 0;
    void Inject(Service*) { ++injectCount; }
};
class Late : public engine::Behaviour {
public:
    int injectCount = 0;
    void Inject(Service*) { ++injectCount; }
};

// A set-up that journals its runs and binds `service` when it has one.
class RecordingSetup : public tessik::BaseInjectorSetup {
public:
    Service* service = nullptr;
    std::function<void()> onBuild;
    int builds = 0;

protected:
    void BuildSetup(tessik::Injector& injector) override {
        ++builds;
        Journal().push_back("Setup " + gameObject().Path());
        if (onBuild) onBuild();
        if (service) injector.Bind<Service>(service);
    }
};

inline void RegisterTypes() {
    static const bool done = [] {
        game::RegisterGameTypes();  // the framework bases (BaseInjectorSetup) come first
        auto& r = engine::TypeRegistry::Global();
        r.Register<First>("InjTestFirst", kModule).Inject(&First::Inject);
        r.Register<Second>("InjTestSecond", kModule).Inject(&Second::Inject);
        r.Register<FirstChild>("InjTestFirstChild", kModule).Base<First>();
        r.Register<HiddenFirst>("InjTestHiddenFirst", kModule).Base<First>().NotPublic();
        r.Register<Plain>("InjTestPlain", kModule);
        r.Register<Needs>("InjTestNeeds", kModule).Inject(&Needs::Inject);
        r.Register<WithPostInject>("InjTestWithPostInject", kModule)
            .Inject(static_cast<void (WithPostInject::*)(Service*)>(&WithPostInject::Inject))
            .Inject(static_cast<void (WithPostInject::*)(BaseService*)>(&WithPostInject::Inject))
            .Operation("PostInject", &WithPostInject::PostInject);
        r.Register<Throwing>("InjTestThrowing", kModule).Inject(&Throwing::Inject);
        r.Register<StaticOnly>("InjTestStaticOnly", kModule).Inject(&StaticOnly::Inject);
        r.Register<ThreadProbe>("InjTestThreadProbe", kModule).Inject(&ThreadProbe::Inject);
        r.Register<RecordingSetup>("InjTestRecordingSetup", kModule).Base<tessik::BaseInjectorSetup>();
        r.Register<Lone>("InjTestLone", kOneClassModule).Inject(&Lone::Inject);
        r.Register<Late>("InjTestLate", kLateModule).Inject(&Late::Inject);
        return true;
    }();
    (void)done;
}

// What every injection test starts from: the types registered, an empty journal.
inline void StartTest() {
    RegisterTypes();
    Journal().clear();
}

// A new object under `parent`, in its scene.
inline engine::GameObject& Child(engine::GameObject& parent, const std::string& name) {
    auto& child = parent.scene()->CreateObject(name);
    child.transform().SetParent(&parent.transform(), false);
    return child;
}

}  // namespace InjTest
