#pragma once
// The bot's fixture: a small level built in code, on the engine's simulated clock. A main
// camera (its heading chosen per test), the player character walking under the joystick,
// piles with their triggers, delivery zones with counter sites, and the agent installed
// as the input's source.
#include <string>
#include <utility>
#include <vector>

#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"
#include "engine/loop/Engine.h"
#include "game/bag/StackTestKit.h"
#include "game/bot/AutoplayAgent.h"
#include "game/building/BuildingTestKit.h"
#include "game/building/CommitZoneWithCounter.h"
#include "game/building/ResourceSiteWithUI.h"
#include "game/building/StackResourceSiteWithUI.h"
#include "game/character/CharacterTestKit.h"
#include "game/factory/FactoryTestKit.h"
#include "game/factory/LoadableItemsFactory.h"

namespace bottest {

using Requirement = std::pair<std::string, int>;  // resource, total

struct BotWorld {
    explicit BotWorld(float cameraHeading = 0, int bagCapacity = 10) {
        engine::PlayerPrefs::Use(&prefs);
        chartest::MakeMainCamera(scene, cameraHeading);
        player = chartest::MakeCharacter(scene, chartest::MakeJoystick(scene), "Player", bagCapacity);
    }
    ~BotWorld() { engine::PlayerPrefs::Use(nullptr); }

    // A pile as scene data places it, named `name`.
    Bag::CollectibleItemStack& Pile(const std::string& name, const std::string& type, int count, glm::vec3 at) {
        auto& pile = bagtest::MakePile(scene, count, type, at);
        pile.gameObject().SetName(name);
        return pile;
    }

    // A zone with a 2 x 2 trigger and one counter site per requirement, on its own object.
    template <class Z = Building::CommitZoneWithCounter>
    Z& Zone(const std::string& name, glm::vec3 at, const std::vector<Requirement>& needs,
            engine::Transform* parent = nullptr) {
        auto& panel = buildingtest::MakePanel(scene, name + "Panel");
        auto& go = bagtest::Dormant(scene, name, parent);
        go.transform().SetPosition(at);
        auto& box = go.AddComponent<engine::BoxCollider>();
        box.isTrigger = true;
        box.size = {2, 1, 2};
        auto& zone = go.AddComponent<Z>();
        zone.resCounterUI = &panel;
        for (auto& [type, total] : needs) {
            auto& site = go.AddComponent<Building::ResourceSiteWithUI>();
            site.name = type;
            site.total = total;
            zone.sites.emplace_back(&site);
        }
        go.SetActive(true);
        return zone;
    }

    // A facility as the facility templates build one: `product` comes out onto an output
    // pile with a trigger, paid for with one `input` each from an input pile (no trigger)
    // that a delivery zone beside it fills, up to `stock` items.
    struct Facility {
        Bag::CollectibleItemStack* output = nullptr;
        Bag::CollectibleItemStack* input = nullptr;
        Building::CommitZoneWithCounter* delivery = nullptr;
        Factory::LoadableItemsFactory* factory = nullptr;
    };
    Facility Smeltery(glm::vec3 at, const std::string& input, const std::string& product, int stock,
                      float itemsPerSec = 2) {
        Facility f;
        f.output = &Pile("Output", product, 0, at);
        auto& inputObject = bagtest::Dormant(scene, "Input");
        inputObject.transform().SetPosition(at + glm::vec3(-3, 0, 0));
        f.input = &inputObject.AddComponent<Bag::CollectibleItemStack>();
        inputObject.SetActive(true);

        auto& panel = buildingtest::MakePanel(scene, "DeliveryPanel");
        auto& zoneObject = bagtest::Dormant(scene, "Delivery");
        zoneObject.transform().SetPosition(at + glm::vec3(-3, 0, 0));
        auto& box = zoneObject.AddComponent<engine::BoxCollider>();
        box.isTrigger = true;
        box.size = {2, 1, 2};
        f.delivery = &zoneObject.AddComponent<Building::CommitZoneWithCounter>();
        f.delivery->resCounterUI = &panel;
        f.delivery->destroyWhenFull = false;
        auto& site = zoneObject.AddComponent<Building::StackResourceSiteWithUI>();
        site.name = input;
        site.total = stock;
        site.stack = f.input;
        f.delivery->sites.emplace_back(&site);
        zoneObject.SetActive(true);

        f.factory = &factorytest::MakeFactory<Factory::LoadableItemsFactory>(
            scene, *f.output, product,
            [&](Factory::LoadableItemsFactory& factory) {
                factory.stacks.emplace_back(f.input);
                factory.costs = {1};
                factory.itemsPerSec = itemsPerSec;
            },
            "Smeltery");
        return f;
    }

    game::AutoplayAgent& StartBot() { return game::AutoplayAgent::Install(eng); }

    // Runs whole frames until `done` holds or `seconds` of game time have passed; true if
    // it held.
    template <class F>
    bool RunUntil(F&& done, double seconds) {
        const double until = eng.time().time + seconds;
        while (eng.time().time < until) {
            eng.Tick();
            if (done()) return true;
        }
        return false;
    }

    glm::vec3 PlayerAt() const { return player.object->transform().position(); }
    std::vector<std::string> BotLines() const {
        std::vector<std::string> out;
        for (auto& line : log.Lines(engine::LogLevel::Info))
            if (line.rfind("[bot]", 0) == 0) out.push_back(line);
        return out;
    }

    engine::LogCapture log;
    engine::PrefStore prefs;
    engine::Engine eng;
    engine::Scene& scene = eng.world().CreateScene("BotFixture");
    chartest::Character player;
};

}  // namespace bottest
