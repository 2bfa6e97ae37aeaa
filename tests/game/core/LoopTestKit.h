#pragma once
// Builders for the level and game-loop tests: level templates made in code (regions with
// start points and arenas, each with its AutoInjectTarget), a catalogue of them, and a game
// scene like the shipped one: injection runner and set-up, game loop with its load screen,
// the player character with its bag, the main camera with its follow, and the ad bridge.
// Everything runs on the simulated clock with an in-memory preference store.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/EngineTypes.h"
#include "engine/assets/AssetRef.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedSource.h"
#include "game/platform_bridge/DesktopBridgeBackend.h"
#include "engine/java/JavaBackend.h"
#include "engine/log/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/loop/Engine.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/CanvasGroup.h"
#include "game/battle/Battlefield.h"
#include "game/bag/CharacterBag.h"
#include "game/character/CameraController.h"
#include "game/character/CharacterMoveController.h"
#include "game/character/PlayerDude.h"
#include "game/core/Biome.h"
#include "game/core/GameLoop.h"
#include "game/core/InjectionMasterSetup.h"
#include "game/core/Level.h"
#include "game/core/Levels.h"
#include "game/core/Region.h"
#include "game/injection/AutoInjectTarget.h"
#include "game/injection/InjectionRunner.h"
#include "game/platform_bridge/Analytics.h"
#include "game/platform_bridge/MyAds.h"
#include "game/registry.h"

namespace looptest {

// "<Level>/<Region>/Start" of region i (from 1) stands at x = 10 i, turned 90 i degrees.
inline glm::vec3 StartPosition(int i) { return {10.0f * float(i), 0.0f, 2.0f}; }
inline float StartHeading(int i) { return float((90 * i) % 360); }

// A detached child of `parent`.
inline engine::GameObject& AddChild(engine::GameObject& parent, const std::string& name) {
    auto child = std::make_unique<engine::GameObject>(name);
    engine::GameObject& ref = *child;
    parent.AdoptDetached(std::move(child));
    return ref;
}

// A level template `name` whose regions are children in the order of `regionNames`; its
// regionList names them in that same order unless `listOrder` (indices) says otherwise.
// Without `autoInject` the regions lack their AutoInjectTarget (a broken template).
inline std::shared_ptr<engine::Template> LevelTemplate(const std::string& name,
                                                       const std::vector<std::string>& regionNames,
                                                       std::vector<size_t> listOrder = {}, bool autoInject = true) {
    auto root = std::make_unique<engine::GameObject>(name);
    auto& level = root->AddComponent<Core::Level>();
    std::vector<Core::Region*> regions;
    for (size_t i = 0; i < regionNames.size(); ++i) {
        auto& object = AddChild(*root, regionNames[i]);
        auto& region = object.AddComponent<Core::Region>();
        if (autoInject) object.AddComponent<tessik::AutoInjectTarget>();
        auto& start = AddChild(object, "Start");
        start.transform().SetPosition(StartPosition(int(i) + 1));
        start.transform().SetEulerAngles({0, StartHeading(int(i) + 1), 0});
        auto& arena = AddChild(object, "Arena");
        region.startCoords = &start.transform();
        region.battlefield = &arena.AddComponent<Brawl::Battlefield>();
        arena.AddComponent<tessik::AutoInjectTarget>();
        regions.push_back(&region);
    }
    if (listOrder.empty())
        for (size_t i = 0; i < regions.size(); ++i) listOrder.push_back(i);
    for (size_t i : listOrder) level.regionList.emplace_back(regions[i]);
    return std::make_shared<engine::Template>(std::move(root));
}

// One biome per entry of `biomes`, each holding its templates.
inline std::shared_ptr<Tamsky::Leveling::Levels> Catalogue(
    const std::vector<std::vector<std::shared_ptr<engine::Template>>>& biomes) {
    auto levels = std::make_shared<Tamsky::Leveling::Levels>();
    for (auto& templates : biomes) {
        auto biome = std::make_shared<Tamsky::Leveling::Biome>();
        for (auto& t : templates) biome->levels.emplace_back().asset = t;
        levels->biomes.emplace_back().asset = biome;
    }
    return levels;
}

// `count` levels L1, L2, ... of two regions each, in one biome.
inline std::shared_ptr<Tamsky::Leveling::Levels> TwoRegionLevels(int count) {
    std::vector<std::shared_ptr<engine::Template>> templates;
    for (int i = 1; i <= count; ++i) templates.push_back(LevelTemplate("L" + std::to_string(i), {"RegionA", "RegionB"}));
    return Catalogue({templates});
}

// The pieces of a built game scene, valid once the scene is loaded.
struct GameScene {
    Core::InjectionMasterSetup* setup = nullptr;
    Core::GameLoop* loop = nullptr;
    engine::CanvasGroup* loadScreen = nullptr;
    engine::TweenAnimation* spinner = nullptr;
    PlayerDude* dude = nullptr;
    Bag::CharacterBag* bag = nullptr;
    CameraController* follow = nullptr;
};

// An engine with scripted keys, the desktop ad bridge and an in-memory preference store,
// fresh for each test; so is the engine's injector, which finds the game's classes.
class LoopFixture : public ::testing::Test {
protected:
    LoopFixture() {
        engine::RegisterEngineTypes();
        game::RegisterGameTypes();
        engine::PlayerPrefs::Use(&prefs);
        Analytics::SetPendingLevelEndEvent(std::nullopt);  // static: left over from an earlier test
        prefs.DeleteAll();
        log.Clear();
        bridge = std::make_shared<game::bridge::DesktopBridgeBackend>(eng.dispatcher());
        engine::java::SetBackend(bridge);
        eng.AddHook(engine::Phase::FrameStart, [this] { bridge->Update(eng.clock().NowSeconds()); });
    }
    ~LoopFixture() override { engine::java::SetBackend(nullptr); }

