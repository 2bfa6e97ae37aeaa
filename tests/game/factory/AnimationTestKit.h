#pragma once
// A stage for one emission animation: a 1 ms frame engine (waits are measured to the
// millisecond), an item as the factory hands it over, an animator, and a clock that notes
// when things happen.
#include <functional>
#include <optional>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"
#include "game/GameTestKit.h"
#include "game/bag/BagTestKit.h"

namespace factorytest {

struct AnimationStage {
    engine::Engine eng{gametest::FramesPerSecond(1000)};
    engine::Scene& scene = eng.world().CreateScene("T");
    engine::Animator& animator = scene.CreateObject("Machine").AddComponent<engine::Animator>();
    Bag::CollectibleItem& item = bagtest::MakeItem(scene, "ingot", {0, 0, 0});

    engine::Transform& Marker(const std::string& name, glm::vec3 position) {
        auto& t = scene.CreateObject(name).transform();
        t.SetPosition(position);
        return t;
    }
    // [Units: ms since the call] Runs frames until `happened` holds (at most `limitMs`).
    std::optional<double> MsUntil(const std::function<bool()>& happened, int limitMs = 3000) {
        const double start = engine::Time::realtimeSinceStartup();
        for (int i = 0; i < limitMs && !happened(); ++i) eng.Tick();
        if (!happened()) return std::nullopt;
        return (engine::Time::realtimeSinceStartup() - start) * 1000.0;
    }
    bool ItemShown() const { return item.gameObject().activeSelf(); }
    bool Fired() const { return animator.IsTriggerSet("Fire"); }
};

}  // namespace factorytest
