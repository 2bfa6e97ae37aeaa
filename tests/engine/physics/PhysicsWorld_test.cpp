// Trigger contacts: one enter and one exit per contact however it ends, delivered to both
// sides in a fixed order, and a broad phase that finds what testing every pair finds.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"

namespace {

using engine::BoxCollider;
using engine::Collider;
using engine::GameObject;
using engine::Rigidbody;
using engine::SphereCollider;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Writes "<object> enter|exit <other object>" for every report its object receives.
struct TriggerJournal : engine::Behaviour {
    // Not owned. It must be set before the first report, since Write uses it unchecked, and the
    // vector must outlive the object.
    std::vector<std::string>* lines = nullptr;
    void OnTriggerEnter(Collider& other) override { Write("enter", other); }
    void OnTriggerExit(Collider& other) override { Write("exit", other); }
    void Write(const char* what, Collider& other) {
        lines->push_back(gameObject().name() + " " + what + " " + other.gameObject().name());
    }
};

// Moves its body along +x at a constant speed in every physics step.
struct Walker : engine::Behaviour {
    float speed = 5;
    void FixedUpdate() override {
        // Needs a Rigidbody on the same object. At the default speed and a 0.02 s step the body
        // advances 0.1 per step.
        auto* rb = GetComponent<Rigidbody>();
        rb->SetPosition(rb->position() + glm::vec3(speed * engine::Time::fixedDeltaTime(), 0, 0));
    }
};

// 50 frames per second: every frame runs exactly one physics step.
engine::EngineConfig OneStepPerFrame() {
    engine::EngineConfig config;
    // Tests count frames as if they were steps of 0.02 s. Another rate could give frames with no
    // step or with several, and the timing checks would no longer hold.
    config.fps = 50;
    return config;
}

// Sets up one engine with one scene, and builds the two kinds of object most tests need: a trigger
// box without a body, and a solid sphere with one. Both write to the same list, so the list also
// shows the order in which the two sides were told.
class PhysicsWorldTest : public ::testing::Test {
protected:
    std::vector<std::string> lines;  // first: scene teardown at the end still reports into it
    engine::Engine eng{OneStepPerFrame()};
    engine::Scene& scene = eng.world().CreateScene("Test");