    struct Parts {
        bool loop = true;  // without it nothing loads a level unless the test does
        bool ads = true;
    };
    // The game scene around `catalogue`, loaded: its creation hooks (and so the injection
    // pass) have run; the game loop starts at the first frame.
    GameScene LoadGame(std::shared_ptr<Tamsky::Leveling::Levels> catalogue, Parts parts) {
        GameScene g;
        auto scene = std::make_unique<engine::Scene>("Game");

        auto& injection = scene->AddRoot(std::make_unique<engine::GameObject>("Injection"));
        injection.AddComponent<tessik::InjectionRunner>();
        g.setup = &injection.AddComponent<Core::InjectionMasterSetup>();
        g.setup->levelsScriptable.asset = std::move(catalogue);

        auto& loopObject = scene->AddRoot(std::make_unique<engine::GameObject>("GameLoop"));
        if (parts.loop) g.loop = &loopObject.AddComponent<Core::GameLoop>();

        auto& player = scene->AddRoot(std::make_unique<engine::GameObject>("Player"));
        auto& rb = player.AddComponent<engine::Rigidbody>();
        player.AddComponent<engine::CapsuleCollider>();
        auto& mover = player.AddComponent<CharacterMoveController>();
        mover.rb = &rb;
        g.dude = &player.AddComponent<PlayerDude>();
        auto& spine = AddChild(AddChild(player, "Rig"), "Spine1");
        auto& bagObject = AddChild(player, "Bag");
        g.bag = &bagObject.AddComponent<Bag::CharacterBag>();
        g.bag->itemsRoot = &AddChild(spine, "BagRoot").transform();
        g.dude->characterMoveController = &mover;
        g.dude->bag = g.bag;
        g.setup->playerDude = g.dude;

        auto& camera = scene->AddRoot(std::make_unique<engine::GameObject>("Main Camera"));
        camera.SetTag("MainCamera");
        camera.transform().SetPosition({0, 10, -8});
        camera.AddComponent<engine::Camera>();
        g.follow = &camera.AddComponent<CameraController>();
        g.follow->target = &player.transform();

        auto& canvas = scene->AddRoot(std::make_unique<engine::GameObject>("Canvas"));
        auto& screen = AddChild(canvas, "LoadScreen");
        g.loadScreen = &screen.AddComponent<engine::CanvasGroup>();
        g.spinner = &AddChild(screen, "Spinner").AddComponent<engine::TweenAnimation>();
        g.spinner->animationType = engine::TweenAnimationType::LocalRotate;
        g.spinner->endValueV3 = {0, 0, -360};
        g.spinner->isRelative = true;
        g.spinner->duration = 10;  // long enough that a restart is told from a resume
        g.spinner->loops = -1;
        if (g.loop) g.loop->loader = g.loadScreen;

        if (parts.ads) scene->AddRoot(std::make_unique<engine::GameObject>("Ads")).AddComponent<MyAds>();
        eng.world().AddScene(std::move(scene));
        return g;
    }
    GameScene LoadGame(std::shared_ptr<Tamsky::Leveling::Levels> catalogue) { return LoadGame(std::move(catalogue), Parts{}); }

    // A release of E, seen by the next frame.
    void ReleaseE() {
        keys.SetKey(engine::Key::E, true);
        keys.SetKey(engine::Key::E, false);
    }
    void Hold(engine::Key key, bool down) { keys.SetKey(key, down); }

    // The stored player document, or null when nothing was saved.
    nlohmann::ordered_json Document() const {
        if (!prefs.HasKey("p")) return nullptr;
        return nlohmann::ordered_json::parse(prefs.GetString("p"));
    }
    int Stored(const std::string& documentKey) const {
        auto doc = Document();
        return doc.is_object() && doc.contains(documentKey) ? doc[documentKey].get<int>() : -1;
    }
    size_t InfoCount(const std::string& prefix) const {
        size_t n = 0;
        for (auto& line : log.Lines(engine::LogLevel::Info)) n += line.rfind(prefix, 0) == 0;
        return n;
    }

    engine::PrefStore prefs;  // in memory: flushes write nothing
    engine::Engine eng;
    engine::LogCapture log;
    engine::ScriptedSource& keys = engine::Input::Current().UseSource<engine::ScriptedSource>();
    std::shared_ptr<game::bridge::DesktopBridgeBackend> bridge;
};

}  // namespace looptest
