// TypeRegistry: types found by file name and by C++ type, factories, instances of derived
// classes, operations a derived type inherits, the registration order, code-only entries.
#include "engine/core/TypeRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/log/Log.h"

using namespace engine;

namespace {

// The flag records that the operation reached this very object when it was called through the
// registry.
class Lamp : public Behaviour {
public:
    void SwitchOn() { on = true; }
    bool on = false;
};
class DimmerLamp : public Lamp {
public:
    void Dim() { dimmed = true; }
    bool dimmed = false;
};
// The pure virtual Mount makes the class impossible to construct, so it stands for a type that can
// be registered but not created.
class Fixture : public Behaviour {
public:
    virtual void Mount() = 0;
};
// These two are kept out of RegisterLamps because one test depends on when each of them is first
// registered.
class CodeOnlyPart : public Behaviour {};
class LatePart : public Behaviour {};

// Gives the position in registration order. A type that is not listed yields the length of the
// list, not -1.
int IndexOf(const ComponentType* type) {
    auto types = TypeRegistry::Global().Types();
    return static_cast<int>(std::find(types.begin(), types.end(), type) - types.begin());
}

// The registry is global and outlives a single test, and a second registration logs a warning. The
// static initialiser runs once per process, so every test can call this first and still work when
// run alone.
void RegisterLamps() {
    static const bool once = [] {
        auto& registry = TypeRegistry::Global();
        registry.Register<Lamp>("CoreTestLamp", "CoreTest").Operation("SwitchOn", &Lamp::SwitchOn);
        // Base<Lamp>() is what links the two entries; the test of inherited operations reaches
        // SwitchOn through it.
        registry.Register<DimmerLamp>("CoreTestDimmerLamp", "CoreTest").Base<Lamp>().Operation("Dim", &DimmerLamp::Dim);
        registry.Register<Fixture>("CoreTestFixture", "CoreTest").Abstract();
        return true;
    }();
    (void)once;
}

}  // namespace

TEST(TypeRegistry, ATypeIsFoundByItsFileNameAndItsClassAndMakesInstances) {
    RegisterLamps();
    auto& registry = TypeRegistry::Global();
    const ComponentType* lamp = registry.FindByName("CoreTestLamp");
    ASSERT_NE(lamp, nullptr);
    // Both lookups must give the same entry, not two equal ones, so the pointers are compared.
    EXPECT_EQ(registry.Find(typeid(Lamp)), lamp);
    EXPECT_EQ(lamp->module, "CoreTest");
    EXPECT_EQ(registry.FindByName("CoreTestNoSuchLamp"), nullptr);

    auto made = lamp->create();
    ASSERT_TRUE(made);
    EXPECT_NE(dynamic_cast<Lamp*>(made.get()), nullptr);
    DimmerLamp dimmer;
    EXPECT_TRUE(lamp->isInstance(dimmer)) << "a derived class is an instance of its base";
    // The object made above is a plain Lamp, and the relation holds in one direction only.
    EXPECT_FALSE(registry.FindByName("CoreTestDimmerLamp")->isInstance(*made));
    EXPECT_FALSE(registry.FindByName("CoreTestFixture")->create) << "an abstract type has no factory";
}

TEST(TypeRegistry, ADerivedTypeCallsItsBasesOperationsAndItsOwn) {
    RegisterLamps();
    const ComponentType* dimmer = TypeRegistry::Global().FindByName("CoreTestDimmerLamp");
    ASSERT_NE(dimmer, nullptr);
    // Lists just the base named at registration; Behaviour is a base in C++ too but does not
    // appear.
    EXPECT_EQ(dimmer->bases, (std::vector<std::type_index>{typeid(Lamp)}));
    DimmerLamp lamp;
    for (const char* op : {"SwitchOn", "Dim"}) {
        // Returns a pointer to something callable, or null for an unknown name, so it is checked
        // before the call.
        const auto* call = dimmer->FindOperation(op);
        ASSERT_NE(call, nullptr) << op;
        (*call)(lamp);
    }
    EXPECT_TRUE(lamp.on);
    EXPECT_TRUE(lamp.dimmed);
    EXPECT_EQ(dimmer->FindOperation("switchon"), nullptr) << "names are exact";
    EXPECT_EQ(TypeRegistry::Global().FindByName("CoreTestLamp")->FindOperation("Dim"), nullptr)
        << "a base does not take its derived types' operations";
}

TEST(TypeRegistry, TheFirstRegistrationWinsAndACodeOnlyTypeJoinsTheOrderWhenRegistered) {
    RegisterLamps();
    auto& registry = TypeRegistry::Global();
    {
        // The inner block limits the capture to this one registration, so messages from later ones
        // do not mix in.
        LogCapture log;
        registry.Register<Lamp>("CoreTestLampAgain", "Elsewhere");
        EXPECT_EQ(log.Lines(LogLevel::Warning), (std::vector<std::string>{"Type registered twice: CoreTestLampAgain"}));
    }
    EXPECT_EQ(registry.Find(typeid(Lamp))->name, "CoreTestLamp");
    EXPECT_EQ(registry.FindByName("CoreTestLampAgain"), nullptr);
    EXPECT_LT(IndexOf(registry.FindByName("CoreTestLamp")), IndexOf(registry.FindByName("CoreTestDimmerLamp")))
        << "registration order";

    // Added in code only: a factory for copies, but no name files may use, and not listed.
    registry.EnsureFactory<CodeOnlyPart>();
    const ComponentType* part = registry.Find(typeid(CodeOnlyPart));
    ASSERT_NE(part, nullptr);
    // The entry can create objects although it is not registered: having a factory and being
    // listed are separate states.
    EXPECT_TRUE(part->create);
    EXPECT_FALSE(part->registered);
    const auto types = registry.Types();
    EXPECT_EQ(std::find(types.begin(), types.end(), part), types.end());

    // LatePart goes in between the factory call and the registration of CodeOnlyPart. If the
    // factory call had fixed the place, CodeOnlyPart would come before LatePart and not right
    // after it.
    registry.Register<LatePart>("CoreTestLatePart", "CoreTest");
    registry.Register<CodeOnlyPart>("CoreTestCodeOnlyPart", "CoreTest");
    EXPECT_EQ(registry.FindByName("CoreTestCodeOnlyPart"), registry.Find(typeid(CodeOnlyPart)));
    EXPECT_EQ(IndexOf(registry.Find(typeid(CodeOnlyPart))), IndexOf(registry.Find(typeid(LatePart))) + 1)
        << "placed where it was registered, not where its factory was made";
}
