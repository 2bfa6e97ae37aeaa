// The one ordered list of the game's component types.
//
// Order matters twice: a type must be registered after the bases it names in .Base<B>()
// (it copies their Inject and named operations), and the injector's cache of injectable
// classes follows this list. So the framework (module FirstPass) comes first, then the
// game's own classes (module Game); within the game, the injectable classes keep their
// fixed order: IntroScript, InventoryUpgrade, GameLoop, Region, Battlefield.
// Module names: game/injection/CodeModules.h.
#include "game/registry.h"

#include "engine/assets/DataAsset.h"
#include "engine/core/TypeRegistry.h"
#include "game/core/ALevel.h"
#include "game/core/Biome.h"
#include "game/core/Levels.h"
#include "game/injection/AutoInjectTarget.h"
#include "game/injection/BaseInjectorSetup.h"
#include "game/injection/CodeModules.h"
#include "game/injection/HideFlags.h"
#include "game/injection/InjectionRunner.h"
// player character, audio, items and bags, counters
#include "game/audio/GameAudioManager.h"
#include "game/bag/ABag.h"
#include "game/bag/CharacterBag.h"
#include "game/bag/CollectibleItem.h"
#include "game/bag/InventoryTotalCounter.h"
#include "game/bag/ItemsRack.h"
#include "game/character/CameraController.h"
#include "game/character/CharacterMoveController.h"
#include "game/character/PlayerDude.h"
#include "game/hud/CharacterBagUIView.h"
#include "game/hud/CounterUIElement.h"
#include "game/hud/ResCounterUI.h"
#include "game/hud/StashUIView.h"
// safe area, intro, tutorial pointer and targets, small view behaviours
#include "game/hud/SafeAreaFitter.h"
#include "game/intro/HideOnStickInput.h"
#include "game/intro/IntroScript.h"
#include "game/tutorial/ScreenPointer.h"
#include "game/tutorial/TutorSetter.h"
#include "game/tutorial/TutorStack.h"
#include "game/tutorial/TutorTween.h"
#include "game/tutorial/TutorialManager.h"
#include "game/view/EventThrower.h"
#include "game/view/LookAtCamera.h"
#include "game/view/Movement.h"
#include "game/view/RawImageUVLoop.h"
#include "game/view/RotateAround.h"
// item piles, factories and their animations, resource spots, commit zones and building sites
#include "game/bag/CollectibleItemStack.h"
#include "game/bot/BotProfile.h"
#include "game/bag/StashIntake.h"
#include "game/bag/StashOutlet.h"
#include "game/building/AResourcesSpot.h"
#include "game/building/BuildingSite.h"
#include "game/building/CommitZone.h"
#include "game/building/CommitZoneWithCounter.h"
#include "game/building/ResourceSiteWithUI.h"
#include "game/building/ResourceSpot.h"
#include "game/building/StackResourceSiteWithUI.h"
#include "game/building/SwordsEnabler.h"
#include "game/factory/AEmissionAnimation.h"
#include "game/factory/AResLoadAnimation.h"
#include "game/factory/BaseItemsFactory.h"
#include "game/factory/ForgeEmissionAnimation.h"
#include "game/factory/LoadableItemsFactory.h"
#include "game/factory/MineEmissionAnimation.h"
#include "game/factory/SawmillEmissionAnimation.h"
#include "game/factory/SmelteryEmissionAnimation.h"
#include "game/factory/SmelteryLoadAnimation.h"
#include "game/merchant/InventoryUpgrade.h"
#include "game/merchant/Merchant.h"
#include "game/merchant/MerchantResCounterUI.h"
#include "game/merchant/Upgrade.h"
// levels, game loop and set-up
#include "game/core/GameLoop.h"
#include "game/core/InjectionMasterSetup.h"
#include "game/core/Level.h"
#include "game/core/LevelLayoutCheck.h"
#include "game/core/Region.h"
// ads, exit and analytics bridge; battle signals
#include "game/battle/BattlePowerUI.h"
#include "game/battle/AttackingShip.h"
#include "game/battle/Battlefield.h"
#include "game/battle/Fighter.h"
#include "game/battle/SkeletonDeathFx.h"
#include "game/battle/WinBanner.h"
#include "game/platform_bridge/Analytics.h"
#include "game/platform_bridge/MyAds.h"

