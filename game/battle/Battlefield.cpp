#include "game/battle/Battlefield.h"

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "game/audio/GameAudioManager.h"
#include "game/battle/WinBanner.h"
#include "game/battle/WinCelebration.h"
#include "game/character/CameraController.h"

namespace Brawl {

namespace {

constexpr int kPlayerTeam = 1;
// [Units: seconds of game time]
constexpr float kCameraSwing = 0.66f;
constexpr float kLabelPop = 0.15f;  // each way
constexpr float kLabelPopScale = 1.1f;

// A side's shown power with `alive` of `count` fighters left: the whole divided evenly
// first, so the rounding is the same at every death. No fighters: nothing to show.
int PowerLeft(int total, size_t count, int alive) {
    return count == 0 ? 0 : (total / static_cast<int>(count)) * alive;
}

}  // namespace

void Battlefield::GatherFighters() {
    fighters.clear();
    for (Fighter* f : gameObject().GetComponentsInChildren<Fighter>()) fighters.emplace_back(f);
}

void Battlefield::Awake() {
    for (const auto& f : fighters) {
        if (!f) continue;
        (f->team == kPlayerTeam ? alies : enemies)->push_back(f);
    }
    for (const auto& f : *alies) allyViews.push_back({f->animator, &f->transform()});
    enemiesAlive = static_cast<int>(enemies->size());
    aliesAlive = static_cast<int>(alies->size());
    if (enemyLabel) enemyLabel->text = std::to_string(enemiesPower);
    if (ourLabel) ourLabel->text = std::to_string(ourBasePower);
    if (zone) zone->Complete.Subscribe(this, &Battlefield::Play);
    for (const auto& f : *enemies) f->Die.Subscribe(this, &Battlefield::EnemyOnDie);
    for (const auto& f : *alies) f->Die.Subscribe(this, &Battlefield::AlyOnDie);
}

void Battlefield::OnDestroy() {
    // The arena owns its mesh: a floor kept outside the arena's hierarchy goes with it.
    if (navmesh && !navmesh->IsDestroying()) engine::Destroy(navmesh.Get());
}

void Battlefield::DumpState(nlohmann::ordered_json& out) const {
    out["started"] = started;
    out["enemiesAlive"] = enemiesAlive;
    out["aliesAlive"] = aliesAlive;
    out["addedPower"] = addedPower;
}

void Battlefield::Inject(BattlePowerUI* powerUI) {
    ui = powerUI;
    if (ui) ui->Set(std::to_string(ourBasePower + addedPower), false);
}

void Battlefield::AddItem() {
    if (ourLabel) {
        engine::Ref<engine::Transform> label(&ourLabel->transform());
        engine::TweenScale(*label, kLabelPopScale, kLabelPop).OnComplete([label] {
            if (label) engine::TweenScale(*label, 1.0f, kLabelPop);
        });
    }
    addedPower += powerPerItem;
    const int items = powerPerItem == 0 ? 0 : addedPower / powerPerItem;
    ShowOurPower(ourBasePower + addedPower, items >= aliesAlive);
}

void Battlefield::Play() {
    // Every call runs every step: scene data may bind Play beside the zone, and a second
    // call swings the camera back, fires onBattleStarted again and restarts the fighters
    // that stopped (those still fighting ignore it, so no enemy dies twice).
    started = true;
    if (engine::Camera* camera = engine::Camera::main()) {
        if (auto* follow = camera->GetComponent<CameraController>()) {
            // Stays off: the next region hands the camera back to it.
            follow->SetEnabled(false);
            if (wall) engine::TweenMove(camera->transform(), follow->GetLookAtPosition(wall->transform().position()), kCameraSwing);
        }
    }
    onBattleStarted.Invoke();
    if (wall) wall->SetActive(false);
    if (zone) zone->Complete.Unsubscribe(this, &Battlefield::Play);
    if (delay > 0) engine::DelayedCall(delay, [this] { StartFighters(); }).SetLink(*this);
    else StartFighters();
}

void Battlefield::StartFighters() {
    // A copy: a fighter's first step may remove it, which must not disturb this walk.
    const std::vector<engine::Ref<Fighter>> all = fighters;
    for (const auto& f : all)
        if (f) f->Play();
}

void Battlefield::KillRandomEnemy() {
    for (const auto& f : *enemies) {
        if (!f || f->hp <= 0) continue;
        Fighter& victim = *f;
        victim.Play();
        victim.hp = 0;
        return;
    }
}

void Battlefield::Close() {
    if (closed) return;
    closed = true;
    if (zone) zone->Complete.Unsubscribe(this, &Battlefield::Play);
    if (wall) wall->SetActive(false);
    // A copy: a death's listeners must not disturb this walk.
    const FighterList standing = *enemies;
    for (const auto& f : standing)
        if (f) f->Fall();
    if (enemyLabel) enemyLabel->gameObject().SetActive(false);
}

void Battlefield::EnemyOnDie() {
    --enemiesAlive;
    if (enemyLabel) enemyLabel->text = std::to_string(PowerLeft(enemiesPower, enemies->size(), enemiesAlive));
    // Exactly at zero: the battle is won once, whatever happens after; a closed arena's
    // last deaths win nothing.
    if (enemiesAlive != 0 || closed) return;
    if (enemyLabel) enemyLabel->gameObject().SetActive(false);
    onBattleFinished.Invoke();
    engine::Log::Info("!!!WIN!!!");
    if (GameAudioManager* audio = GameAudioManager::Instance()) audio->PlayWinSound();
    Celebrate();
}

void Battlefield::Celebrate() {
    glm::vec3 sum(0.0f);
    int cheering = 0;
    for (size_t i = 0; i < allyViews.size(); ++i) {
        // A dead warrior keeps its Fighter; one gone stopped alive.
        const Fighter* f = (*alies)[i].Get();
        const AllyView& view = allyViews[i];
        if ((f && f->hp <= 0) || !view.body) continue;
        if (view.animator) Fighter::Cheer(*view.animator);
        sum += view.body->position();
        ++cheering;
    }
    const glm::vec3 ground = cheering > 0 ? sum / float(cheering) : transform().position();
    BurstConfetti(gameObject(), ground);
    // After onBattleFinished: a next region has taken the camera back by now.
    HoldCameraOnTheWin(ground);
    if (WinBanner* banner = WinBanner::Instance()) banner->Show();
}

void Battlefield::AlyOnDie() {
    --aliesAlive;
    // Any loss turns the screen label green.
    ShowOurPower(PowerLeft(ourBasePower + addedPower, alies->size(), aliesAlive), true);
}

void Battlefield::ShowOurPower(int power, bool max) {
    const std::string text = std::to_string(power);
    if (ourLabel) ourLabel->text = text;
    if (ui) ui->Set(text, max);
}

}  // namespace Brawl
