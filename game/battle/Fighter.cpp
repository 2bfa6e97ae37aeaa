#include "game/battle/Fighter.h"

#include <limits>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "game/battle/Battlefield.h"

namespace Brawl {

namespace {

// The animator's parameter ids, computed once per run on first use.
struct AnimatorIds {
    int speed = engine::Animator::StringToHash("Speed");          // float
    int attacking = engine::Animator::StringToHash("Attacking");  // bool
    int dead = engine::Animator::StringToHash("Dead");            // bool
    int cheer = engine::Animator::StringToHash("Cheer");          // trigger
};
const AnimatorIds& Ids() {
    static const AnimatorIds ids;
    return ids;
}

// [Units: seconds of game time] One strike: the wind-up until the hit lands, then the
// recovery before the next strike (skipped when the hit kills).
constexpr float kWindUp = 0.1f;
constexpr float kRecovery = 0.8f;
// [Units: metres] Room left between the two agents' radii when striking.
constexpr float kReachMargin = 0.25f;

}  // namespace

void Fighter::Start() { TakeEnemies(); }

void Fighter::TakeEnemies() {
    if (enemies) return;
    if (auto* field = gameObject().GetComponentInParent<Battlefield>(true)) {
        enemies = field->GetEnemies(team);
        return;
    }
    engine::Log::Error("Fighter on " + gameObject().Path() +
                       " has no Battlefield on its object or above it; it has nobody to fight");
    enemies = std::make_shared<FighterList>();
}

void Fighter::Play() {
    if (hp <= 0) return;
    // Play may come before Start: KillRandomEnemy may call it at any time.
    TakeEnemies();
    if (fighting) return;
    loop = StartCoroutine(FightLoop());
}

void Fighter::Cheer(engine::Animator& animator) { animator.SetTrigger(Ids().cheer); }

void Fighter::Fall() {
    if (died) return;
    if (fighting) StopCoroutine(loop);
    hp = 0;
    DieNow();
}

void Fighter::DieNow() {
    died = true;
    if (animator) animator->SetBool(Ids().dead, true);
    Die.Raise();
    if (agent) agent->SetEnabled(false);
}

// Clears `fighting` however the loop ends: it returns, it is stopped, or its object is
// deactivated (which ends frame tasks without a word).
struct Fighter::LoopFlag {
    engine::Ref<Fighter> self;
    explicit LoopFlag(Fighter& f) : self(&f) { f.fighting = true; }
    ~LoopFlag() {
        if (self) self->fighting = false;
    }
    LoopFlag(const LoopFlag&) = delete;
    LoopFlag& operator=(const LoopFlag&) = delete;
};

engine::FrameTask Fighter::FightLoop() {
    const LoopFlag flag(*this);
    // A stopped fighter's component goes at the end of the frame; until then it takes no
    // further step (Play may come between frames, before that end).
    while (!IsDestroying()) {
        if (hp <= 0) {
            DieNow();
            co_return;
        }
        if (TargetLocked()) {
            if (agent && agent->remainingDistance() <= agent->stoppingDistance()) co_await Attack();
            else Approach();
        } else {
            LockTarget();
            Approach();
        }
        co_await engine::NextFrame();
    }
}

engine::FrameTask Fighter::Attack() {
    SetSpeed(0);
    SetAttacking(true);
    co_await engine::WaitForSeconds(kWindUp);
    // A started strike lands even if this fighter died meanwhile; only a target that no
    // longer exists (its arena unloaded, or it stopped) takes no hit.
    if (!currentTarget) co_return;
    currentTarget->hp -= 1;
    if (currentTarget && currentTarget->hp > 0) co_await engine::WaitForSeconds(kRecovery);
}

void Fighter::LockTarget() {
    if (!enemies || enemies->empty()) {
        engine::Log::Error("No targets");
        return;
    }
    const glm::vec3 at = transform().position();
    Fighter* nearest = nullptr;
    float nearestSq = std::numeric_limits<float>::infinity();
    for (const auto& ref : *enemies) {
        Fighter* other = ref.Get();
        if (!other || other->hp <= 0) continue;
        const glm::vec3 d = other->transform().position() - at;
        const float distanceSq = glm::dot(d, d);
        // Strictly nearer: on a tie the earlier one in the list keeps it.
        if (distanceSq < nearestSq) {
            nearestSq = distanceSq;
            nearest = other;
        }
    }
    // Nobody alive: the (dead) first entry, which makes Approach stop this fighter.
    currentTarget = nearest ? engine::Ref<Fighter>(nearest) : enemies->front();
    if (agent) {
        const float targetRadius = currentTarget && currentTarget->agent ? currentTarget->agent->radius() : 0.0f;
        agent->SetStoppingDistance(agent->radius() + targetRadius + kReachMargin);
    }
}

void Fighter::Approach() {
    if (TargetLocked()) {
        if (agent) agent->SetDestination(currentTarget->transform().position());
        SetSpeed(1);
        SetAttacking(false);
        return;
    }
    SetSpeed(0);
    SetAttacking(false);
    if (agent) agent->SetEnabled(false);
    // Its frame tasks end with it at the end of this frame.
    engine::Destroy(this);
}

void Fighter::SetSpeed(float speed) {
    if (animator) animator->SetFloat(Ids().speed, speed);
}

void Fighter::SetAttacking(bool attacking) {
    if (animator) animator->SetBool(Ids().attacking, attacking);
}

}  // namespace Brawl
