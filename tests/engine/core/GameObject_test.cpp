// GameObject: finding components below and above an object, by class or base class, with
// and without inactive ones, by interfaces wherever they lie in the object, and the paths
// that name objects.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/loop/Engine.h"

using namespace engine;

namespace {
class Probe : public Behaviour {};

// Interfaces before and after the component base, so the component and the interface sit
// at different addresses within the object, on either side.
struct IFirst {
    virtual ~IFirst() = default;
    int first = 1;
};
struct ISecond {
    virtual ~ISecond() = default;
    int second = 2;
};
class Leading : public IFirst, public Behaviour {};
class Trailing : public Behaviour, public ISecond {};
class Both : public IFirst, public Behaviour, public ISecond {};
class FromTrailing : public Trailing {};

// As<T> against dynamic_cast for one component: asked twice, the second answer from the table.
template <class T>
void ExpectCastAgrees(const Component& c) {
    T* expected = dynamic_cast<T*>(const_cast<Component*>(&c));
    EXPECT_EQ(c.As<T>(), expected) << c.TypeName();
    EXPECT_EQ(c.As<T>(), expected) << c.TypeName() << ", from the table";
}
}  // namespace

TEST(Hierarchy, FindComponentsByClassAndBaseWithAndWithoutInactive) {
    Engine eng;
    auto& scene = eng.world().CreateScene("Test");
    auto& root = scene.CreateObject("Root");
    auto& a = scene.CreateObject("A");
    a.transform().SetParent(&root.transform());
    auto& b = scene.CreateObject("B");
    b.transform().SetParent(&a.transform());
    auto& rb = b.AddComponent<Probe>();
    a.SetActive(false);

    EXPECT_EQ(root.GetComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Probe>(true), &rb);
    EXPECT_EQ(root.GetComponentInChildren<Behaviour>(true), &rb);  // by base class
    EXPECT_EQ(root.GetComponentExact<Behaviour>(), nullptr);
    EXPECT_EQ(b.GetComponentInParent<Transform>(true), &b.transform());
    EXPECT_EQ(root.transform().Find("B"), &b.transform());
    EXPECT_EQ(root.transform().Find("A/B"), &b.transform());
    EXPECT_EQ(b.Path(), "Root/A/B");
}

TEST(Hierarchy, SearchesFindEachInterfaceWhereverItLiesInTheObject) {
    Engine eng;
    auto& scene = eng.world().CreateScene("Test");
    // Two objects of each class: the second is answered from the table the first filled,
    // and must get its own address, not the first one's.
    std::vector<Component*> all;
    for (int copy = 0; copy < 2; ++copy) {
        auto& o = scene.CreateObject("O" + std::to_string(copy));
        all.push_back(&o.transform());
        all.push_back(&o.AddComponent<Probe>());
        all.push_back(&o.AddComponent<Leading>());
        all.push_back(&o.AddComponent<Trailing>());
        all.push_back(&o.AddComponent<Both>());
        all.push_back(&o.AddComponent<FromTrailing>());
    }
    for (Component* c : all) {
        ExpectCastAgrees<IFirst>(*c);
        ExpectCastAgrees<ISecond>(*c);
        ExpectCastAgrees<Behaviour>(*c);
        ExpectCastAgrees<Trailing>(*c);
        ExpectCastAgrees<Transform>(*c);
        ExpectCastAgrees<Probe>(*c);
    }

    auto& mixed = scene.CreateObject("Mixed");
    mixed.AddComponent<Probe>();
    auto& leading = mixed.AddComponent<Leading>();
    auto& trailing = mixed.AddComponent<FromTrailing>();
    ASSERT_EQ(mixed.GetComponent<ISecond>(), static_cast<ISecond*>(&trailing));
    EXPECT_EQ(mixed.GetComponent<ISecond>()->second, 2);
    EXPECT_EQ(mixed.GetComponent<IFirst>(), static_cast<IFirst*>(&leading));
    EXPECT_EQ(mixed.GetComponent<IFirst>()->first, 1);
    EXPECT_EQ(mixed.GetComponents<Behaviour>().size(), 3u);
    EXPECT_EQ(scene.CreateObject("Empty").GetComponent<ISecond>(), nullptr);
}
