/*
 * Builds one set of services per run and binds them by raw pointer. The order matters: the holder
 * is loaded before the loader is created around it. ReadAhead therefore already sees the saved
 * progress.
 */
#include "game/core/InjectionMasterSetup.h"

#include "game/injection/Injector.h"

namespace Core {

using Tamsky::Player::ProgressHolder;
using tessik::Injector;

void InjectionMasterSetup::BuildSetup(Injector& injector) {
    Services s;
    s.player = std::make_unique<Tamsky::Player::Player>();
    // With no catalogue assigned, the holder is told there are 0 levels.
    const int levelsCount = levelsScriptable ? levelsScriptable->TotalCount() : 0;
    s.progressHolder = std::make_shared<ProgressHolder>(kZeroLevelIndex, levelsCount, kSkipLevels);
    // Registering loads the saved document into the holder.
    s.player->AddHolders({s.progressHolder});
    injector.Bind<ProgressHolder>(s.progressHolder.get());
    s.levelLoader = std::make_unique<Loader>(levelsScriptable.asset, s.progressHolder);
    // Start-up reads the template of the level it will play, and only that one.
    s.levelLoader->ReadAhead();
    injector.Bind<Loader>(s.levelLoader.get());
    injector.Bind<PlayerDude>(playerDude.Get());
    injector.Bind<Brawl::BattlePowerUI>(battlePowerUI.Get());
    injector.Bind<UI::CharacterBagUIView>(characterBagUIView.Get());
    // Moving the set moves only the smart pointers; the bound objects keep their addresses, even
    // when the vector grows.
    built.push_back(std::move(s));
}

ProgressHolder* InjectionMasterSetup::BoundProgressHolder() const {
    return built.empty() ? nullptr : built.back().progressHolder.get();
}

InjectionMasterSetup::Loader* InjectionMasterSetup::BoundLevelLoader() const {
    return built.empty() ? nullptr : built.back().levelLoader.get();
}

}  // namespace Core
