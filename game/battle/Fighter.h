#pragma once
// Fighter: one combatant of an arena, the player's warrior (team 1) or an enemy (any other
// team). Once started it runs its fight loop, one step per frame: lock on the nearest living
// fighter of the other side, walk to it on the arena's navigation mesh, strike it one hit
// point at a time while it is within the agent's stopping distance, and pick the next when
// it falls. With no hit points left it plays its death, raises Die once and stands still;
// with nobody left to fight it stops and removes its own component (no Die).
//
//   Idle --Play--> Seeking --> Approaching <--> Attacking --> Dead | Stopped
//
// A hit needs a known path: while the agent reads its remaining distance as unknown
// (+infinity, the path not yet planned) the fighter keeps approaching.
#include <memory>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/navigation/NavMeshAgent.h"
// NavMeshAgent.h names NavMeshSurface in its Fields without including it.
#include "engine/navigation/NavMeshSurface.h"
#include "engine/tasks/FrameTask.h"

namespace Brawl {

class Fighter;
// One side of a battle. The battlefield owns it; the other side's fighters share it.
using FighterList = std::vector<engine::Ref<Fighter>>;

class Fighter : public engine::Behaviour {
public:
    // Editor-set.
    int team = 0;  // 1: the player's side; anything else: the enemy side
    int hp = 0;    // alive while above 0; lowered by hits and by the battlefield
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::Animator> animator;

    void Fields(engine::FieldVisitor& v) override {
        v("team", team);
        v("hp", hp);
        v("agent", agent);
        v("animator", animator);
    }

    // Raised once, at the loop step that finds the hit points gone.
    engine::Event<> Die;

    bool IsAlive() const { return hp > 0; }

    // Starts the fight loop when there are hit points left; its first step runs at once.
    // A fighter runs one loop at most: Play while it runs changes nothing, so hit points
    // taken afterwards are noticed by that loop at its next step and Die is raised once.
    void Play();

    // A won battle: a fighter cheers through its animator's "Cheer" trigger (the primitive
    // rig jumps with its arms up; a model's controller puts its own clip there). It takes
    // the animator, not the fighter: a warrior left without anyone to fight has removed its
    // Fighter by the time the last enemy falls, and it cheers all the same.
    static void Cheer(engine::Animator& animator);

    // Ends the fighter as a death in battle does, without a blow: its loop stops, "Dead" is
    // set, Die is raised and the agent goes off. For a battle settled without being fought
    // (the region ended another way). Nothing for a fighter that has already died.
    void Fall();

    // Takes the battlefield's list of the other side.
    void Start() override;

    const engine::Ref<Fighter>& CurrentTarget() const { return currentTarget; }
    // The other side as the battlefield keeps it; null before Start.
    const std::shared_ptr<FighterList>& Enemies() const { return enemies; }

private:
    engine::FrameTask FightLoop();
    engine::FrameTask Attack();
    void LockTarget();
    void Approach();
    void TakeEnemies();
    bool TargetLocked() const { return currentTarget && currentTarget->hp > 0; }
    void SetSpeed(float speed);
    void SetAttacking(bool attacking);

    struct LoopFlag;

    // The death step: "Dead", Die, agent off.
    void DieNow();

    engine::Ref<Fighter> currentTarget;
    std::shared_ptr<FighterList> enemies;
    bool fighting = false;  // the fight loop runs
    engine::CoroutineId loop = 0;  // the fight loop, while `fighting`
    bool died = false;      // Die has been raised
};

}  // namespace Brawl
