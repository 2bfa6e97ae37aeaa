#pragma once
// Battlefield: the component at the root of a battle arena. Before the battle, delivered
// swords raise the player's army power (AddItem), shown on the arena's label and on the
// screen's power label. When the arena's delivery zone completes, Play starts the battle:
// the camera swings to the wall, onBattleStarted fires, the wall disappears and every
// fighter starts its loop. Each death lowers its side's shown power; the last enemy's
// death fires onBattleFinished (regions listen to it), plays the win sound and shows the
// win (Celebrate). There is no defeat: once every warrior has fallen nothing more happens
// here.
//
//   Waiting --zone Complete / Play--> Fighting --last enemy dies--> Won
//
// The arena's floor (navmesh) builds and removes its own navigation mesh; the battlefield
// owns it in that the floor goes when the battlefield goes, even one placed outside the
// arena's hierarchy.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/ui/Text.h"
#include "game/battle/BattlePowerUI.h"
#include "game/battle/Fighter.h"
#include "game/building/CommitZoneWithCounter.h"

namespace Brawl {

class Battlefield : public engine::Behaviour {
public:
    // Editor-set.
    engine::Ref<engine::NavMeshSurface> navmesh;  // the arena's walkable floor
    // Every active Fighter on this object or below it, in hierarchy order (GatherFighters).
    std::vector<engine::Ref<Fighter>> fighters;
    engine::Ref<engine::GameObject> wall;  // closes the arena until the battle starts
    engine::Ref<Building::CommitZoneWithCounter> zone;  // its completion starts the battle
    int enemiesPower = 0;  // the enemy army's total
    int ourBasePower = 0;  // the player's army before any delivered item
    int powerPerItem = 0;  // added by each delivered item
    engine::Ref<engine::Text> ourLabel;
    engine::Ref<engine::Text> enemyLabel;
    float delay = 0;  // [Units: seconds of real time] from the battle's start to the fighters'

    // Fired once, when the battle starts.
    engine::EventList onBattleStarted;
    // Fired once, when the last enemy dies: the battle is won.
    engine::EventList onBattleFinished;

    void Fields(engine::FieldVisitor& v) override {
        v("navmesh", navmesh);
        v("fighters", fighters);
        v("wall", wall);
        v("zone", zone);
        v("enemiesPower", enemiesPower);
        v("ourBasePower", ourBasePower);
        v("powerPerItem", powerPerItem);
        v("ourLabel", ourLabel);
        v("enemyLabel", enemyLabel);
        v("delay", delay);
        v("onBattleStarted", onBattleStarted);
        v("onBattleFinished", onBattleFinished);
    }

    // Keeps the screen's power label and writes this arena's power into it (not green).
    void Inject(BattlePowerUI* ui);
    // One delivered item: the power rises; the screen label turns green once there has been
    // one item for every living warrior. A powerPerItem of 0 counts no items.
    void AddItem();
    // Starts the battle: camera off and swung to the wall, onBattleStarted, the wall
    // hidden, the zone no longer listened to, every fighter started (after `delay`). A
    // later call does all of it again; fighters already fighting ignore their Play.
    void Play();
    // Ends the first living enemy in list order (not a random one): it is started, then its
    // hit points are taken, so it dies at the next frame if it finds a warrior to face.
    void KillRandomEnemy();
    // Leaves the arena as a won battle leaves it, for a region that ends without winning it
    // (E): every enemy still standing falls, the enemy label and the wall go, and the zone
    // no longer starts the battle. Nothing fires and nothing is won: no onBattleStarted (so
    // no ship), no onBattleFinished, no win line or sound. After a won battle it finds
    // nothing left to do. Deaths after it count but win nothing.
    void Close();
    // The other side of `myTeam`: the enemies for team 1, the player's warriors otherwise.
    // Fighters share these lists; they are filled at creation.
    const std::shared_ptr<FighterList>& GetEnemies(int myTeam) const { return myTeam == 1 ? enemies : alies; }

    // The editor's step, not run by the game: fighters becomes every Fighter on an active
    // object in this hierarchy, in hierarchy order. Scene data stores the result.
    void GatherFighters();

    // Splits the fighters into sides, shows the powers, listens to the zone and the deaths.
    void Awake() override;
    void OnDestroy() override;
    // The live counts, the added power and whether the battle has started.
    void DumpState(nlohmann::ordered_json& out) const override;

    int EnemiesAlive() const { return enemiesAlive; }
    int AliesAlive() const { return aliesAlive; }
    int AddedPower() const { return addedPower; }
    bool Started() const { return started; }
    bool Closed() const { return closed; }

private:
    void StartFighters();
    // The win on screen: the living warriors cheer, confetti over them, the banner, and
    // the camera's stay on the arena. For the eye only; no state or wait changes.
    void Celebrate();
    void EnemyOnDie();
    void AlyOnDie();
    // The player's power to the arena label and the screen label.
    void ShowOurPower(int power, bool max);

    std::shared_ptr<FighterList> enemies = std::make_shared<FighterList>();
    std::shared_ptr<FighterList> alies = std::make_shared<FighterList>();
    // Per entry of `alies`: its animator and its transform, which outlive a Fighter that
    // stopped for want of enemies (it removes itself), for the cheer.
    struct AllyView {
        engine::Ref<engine::Animator> animator;
        engine::Ref<engine::Transform> body;
    };
    std::vector<AllyView> allyViews;
    int enemiesAlive = 10000;  // the real counts are taken at creation
    int aliesAlive = 10000;
    int addedPower = 0;
    bool started = false;
    bool closed = false;  // Close has run
    engine::Ref<BattlePowerUI> ui;  // injected
};

}  // namespace Brawl
