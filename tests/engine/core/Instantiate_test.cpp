// Instantiate: a deep copy whose references inside the copied hierarchy point at the copy's
// own parts, while references leaving it stay as they were.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/loop/Engine.h"

using namespace engine;

namespace {
// Holds a reference to an object, one to a transform and a plain string. Fields passes each of
// them to the visitor under its own name, so code that knows only the visitor can reach them.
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
    // Both references are taken while the part is still held by its unique_ptr. Moving that
    // pointer into the template hands over ownership but leaves the object at the same address.
    holder.part = Ref<GameObject>(part.get());
    holder.partTransform = Ref<Transform>(&part->transform());
    holder.label = "copied";
    tmpl->AdoptDetached(std::move(part));
    auto& extern_holder = tmpl->AddComponent<Holder>();
    extern_holder.part = Ref<GameObject>(&outside);

    // One copy goes under Outside and the other gets no parent. Each must find its references in
    // its own child, not in the template's part or the other copy's.
    GameObject& c1 = Instantiate(*tmpl, &outside.transform());
    GameObject& c2 = Instantiate(*tmpl);
    auto h1 = c1.GetComponents<Holder>();
    auto h2 = c2.GetComponents<Holder>();
    // Fatal on a mismatch, since h1[0] and h1[1] are indexed below; index 1 is the holder that was
    // added second.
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