    // The size is the full edge length, so the default box reaches 1 unit from its centre along
    // each axis.
    GameObject& Zone(const std::string& name, glm::vec3 at, glm::vec3 size = {2, 2, 2}) {
        auto& o = scene.CreateObject(name);
        o.transform().SetPosition(at);
        auto& box = o.AddComponent<BoxCollider>();
        box.isTrigger = true;
        box.size = size;
        o.AddComponent<TriggerJournal>().lines = &lines;
        return o;
    }
    GameObject& Body(const std::string& name, glm::vec3 at, float radius = 0.5f) {
        auto& o = scene.CreateObject(name);
        o.transform().SetPosition(at);
        o.AddComponent<Rigidbody>();
        o.AddComponent<SphereCollider>().radius = radius;
        o.AddComponent<TriggerJournal>().lines = &lines;
        return o;
    }
    engine::PhysicsWorld& physics() { return engine::PhysicsWorld::Current(); }
};

TEST_F(PhysicsWorldTest, BodyWalkingThroughTriggerGetsOneEnterAndOneExit) {
    Zone("zone", {0, 0, 0});
    auto& player = Body("player", {-5, 0, 0});
    player.AddComponent<Walker>();

    // 5 units/s from x=-5: touches the zone (|x| <= 1.5) from t=0.7 to t=1.3.
    long enteredAt = -1, leftAt = -1;
    // 150 steps of 0.1 take the body from x = -5 to about 10, well past the zone, so a second
    // enter or exit would have time to appear.
    for (int frame = 1; frame <= 150; ++frame) {
        size_t before = lines.size();
        eng.Tick();
        // The first frame that adds lines is taken as the enter and the last later one as the
        // exit. A stray report would move leftAt as well as break the list check below.
        if (lines.size() > before && enteredAt < 0) enteredAt = frame;
        else if (lines.size() > before) leftAt = frame;
    }
    EXPECT_THAT(lines, ElementsAre("zone enter player", "player enter zone", "zone exit player", "player exit zone"));
    // Contact begins at x = -1.5, the box's 1 plus the radius 0.5, which is 3.5 / 5 = 0.7 s or
    // frame 35. It ends at x = 1.5 after 6.5 / 5 = 1.3 s or frame 65. The tolerance allows one
    // step of 0.02 s either way.
    EXPECT_NEAR(enteredAt * 0.02, 0.7, 0.021);
    EXPECT_NEAR(leftAt * 0.02, 1.3, 0.021);
}

TEST_F(PhysicsWorldTest, DisablingTheTriggerInsideGivesTheExitAndReenablingANewEnter) {
    auto& zone = Zone("zone", {0, 0, 0});
    Body("player", {0, 0, 0});
    eng.Tick();
    ASSERT_THAT(lines, ElementsAre("zone enter player", "player enter zone"));
    lines.clear();

    zone.GetComponent<BoxCollider>()->SetEnabled(false);
    // Ten frames rather than one, so an exit repeated on later steps would show up in the list.
    eng.RunFrames(10);
    EXPECT_THAT(lines, ElementsAre("zone exit player", "player exit zone"));
    lines.clear();

    // The body has not moved, so the new enter can only come from the collider taking part again.
    zone.GetComponent<BoxCollider>()->SetEnabled(true);
    eng.RunFrames(10);
    EXPECT_THAT(lines, ElementsAre("zone enter player", "player enter zone"));
}

// Ends a contact from inside the enter report, the way a picked-up item switches its
// collider off while the character is being told about it.
struct DisableOtherOnEnter : engine::Behaviour {
    void OnTriggerEnter(Collider& other) override { other.SetEnabled(false); }
};

TEST_F(PhysicsWorldTest, ColliderSwitchedOffByAnEnterHandlerExitsOnceInTheSameFrame) {
    Zone("item", {0, 0, 0});
    auto& player = Body("player", {0, 0, 0});
    // The item is told first and the player second, so the item's collider goes off while the
    // enter is still being delivered. Both sides must nevertheless hear the exit within this one
    // Tick, the item included.
    player.AddComponent<DisableOtherOnEnter>();
    eng.Tick();
    EXPECT_THAT(lines, ElementsAre("item enter player", "player enter item", "item exit player", "player exit item"));
    eng.RunFrames(10);
    EXPECT_EQ(lines.size(), 4u);
    EXPECT_THAT(physics().contacts(), IsEmpty());
}

// The first two leave the object in existence but inactive; the other three destroy it. The test
// relies on that split when it checks IsDestroying.
enum class Ending { Deactivate, DeactivateParent, Destroy, DestroyInFixedUpdate, UnloadScene };

// Ends the body's life in the way the test asks, from its own FixedUpdate.
struct SelfDestroyer : engine::Behaviour {
    bool armed = false;
    void FixedUpdate() override {
        // The object destroys itself in the middle of a physics step, while its contact with the
        // trigger is still on record.
        if (armed) engine::Destroy(&gameObject());
        armed = false;
    }
};

// Combines the fixture with a parameter, so the same checks run once for each ending.
class BodyEndingTest : public PhysicsWorldTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(BodyEndingTest, TriggerSideHearsOneExitAndTheGoneSideNone) {
    auto& zone = Zone("zone", {0, 0, 0});
    // The body lives in a second scene, so unloading that scene leaves the zone and its journal in
    // place to hear the exit.
    engine::Scene& other = eng.world().CreateScene("Other");
    auto& holder = other.CreateObject("holder");
    auto& player = other.CreateObject("player");
    // Gives DeactivateParent something to act on: switching the holder off must reach the body
    // through the hierarchy.
    player.transform().SetParent(&holder.transform());
    player.AddComponent<Rigidbody>();
    player.AddComponent<SphereCollider>();
    player.AddComponent<TriggerJournal>().lines = &lines;
    auto& destroyer = player.AddComponent<SelfDestroyer>();
    // The exit must arrive while the body still exists: the handler reads it.
    struct ReadsOther : engine::Behaviour {
        std::vector<bool>* sawDestroying;
        // Records one entry per exit, so the list's size also counts the exits the zone received.
        void OnTriggerExit(Collider& o) override { sawDestroying->push_back(o.gameObject().IsDestroying()); }
    };
    std::vector<bool> sawDestroying;
    zone.AddComponent<ReadsOther>().sawDestroying = &sawDestroying;

    eng.Tick();
    ASSERT_THAT(lines, ElementsAre("zone enter player", "player enter zone"));
    lines.clear();

