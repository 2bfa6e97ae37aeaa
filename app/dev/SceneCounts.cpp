/*
 * Walks the roots of all loaded scenes depth first, adding each object and its behaviours to one
 * running total.
 */
#include "app/dev/SceneCounts.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace forgeland::dev {
namespace {

void Count(const engine::GameObject& object, SceneCounts& out) {
    ++out.objects;
    if (object.activeInHierarchy()) ++out.activeObjects;
    for (auto& component : object.components()) {
        if (!component->IsBehaviour()) continue;
        ++out.behaviours;
        // The behaviour's own flag is not enough: on an inactive object it adds to behaviours but
        // not to enabledBehaviours.
        if (object.activeInHierarchy() && static_cast<const engine::Behaviour&>(*component).enabled())
            ++out.enabledBehaviours;
    }
    for (auto& child : object.children()) Count(*child, out);
}

}  // namespace

SceneCounts CountScene(engine::World& world) {
    SceneCounts counts;
    for (auto& scene : world.scenes())
        for (auto& root : scene->roots()) Count(*root, counts);
    return counts;
}

}  // namespace forgeland::dev
