/*
 * Plays the growth and the dust as tweens that run on their own, so Play returns at once and keeps
 * no state. Play flattens the building, queues its two scale steps, then spreads the puffs evenly
 * on a circle whose radius Footprint supplies. Puff gives each sphere its own drift, swelling,
 * shrinking and destruction. The scale to return to is read from the building itself, so Play has
 * to be called while the building is at rest.
 */
#include "game/building/BuildingReveal.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <glm/glm.hpp>

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"

namespace Building {

namespace {

// Flat at first, then up past its height and back.
constexpr glm::vec3 kFlat{0.6f, 0.02f, 0.6f};
constexpr glm::vec3 kOvershoot{1.06f, 1.12f, 1.06f};
// 0.65 of 0.45 s is about 0.29 s of rising, which leaves about 0.16 s to settle back.
constexpr float kGrowShare = 0.65f;  // of kSeconds, to the overshoot

constexpr float kPuffStart = 0.15f;  // [Units: world] sphere scale
constexpr float kPuffFull = 0.95f;
constexpr float kPuffDrift = 0.8f;   // outwards, and half of it up
// 0.45 of 0.6 s gives 0.27 s of swelling, then 0.33 s of shrinking to nothing.
constexpr float kPuffSwellShare = 0.45f;

// How far the building reaches from its origin across the ground: its shapes' centres
// plus half their width, between 1 and 4 units.
float Footprint(const engine::GameObject& building) {
    const glm::vec3 origin = building.transform().position();
    float reach = 0.0f;
    std::function<void(const engine::GameObject&)> visit = [&](const engine::GameObject& o) {
        // An inactive object ends the descent, so its children are not measured either.
        if (!o.activeSelf()) return;
        if (o.GetComponent<engine::MeshRenderer>()) {
            const glm::vec3 p = o.transform().position() - origin;
            const glm::vec3 s = o.transform().lossyScale();
            // Height plays no part. A shape centred at (1.2, 1.6) on the ground and scaled 2 wide
            // reaches 2 + 1 = 3 units; abs keeps a mirrored, negative scale from shortening it.
            reach = std::max(reach, std::hypot(p.x, p.z) + 0.5f * std::max(std::abs(s.x), std::abs(s.z)));
        }
        for (auto& child : o.children()) visit(*child);
    };
    visit(building);
    return std::clamp(reach, 1.0f, 4.0f);
}

void Puff(engine::Scene& scene, engine::Transform* parent, const glm::vec3& at, const glm::vec3& outwards) {
    engine::GameObject& puff = scene.CreateObject("Puff");
    if (parent) puff.transform().SetParent(parent, false);
    puff.transform().SetPosition(at);
    puff.transform().SetLocalScale(glm::vec3(kPuffStart));
    auto& mesh = puff.AddComponent<engine::MeshRenderer>();
    mesh.primitive = engine::Primitive::Sphere;
    mesh.color = engine::Color{1.0f, 0.98f, 0.94f, 1.0f};
    mesh.castShadow = false;

    engine::TweenMove(puff.transform(), at + outwards * kPuffDrift + glm::vec3(0, kPuffDrift * 0.5f, 0),
                      BuildingReveal::kPuffSeconds);
    // The puff can go with its parent before the sequence ends, so the callback tests this
    // reference before destroying.
    engine::Ref<engine::GameObject> self = &puff;
    engine::NewSequence()
        .Append(engine::TweenScale(puff.transform(), kPuffFull, BuildingReveal::kPuffSeconds * kPuffSwellShare))
        .Append(engine::TweenScale(puff.transform(), 0.0f, BuildingReveal::kPuffSeconds * (1 - kPuffSwellShare)))
        .AppendCallback([self] {
            if (self) engine::Destroy(self.Get());
        });
}

}  // namespace

void BuildingReveal::Play(engine::GameObject& building) {
    engine::Transform& t = building.transform();
    const glm::vec3 rest = t.localScale();
    t.SetLocalScale(rest * kFlat);
    engine::NewSequence()
        .Append(engine::TweenScale(t, rest * kOvershoot, kSeconds * kGrowShare))
        .Append(engine::TweenScale(t, rest, kSeconds * (1 - kGrowShare)));

    engine::Scene* scene = building.scene();
    if (!scene) return;
    const float radius = Footprint(building);
    const glm::vec3 foot = t.position();
    for (int i = 0; i < kPuffs; ++i) {
        // The half step centres each puff in its slice: with 8 puffs they stand 45 degrees apart,
        // starting at 22.5.
        const float a = 2.0f * 3.14159265f * (float(i) + 0.5f) / float(kPuffs);
        const glm::vec3 outwards{std::cos(a), 0.0f, std::sin(a)};
        // The puffs become the building's siblings, not its children, so its scale tween does not
        // stretch them.
        Puff(*scene, t.parent(), foot + outwards * radius + glm::vec3(0, 0.25f, 0), outwards);
    }
}

}  // namespace Building
