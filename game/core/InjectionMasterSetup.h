#pragma once
// InjectionMasterSetup: the game's composition root, run by the whole-scene injection pass
// at scene start. It creates the player-data container, the progress holder (loaded from
// the saved document "p") and the level loader, and binds them with the scene's player
// character, battle-power label and bag view, so every Inject in the scene receives them.
//
// Bindings: ProgressHolder, LevelLoader<Level>, PlayerDude, BattlePowerUI,
// CharacterBagUIView. An empty reference is bound as none, without an error line.
//
// Ownership: the set-up owns what it creates and keeps it for its whole life. With
// allowMultiInjection each further run creates and binds a new set, and the earlier sets
// stay alive: components injected with them keep working with what they received.
#include <memory>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/core/Ref.h"
#include "game/battle/BattlePowerUI.h"
#include "game/character/PlayerDude.h"
#include "game/core/Level.h"
#include "game/core/LevelLoader.h"
#include "game/core/Levels.h"
#include "game/hud/CharacterBagUIView.h"
#include "game/injection/BaseInjectorSetup.h"
#include "game/player_data/Player.h"
#include "game/player_data/ProgressHolder.h"

namespace Core {

class InjectionMasterSetup : public tessik::BaseInjectorSetup {
public:
    using Loader = Tamsky::Leveling::LevelLoader<Level>;

    // The progress holder's construction values in this game.
    static constexpr int kZeroLevelIndex = 0;
    static constexpr int kSkipLevels = 3;

    // Editor-set.
    engine::AssetRef<Tamsky::Leveling::Levels> levelsScriptable;  // the level catalogue
    engine::Ref<PlayerDude> playerDude;
    engine::Ref<Brawl::BattlePowerUI> battlePowerUI;
    engine::Ref<UI::CharacterBagUIView> characterBagUIView;

    void Fields(engine::FieldVisitor& v) override {
        BaseInjectorSetup::Fields(v);
        v("levelsScriptable", levelsScriptable);
        v("playerDude", playerDude);
        v("battlePowerUI", battlePowerUI);
        v("characterBagUIView", characterBagUIView);
    }

    // What the last run bound; null before the first.
    Tamsky::Player::ProgressHolder* BoundProgressHolder() const;
    Loader* BoundLevelLoader() const;

protected:
    void BuildSetup() override;

private:
    struct Services {
        std::unique_ptr<Tamsky::Player::Player> player;
        std::shared_ptr<Tamsky::Player::ProgressHolder> progressHolder;
        std::unique_ptr<Loader> levelLoader;
    };
    std::vector<Services> built;  // one set per run, oldest first
};

}  // namespace Core