namespace game {

void RegisterGameTypes() {
    static bool done = false;  // a second registration would only log warnings
    if (done) return;
    done = true;
    auto& r = engine::TypeRegistry::Global();
    using tessik::modules::FirstPass;
    using tessik::modules::Game;

    // ---- framework: injection ----
    r.Register<tessik::BaseInjectorSetup>("BaseInjectorSetup", FirstPass)
        .Abstract()
        .Operation("Setup", &tessik::BaseInjectorSetup::Setup);
    r.Register<tessik::InjectionRunner>("InjectionRunner", FirstPass);
    r.Register<tessik::AutoInjectTarget>("AutoInjectTarget", FirstPass);
    r.Register<tessik::HideFlags>("HideFlags", FirstPass);

    // ---- framework: leveling ----
    r.Register<Tamsky::Leveling::ALevel>("ALevel", FirstPass).Abstract();
    engine::DataAssetTypes::Register<Tamsky::Leveling::Levels>("Levels");
    engine::DataAssetTypes::Register<Tamsky::Leveling::Biome>("Biome");

    // ---- the bot's player profiles (`--profile`) ----
    engine::DataAssetTypes::Register<game::BotProfiles>("BotProfiles");

    // ---- game ----
    // Injectable classes, in this order (each with .Inject(&T::Inject)):
    //   IntroScript        Inject(PlayerDude*, CharacterBagUIView*)
    //   InventoryUpgrade   Inject(PlayerDude*)
    //   GameLoop           Inject(LevelLoader<Level>*, PlayerDude*, ProgressHolder*)
    //   Region             Inject(PlayerDude*)
    //   Battlefield        Inject(BattlePowerUI*)
    // InjectionMasterSetup registers with .Base<tessik::BaseInjectorSetup>() so that its
    // "Setup" operation is callable from scene data; Core::Level with
    // .Base<Tamsky::Leveling::ALevel>().

    // ---- game: intro (the first injectable class: keep it before every other Inject) ----
    // AnimEnd is called by the event at the end of the mock character's intro clip.
    r.Register<IntroScript>("IntroScript", Game)
        .Inject(&IntroScript::Inject)
        .Operation("AnimEnd", &IntroScript::AnimEnd);

    // ---- game: tutorial pointer and targets, small view behaviours ----
    r.Register<ScreenPointer>("ScreenPointer", Game).Operation("Remove", &ScreenPointer::Remove);
    r.Register<TutorialManager>("TutorialManager", Game);
    r.Register<TutorSetter>("TutorSetter", Game)
        .Operation("SetHere", &TutorSetter::SetHere)
        .Operation("ResetTutor", &TutorSetter::ResetTutor);
    r.Register<TutorStack>("TutorStack", Game);
    r.Register<TutorTween>("TutorTween", Game);
    r.Register<SafeAreaFitter>("SafeAreaFitter", Game);
    r.Register<RawImageUVLoop>("RawImageUVLoop", Game);
    r.Register<LookAtCamera>("LookAtCamera", Game);
    r.Register<RotateAround>("RotateAround", Game);
    r.Register<Movement>("Movement", Game);
    r.Register<EventThrower>("EventThrower", Game);
    r.Register<HideOnStickInput>("HideOnStickInput", Game);

    // ---- game: player character and camera ----
    r.Register<CharacterMoveController>("CharacterMoveController", Game);
    r.Register<PlayerDude>("PlayerDude", Game).Operation("Clear", &PlayerDude::Clear);
    r.Register<CameraController>("CameraController", Game);

    // ---- game: audio ----
    r.Register<GameAudioManager>("GameAudioManager", Game)
        .Operation("ProcessMuteBtnClick", &GameAudioManager::ProcessMuteBtnClick)
        .Operation("PlayPickUpSound", &GameAudioManager::PlayPickUpSound)
        .Operation("PlayDropSound", &GameAudioManager::PlayDropSound)
        .Operation("PlayBuildSound", &GameAudioManager::PlayBuildSound)
        .Operation("PlayUpgradeSound", &GameAudioManager::PlayUpgradeSound)
        .Operation("PlayWinSound", &GameAudioManager::PlayWinSound);

    // ---- game: items and bags ----
    r.Register<Bag::CollectibleItem>("CollectibleItem", Game);
    r.Register<Bag::ItemsRack>("ItemsRack", Game);
    r.Register<Bag::ABag>("ABag", Game)
        .Abstract()
        .Operation("ReorderItems", &Bag::ABag::ReorderItems)
        .Operation("Clear", &Bag::ABag::Clear);
    r.Register<Bag::CharacterBag>("CharacterBag", Game).Base<Bag::ABag>();
    r.Register<Bag::InventoryTotalCounter>("InventoryTotalCounter", Game);

    // ---- game: counter widgets and bag views ----
    r.Register<UI::CounterUIElement>("CounterUIElement", Game);
    r.Register<UI::ResCounterUI>("ResCounterUI", Game);
    r.Register<UI::StashUIView>("StashUIView", Game).Base<UI::ResCounterUI>();
    r.Register<UI::CharacterBagUIView>("CharacterBagUIView", Game).Base<UI::StashUIView>();

    // ---- game: item piles ----
    r.Register<Bag::CollectibleItemStack>("CollectibleItemStack", Game);

    // ---- game: stash intake and outlet ----
    r.Register<Bag::StashIntake>("StashIntake", Game).Base<Bag::ABag>();
    r.Register<Bag::StashOutlet>("StashOutlet", Game);

    // ---- game: item factories, emission and load animations ----
    r.Register<Factory::AEmissionAnimation>("AEmissionAnimation", Game).Abstract();
    r.Register<Factory::MineEmissionAnimation>("MineEmissionAnimation", Game).Base<Factory::AEmissionAnimation>();
    r.Register<Factory::SawmillEmissionAnimation>("SawmillEmissionAnimation", Game).Base<Factory::AEmissionAnimation>();
    r.Register<Factory::SmelteryEmissionAnimation>("SmelteryEmissionAnimation", Game).Base<Factory::AEmissionAnimation>();
    r.Register<Factory::ForgeEmissionAnimation>("ForgeEmissionAnimation", Game).Base<Factory::AEmissionAnimation>();
    r.Register<Factory::AResLoadAnimation>("AResLoadAnimation", Game).Abstract();
    r.Register<Factory::SmelteryLoadAnimation>("SmelteryLoadAnimation", Game).Base<Factory::AResLoadAnimation>();
    r.Register<Factory::BaseItemsFactory>("BaseItemsFactory", Game)
        .Operation("StopEmission", &Factory::BaseItemsFactory::StopEmission)
        .Operation("StartEmission", &Factory::BaseItemsFactory::StartEmission);
    r.Register<Factory::LoadableItemsFactory>("LoadableItemsFactory", Game).Base<Factory::BaseItemsFactory>();

    // ---- game: resource spots, commit zones and building sites ----
    r.Register<Building::AResourcesSpot>("AResourcesSpot", Game)
        .Abstract()
        .Operation("ResetCounter", &Building::AResourcesSpot::ResetCounter);
    r.Register<Building::ResourceSpot>("ResourceSpot", Game).Base<Building::AResourcesSpot>();
    r.Register<Building::ResourceSiteWithUI>("ResourceSiteWithUI", Game)
        .Base<Building::AResourcesSpot>()
        .Operation("DestroyView", &Building::ResourceSiteWithUI::DestroyView);
    r.Register<Building::StackResourceSiteWithUI>("StackResourceSiteWithUI", Game).Base<Building::ResourceSiteWithUI>();
    r.Register<Building::CommitZone>("CommitZone", Game).Operation("Clear", &Building::CommitZone::Clear);
    r.Register<Building::CommitZoneWithCounter>("CommitZoneWithCounter", Game).Base<Building::CommitZone>();
    r.Register<Building::BuildingSite>("BuildingSite", Game).Base<Building::CommitZoneWithCounter>();
    r.Register<Building::ItemsEnablerOnResAdd>("ItemsEnablerOnResAdd", Game).Abstract();
    r.Register<Building::SwordsEnabler>("SwordsEnabler", Game).Base<Building::ItemsEnablerOnResAdd>();

    // ---- game: merchant and upgrades ----
    // InventoryUpgrade is injectable: this section stays below IntroScript's and above
    // GameLoop's and Region's.
    r.Register<Merchant::Upgrade>("Upgrade", Game);
    r.Register<Merchant::InventoryUpgrade>("InventoryUpgrade", Game)
        .Base<Merchant::Upgrade>()
        .Inject(&Merchant::InventoryUpgrade::Inject);
    r.Register<Merchant::MerchantResCounterUI>("MerchantResCounterUI", Game).Base<UI::ResCounterUI>();
    r.Register<Merchant::Merchant>("Merchant", Game).Base<Building::CommitZoneWithCounter>();

    // ---- game: ad and exit bridge ----
    // Every request a user-interface control may make, for buttons bound in scene data.
    // A button passes nothing: the reward message is empty, the queries' answers are only
    // logged, and RateUs ignores its rating anyway.
    r.Register<MyAds>("MyAds", Game)
        .Operation("ShowBannerAd", &MyAds::ShowBannerAd)
        .Operation("HideBannerAd", &MyAds::HideBannerAd)
        .Operation("ShowInterAd", &MyAds::ShowInterAd)
        .Operation("ShowInterVideoAd", &MyAds::ShowInterVideoAd)
        .Operation("ShowRewardAd", [](MyAds& ads) { ads.ShowRewardAd(""); })
        .Operation("ExitApp", &MyAds::ExitApp)
        .Operation("GetPkgName", [](MyAds& ads) { (void)ads.GetPkgName(); })
        .Operation("GetPrivacyUrl", [](MyAds& ads) { (void)ads.GetPrivacyUrl(); })
        .Operation("GetShareInfo", [](MyAds& ads) { (void)ads.GetShareInfo(); })
        .Operation("GetScoreUrl", [](MyAds& ads) { (void)ads.GetScoreUrl(); })
        .Operation("RateUs", [](MyAds&) { Analytics::RateUs(0); })
        .Operation("InitSdk", &MyAds::InitSdk);

    // ---- game: levels, game loop and set-up ----
    // IntroScript and InventoryUpgrade (injectable) belong above this section, so that the
    // injectable classes keep their order: ..., GameLoop, Region, Battlefield.
    r.Register<Core::Level>("Level", Game).Base<Tamsky::Leveling::ALevel>();
    r.Register<Core::InjectionMasterSetup>("InjectionMasterSetup", Game).Base<tessik::BaseInjectorSetup>();
    r.Register<Core::GameLoop>("GameLoop", Game).Inject(&Core::GameLoop::Inject);
    r.Register<Core::Region>("Region", Game).Inject(&Core::Region::Inject);

    // ---- game: battle signals and power label ----
    // Battlefield is the last injectable class (it gets .Inject with the arena's
    // behaviour): keep this section after Region's.
    r.Register<Brawl::BattlePowerUI>("BattlePowerUI", Game);
    r.Register<Brawl::Battlefield>("Battlefield", Game)
        .Inject(&Brawl::Battlefield::Inject)
        .Operation("Play", &Brawl::Battlefield::Play)
        .Operation("AddItem", &Brawl::Battlefield::AddItem)
        .Operation("KillRandomEnemy", &Brawl::Battlefield::KillRandomEnemy);
    r.Register<Brawl::Fighter>("Fighter", Game).Operation("Play", &Brawl::Fighter::Play);
    r.Register<Brawl::SkeletonDeathFx>("SkeletonDeathFx", Game);
    r.Register<Brawl::WinBanner>("WinBanner", Game);
    // StartScenario has no caller in code: scene data starts the encounter.
    r.Register<Encounters::AttackingShip>("AttackingShip", Game)
        .Operation("StartScenario", &Encounters::AttackingShip::StartScenario);

    // What --validate holds a level to beyond loading: its layout.
    Core::RegisterLevelLayoutCheck();
}

}  // namespace game
