#pragma once
// Builders for the battle tests: an arena made in code (a floor with its navigation mesh,
// the battlefield at the root, fighters below it) whose creation hooks run once every field
// is set, labels, and readers of what a fighter shows.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "BattleTestTypes.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/ui/Text.h"
#include "game/battle/Battlefield.h"
#include "game/battle/Fighter.h"

namespace battle_test {

constexpr float kFighterRadius = 0.4f;
// What LockTarget sets between two fighters of kFighterRadius.
constexpr float kReach = kFighterRadius + kFighterRadius + 0.25f;

struct FighterDef {
    std::string name;
    int team = 2;
    int hp = 3;
    glm::vec3 at{0};  // in the arena's space
};

struct Arena {
    engine::GameObject* root = nullptr;
    Brawl::Battlefield* field = nullptr;
    engine::NavMeshSurface* floor = nullptr;
    std::vector<Brawl::Fighter*> fighters;  // in the order given
    std::vector<std::string> names;         // theirs, kept so a lookup never touches a dead one

    Brawl::Fighter& operator[](const std::string& name) const {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return *fighters[i];
        throw std::out_of_range("no fighter " + name);
    }
};

inline engine::GameObject& Dormant(engine::Scene& scene, const std::string& name, engine::Transform* parent = nullptr) {
    auto& go = scene.CreateObject(name);
    go.SetActive(false);
    if (parent) go.transform().SetParent(parent, false);
    return go;
}

// A label inside the arena, showing `text` until the battlefield writes to it.
inline engine::Text& MakeLabel(engine::Scene& scene, const std::string& name, engine::Transform& parent) {
    auto& go = scene.CreateObject(name);
    go.transform().SetParent(&parent, false);
    auto& text = go.AddComponent<engine::Text>();
    text.text = "-";
    return text;
}

// Arena / Floor (a 20 m square mesh) and the fighters, every fighter listed in the
// battlefield in the order given. `configure` sets the battlefield's other fields before
// anything is created; `floorOutside` puts the floor beside the arena instead of in it.
inline Arena BuildArena(engine::Scene& scene, const std::vector<FighterDef>& defs,
                        const std::function<void(Arena&)>& configure = {}, glm::vec3 at = {},
                        bool floorOutside = false) {
    Arena a;
    a.root = &Dormant(scene, "Arena");
    a.root->transform().SetPosition(at);
    auto& floorObject = Dormant(scene, "Floor", floorOutside ? nullptr : &a.root->transform());
    if (floorOutside) floorObject.transform().SetPosition(at);
    a.floor = &floorObject.AddComponent<engine::NavMeshSurface>();
    a.floor->source.floors.push_back({glm::vec3(0.0f), glm::vec2(20.0f)});
    a.field = &a.root->AddComponent<Brawl::Battlefield>();
    a.field->navmesh = a.floor;
    for (const auto& def : defs) {
        auto& go = Dormant(scene, def.name, &a.root->transform());
        go.transform().SetLocalPosition(def.at);
        go.SetActive(true);  // still inactive in the hierarchy: the arena is
        auto& agent = go.AddComponent<engine::NavMeshAgent>();
        agent.SetRadius(kFighterRadius);
        agent.SetSurface(a.floor);
        auto& animator = go.AddComponent<engine::Animator>();
        auto& f = go.AddComponent<Brawl::Fighter>();
        f.team = def.team;
        f.hp = def.hp;
        f.agent = &agent;
        f.animator = &animator;
        a.fighters.push_back(&f);
        a.names.push_back(f.gameObject().name());
        a.field->fighters.emplace_back(&f);
    }
    if (configure) configure(a);
    floorObject.SetActive(true);
    a.root->SetActive(true);
    return a;
}

inline bool Attacking(const Brawl::Fighter& f) { return f.animator->GetBool("Attacking"); }
inline bool ShowsDead(const Brawl::Fighter& f) { return f.animator->GetBool("Dead"); }
inline float Speed(const Brawl::Fighter& f) { return f.animator->GetFloat("Speed"); }

}  // namespace battle_test
