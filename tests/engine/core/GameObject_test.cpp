// GameObject: finding components below and above an object, by class or base class, with
// and without inactive ones, and the paths that name objects.
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/loop/Engine.h"

using namespace engine;

namespace {
class Probe : public Behaviour {};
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
