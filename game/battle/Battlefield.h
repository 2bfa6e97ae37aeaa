#pragma once
// Battlefield: the component at the root of a battle arena. For now it holds what the rest
// of the game sees of a battle: its two signals. Regions listen to onBattleFinished to end
// themselves; scene data may bind anything else to either list.
//
// Open for the arena's own behaviour, which fires these lists: its navigation mesh,
// fighters, wall, zone, powers, labels and start delay (editor-set), the team lists and
// live counts (built at creation), and the injected screen power label, with Inject,
// AddItem, Play, KillRandomEnemy and GetEnemies. Add those fields before the two lists in
// Fields, in that order, and register Inject in game/registry.cpp.
#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"

namespace Brawl {

class Battlefield : public engine::Behaviour {
public:
    // Fired once, when the battle starts.
    engine::EventList onBattleStarted;
    // Fired once, when the last enemy dies: the battle is won.
    engine::EventList onBattleFinished;

    void Fields(engine::FieldVisitor& v) override {
        v("onBattleStarted", onBattleStarted);
        v("onBattleFinished", onBattleFinished);
    }
};

}  // namespace Brawl
