// Transform: world placement read through the cache after every kind of change, and
// reparenting that keeps the world placement or the local one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/loop/Engine.h"
#include "support/VectorMatchers.h"

using namespace engine;
using testing_support::Near;

namespace {

// World matrix built from the local fields up the chain, with no cache involved.
glm::mat4 Reference(const Transform& t) {
    // Read from right to left: a point is scaled, then turned, then moved. The parent's matrix
    // goes on the left and is applied last, and the recursion ends at the object without a parent.
    glm::mat4 local = glm::translate(glm::mat4(1), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                      glm::scale(glm::mat4(1), t.localScale());
    return t.parent() ? Reference(*t.parent()) * local : local;
}

// Writes one vec3 field by name, as the scene loader and an inspector do: by reference.
class Vec3Writer final : public FieldVisitor {
public:
    Vec3Writer(std::string name, glm::vec3 value) : name_(std::move(name)), value_(value) {}
    // Compares the text of the names, not the pointers, and assigns straight into the field. No
    // setter runs, so the transform has to notice the change by other means.
    void Visit(const char* name, glm::vec3& v) override {
        if (name_ == name) v = value_;
    }
    // The other kinds of field are passed over untouched, so a visit changes the one named vector
    // or nothing.
    void Visit(const char*, bool&) override {}
    void Visit(const char*, int&) override {}
    void Visit(const char*, float&) override {}
    void Visit(const char*, std::string&) override {}
    void Visit(const char*, glm::vec2&) override {}
    void Visit(const char*, glm::quat&) override {}
    void Visit(const char*, Color&) override {}
    void VisitEnum(const char*, int&, const EnumNames*) override {}
    void Visit(const char*, RefField&) override {}
    void Visit(const char*, AssetField&) override {}
    void Visit(const char*, ListField&) override {}
    void Visit(const char*, RecordField&) override {}
    void Visit(const char*, EventList&) override {}

private:
    std::string name_;
    glm::vec3 value_;
};

// Root, mid and leaf form a chain, while other is a second root that serves as a new parent. The
// scene owns the objects, so the pointers last only as long as the engine of the current case.
struct Rig {
    GameObject* root;
    GameObject* mid;
    GameObject* leaf;
    GameObject* other;
};

struct CacheCase {
    const char* what;
    std::function<void(Rig&)> change;
};

// Compares the transform's world reads with the matrix from Reference. The trace adds the case and
// the object's path to each failure, which is needed because one loop checks many objects.
void ExpectPlacement(const Transform& t, const char* what) {
    SCOPED_TRACE(std::string(what) + ": " + t.gameObject().Path());
    const glm::mat4 want = Reference(t);
    const glm::mat4 got = t.localToWorldMatrix();
    // Indexing a glm matrix gives a column. Columns 0 to 2 hold the turned and scaled axes, column
    // 3 the translation, which the position check below uses again.
    for (int c = 0; c < 4; ++c) EXPECT_THAT(got[c], Near(want[c], 1e-4f)) << "column " << c;
    EXPECT_THAT(t.position(), Near(glm::vec3(want[3]), 1e-4f));
    // A unit +x pushed through the world matrix and through rotation and scale agrees.
    const glm::vec3 viaMatrix = glm::vec3(want * glm::vec4(1, 0, 0, 0));
    // The w of 0 in the line above leaves the translation out, so only the turn and the scale
    // along x are compared here.
    const glm::vec3 viaParts = t.rotation() * (glm::vec3(1, 0, 0) * t.lossyScale().x);
    EXPECT_THAT(viaMatrix, Near(viaParts, 1e-4f));
    // There and back again must give the same point. Rounding from both directions adds up, so the
    // tolerance is ten times wider than above.
    EXPECT_THAT(t.InverseTransformPoint(t.TransformPoint({1, 2, 3})), Near({1, 2, 3}, 1e-3f));
}

}  // namespace

TEST(TransformCache, WorldReadsFollowEveryKindOfLocalChange) {
    const std::vector<CacheCase> cases = {
        {"root moved", [](Rig& r) { r.root->transform().SetLocalPosition({4, -1, 2}); }},
        {"mid turned", [](Rig& r) { r.mid->transform().SetLocalEulerAngles({10, 45, 0}); }},
        {"mid quaternion", [](Rig& r) { r.mid->transform().SetLocalRotation(glm::quat(0.7f, 0, 0.7f, 0)); }},
        {"root scaled", [](Rig& r) { r.root->transform().SetLocalScale({2, 3, 0.5f}); }},
        {"leaf set in world", [](Rig& r) { r.leaf->transform().SetPosition({9, 9, 9}); }},
        {"mid turned in world", [](Rig& r) { r.mid->transform().SetRotation(QuatFromEuler({0, 0, 30})); }},
        {"mid looks at", [](Rig& r) { r.mid->transform().LookAt({-5, 2, 8}); }},
        {"leaf re-parented, local kept",
         [](Rig& r) { r.leaf->transform().SetParent(&r.other->transform(), false); }},
        {"mid re-parented, world kept", [](Rig& r) { r.mid->transform().SetParent(&r.other->transform(), true); }},
        {"mid made a root, local kept", [](Rig& r) { r.mid->transform().SetParent(nullptr, false); }},
        {"sibling order changed", [](Rig& r) { r.mid->transform().SetSiblingIndex(0); }},
        {"root field written", [](Rig& r) {
             // The name has to match what Fields reports, because Vec3Writer leaves everything
             // alone otherwise and the case would then check an unchanged rig.
             Vec3Writer w("localPosition", {-3, 7, 1});
             r.root->transform().Fields(w);
         }},
        {"mid scale field written", [](Rig& r) {
             Vec3Writer w("localScale", {0.25f, 1, 4});
             r.mid->transform().Fields(w);
         }},
        {"leaf changed, then root", [](Rig& r) {
             // The leaf is already out of date when the root turns. Both changes must show in its
             // next world read.
             r.leaf->transform().SetLocalPosition({0, 5, 0});
             r.root->transform().SetLocalEulerAngles({0, 90, 0});
         }},
        {"detached object adopted under a moved parent", [](Rig& r) {
             // Reading the position while detached fills the new object's cache with a placement
             // that has no parent. Adoption makes that value stale, and the leaf's move afterwards
             // makes it stale once more.
             auto extra = std::make_unique<GameObject>("Extra");
             extra->transform().SetLocalPosition({1, 1, 1});
             (void)extra->transform().position();  // read while detached
             r.leaf->AdoptDetached(std::move(extra));
             r.leaf->transform().SetLocalPosition({2, 0, 0});
         }},
    };
    for (const auto& c : cases) {
        // A new engine and rig for each case, so a change never builds on the one before.
        Engine eng;
        auto& scene = eng.world().CreateScene("Test");
        Rig rig{};
        rig.root = &scene.CreateObject("Root");
        rig.other = &scene.CreateObject("Other");
        rig.other->transform().SetLocalPosition({-6, 0, 3});
        rig.other->transform().SetLocalEulerAngles({0, 180, 0});
        rig.other->transform().SetLocalScale({1, 2, 1});
        rig.root->transform().SetLocalPosition({1, 2, 3});
        rig.root->transform().SetLocalEulerAngles({0, 30, 0});
        // Added under the root before Mid, which puts Mid at index 1. Without it, moving Mid to
        // index 0 would change nothing.
        auto& sibling = scene.CreateObject("Sibling");
        sibling.transform().SetParent(&rig.root->transform(), false);
        rig.mid = &scene.CreateObject("Mid");
        rig.mid->transform().SetParent(&rig.root->transform(), false);
        rig.mid->transform().SetLocalPosition({0, 1, 0});
        rig.mid->transform().SetLocalScale({2, 2, 2});
        rig.leaf = &scene.CreateObject("Leaf");
        rig.leaf->transform().SetParent(&rig.mid->transform(), false);
        rig.leaf->transform().SetLocalPosition({0, 0, 1});
        // Read everything first, so each cache is filled before the change.
        for (GameObject* o : {rig.root, rig.mid, rig.leaf, rig.other}) ExpectPlacement(o->transform(), "before");

        // From here on the caches hold values from before the change, so a missed invalidation
        // shows up as an old placement in one of the four objects.
        c.change(rig);
        for (GameObject* o : {rig.root, rig.mid, rig.leaf, rig.other}) ExpectPlacement(o->transform(), c.what);
        // Only the case that adopts an object gives the leaf a child; that child is not part of
        // the rig and is checked here.
        if (rig.leaf->transform().childCount() > 0)
            ExpectPlacement(*rig.leaf->transform().GetChild(0), c.what);
    }
}

TEST(TransformCache, ParentMoveReachesEveryDescendantEvenPastAlreadyDirtyOnes) {
    Engine eng;
    auto& scene = eng.world().CreateScene("Test");
    // L0 is a root at the origin and each of L1 to L5 sits one unit along x from its parent.
    // back() is still the previous object when the new one is parented, since the push comes last.
    std::vector<GameObject*> chain{&scene.CreateObject("L0")};
    for (int i = 1; i < 6; ++i) {
        auto& o = scene.CreateObject("L" + std::to_string(i));
        o.transform().SetParent(&chain.back()->transform(), false);
        o.transform().SetLocalPosition({1, 0, 0});
        chain.push_back(&o);
    }
    // Five steps of 1 add up to 5. The read also goes through the whole chain before anything is
    // changed.
    EXPECT_NEAR(chain.back()->transform().position().x, 5, 1e-5f);
    // A change deep down leaves the lower part dirty; a later move of the root must still
    // reach the leaf once the middle has been read again.
    chain[3]->transform().SetLocalPosition({2, 0, 0});
    // L2 lies above the changed L3, so its place is still 1 + 1 = 2. Reading it brings the upper
    // part up to date while L3 and below stay stale.
    EXPECT_NEAR(chain[2]->transform().position().x, 2, 1e-5f);
    chain[0]->transform().SetLocalPosition({10, 0, 0});
    // 10 from L0, 1 each from L1 and L2, 2 from L3 and 1 from L4 make 15; L5 adds one more and
    // reaches 16.
    EXPECT_NEAR(chain[4]->transform().position().x, 15, 1e-5f);
    EXPECT_NEAR(chain[5]->transform().position().x, 16, 1e-5f);
    chain[1]->transform().SetLocalPosition({0, 0, 0});
    // With L1 at 0 the sum for L5 is 10 + 0 + 1 + 2 + 1 + 1 = 15. L1 was brought up to date by the
    // reads before, so this change has to travel down again.
    EXPECT_NEAR(chain[5]->transform().position().x, 15, 1e-5f);
}

// What is derived from a placement (colliders' bounds, a camera's view, labels' turns) is
// kept while the stamp reads the same: setting the value a transform already has must
// leave it, and any other value, down to the sign of a zero, must move it for the whole
// subtree.
TEST(TransformCache, SettingTheValueItHasKeepsTheStampAndAnyOtherMovesIt) {
    // The function gets the middle object of three and reaches the root through parent(). The flag
    // tells whether the stamp has to differ afterwards.
    struct Case {
        const char* what;
        std::function<void(Transform&)> set;
        bool moves;
    };
    const std::vector<Case> cases = {
        {"local position again", [](Transform& t) { t.SetLocalPosition({1, 0, 2}); }, false},
        {"local rotation again", [](Transform& t) { t.SetLocalRotation(t.localRotation()); }, false},
        // In world terms only at the root: under a turned parent the way there and back
        // rounds, and a rounded value is another place.
        {"the root's world position again", [](Transform& t) { t.parent()->SetPosition({3, 1, -2}); }, false},
        {"the root's world rotation again", [](Transform& t) { t.parent()->SetRotation(t.parent()->rotation()); },
         false},
        {"local Euler angles again", [](Transform& t) { t.SetLocalEulerAngles({0, 90, 0}); }, false},
        {"local scale again", [](Transform& t) { t.SetLocalScale({1, 1, 1}); }, false},
        {"local position moved", [](Transform& t) { t.SetLocalPosition({1, 0, 2.5f}); }, true},
        {"a zero's sign", [](Transform& t) { t.SetLocalPosition({1, -0.0f, 2}); }, true},
        {"world position moved", [](Transform& t) { t.SetPosition(t.position() + glm::vec3(0, 1, 0)); }, true},
        {"the root moved", [](Transform& t) { t.parent()->SetPosition({3, 1, -1}); }, true},
        {"turned", [](Transform& t) { t.SetLocalEulerAngles({0, 91, 0}); }, true},
        {"scaled", [](Transform& t) { t.SetLocalScale({1, 2, 1}); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine eng;
        auto& scene = eng.world().CreateScene("Test");
        auto& parent = scene.CreateObject("Parent");
        // The "again" cases repeat the numbers set here and below as literals. A change to one of
        // them must be made in both places, or a case meant to keep the stamp will move it.
        parent.transform().SetLocalPosition({3, 1, -2});
        parent.transform().SetLocalEulerAngles({0, 37, 0});
        auto& object = scene.CreateObject("Object");
        object.transform().SetParent(&parent.transform(), false);
        object.transform().SetLocalPosition({1, 0, 2});
        object.transform().SetLocalEulerAngles({0, 90, 0});
        auto& child = scene.CreateObject("Child");
        child.transform().SetParent(&object.transform(), false);
        child.transform().SetLocalPosition({0, 1, 0});

        Transform& t = object.transform();
        // Taken after the setup, whose own setters may move the stamps. The child is never set
        // directly by a case, so its stamp can change only through an ancestor.
        const uint64_t before = t.worldStamp(), childBefore = child.transform().worldStamp();
        c.set(t);
        // Works in both directions: a stamp that moves without need fails just like one that stays
        // when the placement changed.
        EXPECT_EQ(t.worldStamp() != before, c.moves);
        EXPECT_EQ(child.transform().worldStamp() != childBefore, c.moves);
        // A kept stamp is worth something only if the placement is right too, so the values are
        // compared in each case as well.
        ExpectPlacement(t, c.what);
        ExpectPlacement(child.transform(), c.what);
    }
}

TEST(Hierarchy, ReparentKeepsWorldPlacementOrLocal) {
    Engine eng;
    auto& scene = eng.world().CreateScene("Test");
    auto& parent = scene.CreateObject("P");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetLocalEulerAngles({0, 90, 0});
    auto& child = scene.CreateObject("C");
    child.transform().SetPosition({0, 0, 5});

    // With the world place kept, the local position has to be recomputed against the parent's turn
    // and offset. The child's place before and after is (0,0,5).
    child.transform().SetParent(&parent.transform(), true);
    EXPECT_THAT(child.transform().position(), Near({0, 0, 5}, 1e-4));

    // Taken out of the parent first, so that the next line sets a position that is local and world
    // at once. The last call then keeps the numbers and lets the world place change.
    child.transform().SetParent(nullptr, true);
    child.transform().SetLocalPosition({0, 0, 1});
    child.transform().SetParent(&parent.transform(), false);
    // Local (0,0,1) under a parent turned 90 degrees: +z turns to +x.
    EXPECT_THAT(child.transform().position(), Near({11, 0, 0}, 1e-4));
}