    switch (GetParam()) {
        case Ending::Deactivate: player.SetActive(false); break;
        case Ending::DeactivateParent: holder.SetActive(false); break;
        case Ending::Destroy: engine::Destroy(&player); break;
        // Only arms the component. The destruction happens in FixedUpdate during the RunFrames
        // below, unlike the other endings, which act right here.
        case Ending::DestroyInFixedUpdate: destroyer.armed = true; break;
        case Ending::UnloadScene: eng.world().UnloadScene(other); break;
    }
    eng.RunFrames(10);
    // The journal on the body would add "player exit zone" if the departing side were told too;
    // that line must be missing.
    EXPECT_THAT(lines, ElementsAre("zone exit player"));
    ASSERT_EQ(sawDestroying.size(), 1u);
    bool destroyed = GetParam() != Ending::Deactivate && GetParam() != Ending::DeactivateParent;
    // For the three destroying endings the handler must see the object already marked but still
    // readable. For the two deactivations the mark must be absent.
    EXPECT_EQ(sawDestroying[0], destroyed);
    EXPECT_THAT(physics().contacts(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Endings, BodyEndingTest,
                         ::testing::Values(Ending::Deactivate, Ending::DeactivateParent, Ending::Destroy,
                                           Ending::DestroyInFixedUpdate, Ending::UnloadScene));

TEST_F(PhysicsWorldTest, ReportsGoOutByCreationOrderNotByHierarchyOrRegistration) {
    auto& first = Zone("first", {0, 0, 0});
    auto& second = Zone("second", {0, 0, 0.5f});
    // Hierarchy order and registration order both put "second" ahead.
    second.transform().SetSiblingIndex(0);
    first.GetComponent<BoxCollider>()->SetEnabled(false);
    // Switching off and on registers this collider again, now after "second", so registration
    // order would report it last.
    first.GetComponent<BoxCollider>()->SetEnabled(true);
    auto& player = Body("player", {-5, 0, 0});
    eng.Tick();
    ASSERT_THAT(lines, IsEmpty());

    // Both zones are reached in the same step, so the order in the list comes from sorting and not
    // from which contact began first.
    player.transform().SetPosition({0, 0, 0});
    eng.Tick();
    EXPECT_THAT(lines, ElementsAre("first enter player", "player enter first", "second enter player",
                                   "player enter second"));
    lines.clear();
    player.transform().SetPosition({-5, 0, 0});
    eng.Tick();
    EXPECT_THAT(lines, ElementsAre("first exit player", "player exit first", "second exit player",
                                   "player exit second"));
}

TEST_F(PhysicsWorldTest, BodyOnAParentHearsContactsOfItsChildCollider) {
    Zone("zone", {0, 0, 0});
    auto& root = scene.CreateObject("character");
    // The body sits on the parent and the collider on the child, so a contact concerns two objects
    // on that side.
    root.AddComponent<Rigidbody>();
    root.AddComponent<TriggerJournal>().lines = &lines;
    auto& child = scene.CreateObject("feet");
    child.transform().SetParent(&root.transform());
    child.AddComponent<engine::CapsuleCollider>();
    child.AddComponent<TriggerJournal>().lines = &lines;
    eng.Tick();
    // The collider's object is told before the body's object. The zone hears one enter, not two,
    // and it names the child that holds the collider.
    EXPECT_THAT(lines, ElementsAre("zone enter feet", "feet enter zone", "character enter zone"));
}

TEST_F(PhysicsWorldTest, OnlyTriggerAgainstBodyMakesAContact) {
    struct Case {
        const char* name;
        // With sameBody set, aBody and bBody are not read; the shared parent gets the body
        // instead.
        bool aTrigger, aBody, bTrigger, bBody, sameBody;
        bool touches;
    };
    const Case cases[] = {
        {"trigger and body", true, false, false, true, false, true},
        {"trigger and trigger with body", true, false, true, true, false, true},
        {"two triggers without body", true, false, true, false, false, false},
        {"two bodies, no trigger", false, true, false, true, false, false},
        {"trigger and plain solid", true, false, false, false, false, false},
        {"trigger and solid of one body", true, true, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each row, so colliders from earlier rows cannot add contacts.
        engine::Engine e{OneStepPerFrame()};
        auto& s = e.world().CreateScene("Case");
        auto& root = s.CreateObject("root");
        // With sameBody both colliders sit under one body on their common parent.
        auto make = [&](const char* n, bool trigger, bool body) {
            auto& o = s.CreateObject(n);
            if (c.sameBody) o.transform().SetParent(&root.transform());
            else if (body) o.AddComponent<Rigidbody>();
            // Both spheres have the default radius and stay at the origin, so they overlap in
            // every row and only the pairing rules decide whether a contact exists.
            o.AddComponent<SphereCollider>().isTrigger = trigger;
        };
        make("a", c.aTrigger, c.aBody);
        make("b", c.bTrigger, c.bBody);
        if (c.sameBody) root.AddComponent<Rigidbody>();
        e.Tick();
        EXPECT_EQ(engine::PhysicsWorld::Current().contacts().size(), c.touches ? 1u : 0u);
    }
}

// The reference the broad phase is checked against: every pair of colliders tested, as
// sorted (lower id, higher id) pairs.
using IdPairs = std::vector<std::pair<uint64_t, uint64_t>>;
// Starting j at i + 1 visits each pair once and never pairs a collider with itself. It uses the
// world's own CanTouch and Overlaps, so a difference from the contacts points at how candidate
// pairs are found or kept, not at the rules or the shape tests.
IdPairs EveryPairThatTouches(engine::PhysicsWorld& world) {
    IdPairs pairs;
    const auto& all = world.colliders();
    for (size_t i = 0; i < all.size(); ++i) {
        for (size_t j = i + 1; j < all.size(); ++j) {
            Collider *a = all[i], *b = all[j];
            // The bodies are looked up here for each pair rather than taken from anything the
            // world has stored, so a stale body in the world would show up as a difference.
            if (!engine::PhysicsWorld::CanTouch(*a, a->attachedRigidbody(), *b, b->attachedRigidbody())) continue;
            if (!engine::Overlaps(a->WorldShape(), b->WorldShape())) continue;
            pairs.emplace_back(std::min(a->InstanceId(), b->InstanceId()), std::max(a->InstanceId(), b->InstanceId()));
        }
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}
// Brings the contacts into the same form as the reference. Duplicates are kept, so a contact
// listed twice fails the comparison as surely as a missing one.
IdPairs ContactPairs(engine::PhysicsWorld& world) {
    IdPairs pairs;
    for (auto& c : world.contacts()) pairs.emplace_back(std::min(c.firstId, c.secondId), std::max(c.firstId, c.secondId));
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

TEST_F(PhysicsWorldTest, GridFindsWhatTestingEveryPairFinds) {
    // Small cells and a low oversize limit exercise bounds spanning cells, negative
    // coordinates and the oversize list at once.
    physics().settings().cellSize = 1.5f;
    physics().settings().maxCellsPerCollider = 8;
    // A fixed seed makes a failure repeatable. Adding, removing or reordering a draw changes
    // everything placed after it.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-20, 20), size(0.2f, 3), turn(0, 360);
    for (int i = 0; i < 300; ++i) {
        auto& o = scene.CreateObject("c" + std::to_string(i));
        o.transform().SetPosition({pos(rng), pos(rng) * 0.2f, pos(rng)});
        o.transform().SetEulerAngles({0, turn(rng), 0});
        Collider* c;
        switch (i % 3) {
            case 0: c = &o.AddComponent<BoxCollider>(); static_cast<BoxCollider*>(c)->size = {size(rng), size(rng), size(rng)}; break;
            case 1: c = &o.AddComponent<SphereCollider>(); static_cast<SphereCollider*>(c)->radius = size(rng); break;
            default: c = &o.AddComponent<engine::CapsuleCollider>(); static_cast<engine::CapsuleCollider*>(c)->height = size(rng) * 3; break;
        }
        // Three of four colliders are triggers, and one object in five gets a body. The counts
        // share no factor, so triggers and solids both occur with and without a body.
        c->isTrigger = i % 4 != 0;
        if (i % 5 == 0) o.AddComponent<Rigidbody>();
        // Object 10 is a sphere, since 10 % 3 is 1. Its radius follows the largest scale
        // component, so 0.2 to 3 becomes 2.4 to 36, against cells of 1.5.
        if (i == 10) o.transform().SetLocalScale({12, 1, 12});  // far bigger than a cell
    }
    eng.Tick();

    // Computed after the Tick from the same standing scene, so both lists describe the same
    // positions.
    const auto expected = EveryPairThatTouches(physics());
    const auto found = ContactPairs(physics());
    EXPECT_GT(expected.size(), 20u);  // the scene is dense enough to mean something
    EXPECT_EQ(found, expected);
}

// Ways a trigger that has stood still for a while stops covering a body. Its world shape is
// kept between steps, so each must be seen.
struct StandingTriggerChange {
    const char* name;
    // Must leave the zone clear of the body, which reaches from x = 1.95 to 2.45, because the test
    // expects an exit from each change.
    std::function<void(GameObject& zone, GameObject& holder)> change;
};

class StandingTriggerChanges : public ::testing::TestWithParam<StandingTriggerChange> {};

TEST_P(StandingTriggerChanges, ItsContactsFollowIt) {
    std::vector<std::string> lines;
    engine::Engine eng{OneStepPerFrame()};
    auto& scene = eng.world().CreateScene("Test");
    auto& holder = scene.CreateObject("holder");
    auto& zone = scene.CreateObject("zone");
    zone.transform().SetParent(&holder.transform());
    auto& box = zone.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {2, 2, 2};
    box.center = {1.5f, 0, 0};  // x from 0.5 to 2.5
    zone.AddComponent<TriggerJournal>().lines = &lines;
    auto& body = scene.CreateObject("body");
    body.transform().SetPosition({2.2f, 0, 0});
    body.AddComponent<Rigidbody>();
    body.AddComponent<SphereCollider>().radius = 0.25f;
    body.AddComponent<TriggerJournal>().lines = &lines;
    // Lets the zone stand unchanged for 20 steps, so the change below meets a shape that has been
    // kept for a while.
    eng.RunFrames(20);
    ASSERT_THAT(lines, ElementsAre("zone enter body", "body enter zone"));
    lines.clear();

    GetParam().change(zone, holder);
    eng.RunFrames(5);
    EXPECT_THAT(lines, ElementsAre("zone exit body", "body exit zone"));
    lines.clear();
    // Standing where it now is, it reports nothing more; the body walking in finds it there.
    eng.RunFrames(20);
    EXPECT_THAT(lines, IsEmpty());
    // Asks the collider for its centre after the change, so the body is sent to the right place in
    // every case without the test repeating the transform arithmetic.
    const glm::vec3 centre = zone.GetComponent<BoxCollider>()->WorldShape().center;
    body.transform().SetPosition(centre);
    eng.RunFrames(2);
    EXPECT_THAT(lines, ElementsAre("zone enter body", "body enter zone"));
}

// In each case the box ends up clear of the body. Moved by 4, it spans x from 4.5 to 6.5; shrunk
// to a tenth, 0.05 to 0.25; with size 0.2, 1.4 to 1.6. The parent cases leave the zone's own local
// values alone, so the change has to be noticed through the hierarchy.
INSTANTIATE_TEST_SUITE_P(
    Cases, StandingTriggerChanges,
    ::testing::Values(
        StandingTriggerChange{"Moved", [](GameObject& z, GameObject&) { z.transform().SetLocalPosition({4, 0, 0}); }},
        StandingTriggerChange{"ParentMoved", [](GameObject&, GameObject& h) { h.transform().SetLocalPosition({0, 0, -4}); }},
        StandingTriggerChange{"ParentTurned", [](GameObject&, GameObject& h) { h.transform().SetLocalEulerAngles({0, 90, 0}); }},
        StandingTriggerChange{"Shrunk", [](GameObject& z, GameObject&) { z.transform().SetLocalScale({0.1f, 0.1f, 0.1f}); }},
        StandingTriggerChange{"ParentShrunk", [](GameObject&, GameObject& h) { h.transform().SetLocalScale({0.1f, 1, 0.1f}); }},
        StandingTriggerChange{"CentreMoved", [](GameObject& z, GameObject&) { z.GetComponent<BoxCollider>()->center = {0, 3, 0}; }},
        StandingTriggerChange{"SizeChanged", [](GameObject& z, GameObject&) { z.GetComponent<BoxCollider>()->size = {0.2f, 0.2f, 0.2f}; }},
        StandingTriggerChange{"Reparented", [](GameObject& z, GameObject& h) {
                                  auto& other = h.scene()->CreateObject("elsewhere");
                                  other.transform().SetPosition({10, 0, 0});
                                  // Passing false keeps the local placement, so the zone jumps
                                  // with its new parent and its box spans x from 10.5 to 12.5.
                                  // Keeping the world placement would leave the body covered and
                                  // give no exit.
                                  z.transform().SetParent(&other.transform(), false);
                              }}),
    [](const ::testing::TestParamInfo<StandingTriggerChange>& tp) { return tp.param.name; });

TEST_F(PhysicsWorldTest, GridFindsWhatTestingEveryPairFindsWhileTriggersMoveAndStop) {
    // Triggers set off, stop, are switched, resized and re-parented over many steps, and
    // bodies come and go under standing colliders; each step the contacts must be what
    // testing every pair finds (with each collider's body looked up afresh).
    physics().settings().cellSize = 1.5f;
    physics().settings().maxCellsPerCollider = 8;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-12, 12), size(0.2f, 3), unit(0, 1);
    auto& holder = scene.CreateObject("holder");
    // Children without a body of their own belong to this one, so moving an object under the
    // holder or out of it can change which pairs may touch.
    holder.AddComponent<Rigidbody>();
    std::vector<GameObject*> objects;
    for (int i = 0; i < 120; ++i) {
        auto& o = scene.CreateObject("c" + std::to_string(i));
        if (i % 6 == 0) o.transform().SetParent(&holder.transform());
        o.transform().SetPosition({pos(rng), pos(rng) * 0.2f, pos(rng)});
        auto& box = o.AddComponent<BoxCollider>();
        box.size = {size(rng), size(rng), size(rng)};
        box.isTrigger = i % 4 != 0;
        if (i % 3 == 0) o.AddComponent<Rigidbody>();
        // The pointers stay good for the whole test: the loop destroys Rigidbody components but
        // never the objects.
        objects.push_back(&o);
    }
    std::vector<glm::vec3> velocity(objects.size(), glm::vec3(0));
    size_t compared = 0;
    for (int step = 0; step < 60; ++step) {
        for (size_t i = 0; i < objects.size(); ++i) {
            GameObject& o = *objects[i];
            auto& box = *o.GetComponent<BoxCollider>();
            // One draw per object and step decides its change. The bands below add up to 0.09, so
            // about 11 of the 120 objects change in a step and the rest just carry on.
            const float roll = unit(rng);
            if (roll < 0.03f) velocity[i] = {pos(rng) * 0.05f, 0, pos(rng) * 0.05f};  // sets off
            else if (roll < 0.06f) velocity[i] = glm::vec3(0);                          // stops
            else if (roll < 0.07f) box.size = {size(rng), size(rng), size(rng)};
            else if (roll < 0.075f) box.isTrigger = !box.isTrigger;
            else if (roll < 0.08f) box.SetEnabled(!box.enabled());
            else if (roll < 0.085f) {
                // Adds or removes a body without touching the collider, so pairs must start or
                // stop counting even though no shape has moved.
                if (auto* body = o.GetComponent<Rigidbody>()) engine::Destroy(body);
                else o.AddComponent<Rigidbody>();
            } else if (roll < 0.09f) {
                // Switches between the root and the holder, so the object's attached body may
                // change as well.
                o.transform().SetParent(o.transform().parent() ? nullptr : &holder.transform());
            }
            // Runs for stopped objects too, writing back the position they already have.
            o.transform().SetPosition(o.transform().position() + velocity[i]);
        }
        // Steps 5, 15 and so on up to 55 move the holder, which shifts all its children at once
        // without a call on any of them.
        if (step % 10 == 5) holder.transform().SetPosition({pos(rng) * 0.1f, 0, pos(rng) * 0.1f});
        eng.Tick();

        const auto expected = EveryPairThatTouches(physics());
        const auto found = ContactPairs(physics());
        // Checked at every step and stopped at the first difference, so the step shown is the one
        // where the contacts went wrong.
        ASSERT_EQ(found, expected) << "step " << step;
        compared += expected.size();
    }
    EXPECT_GT(compared, 300u);  // dense enough to mean something
}

TEST_F(PhysicsWorldTest, OverlapSphereReturnsTouchingEnabledCollidersByCreation) {
    // Its near face is at x = 0.5, within the query radius of 0.6. The body's surface starts
    // closer, at z = 0.3, yet "near" is expected first because it was created first.
    auto& near = Zone("near", {1, 0, 0}, {1, 1, 1});
    Body("body", {0, 0, 0.8f}, 0.5f);
    Zone("far", {5, 0, 0});
    // Covers the query point itself, so only being switched off keeps it out of the result.
    auto& off = Zone("off", {0, 0, 0});
    off.GetComponent<BoxCollider>()->SetEnabled(false);
    std::vector<std::string> names;
    for (Collider* c : engine::Physics::OverlapSphere({0, 0, 0}, 0.6f)) names.push_back(c->gameObject().name());
    EXPECT_THAT(names, ElementsAre("near", "body"));
    (void)near;
}

}  // namespace
