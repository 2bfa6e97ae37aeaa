// The HUD never covers what the player came to read: with the character standing in any
// zone of any shipped level (a pile, a delivery site, a building site, the merchant, a
// stash, an arena's supply zone) and the camera where it settles, none of that zone's
// labels in the world (its counters, a site's or merchant's board, the arena's power
// labels) lies under a panel of the screen. Zones and labels are read from the level files
// as they are, so the test holds for whatever layout the levels have.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/bag/CollectibleItem.h"
#include "game/bag/InventoryTotalCounter.h"
#include "game/building/CommitZoneWithCounter.h"
#include "game/character/IPlayerInteractable.h"
#include "game/core/Levels.h"
#include "game/hud/CharacterBagUIView.h"
#include "game/intro/IntroScript.h"
#include "game/registry.h"

namespace {

using engine::GameObject;
using engine::Rect;

struct Frame {
    const char* name;
    int width;
    int height;
    Rect safeArea;  // pixels from the bottom-left
};

struct Box {
    glm::vec2 min{1e30f}, max{-1e30f};
    void Add(glm::vec2 p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    bool empty() const { return min.x > max.x; }
    bool Overlaps(const Box& o) const { return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y; }
};

std::string Describe(const Box& b) {
    std::ostringstream out;
    out << "(" << std::lround(b.min.x) << ", " << std::lround(b.min.y) << ")-(" << std::lround(b.max.x) << ", "
        << std::lround(b.max.y) << ")";
    return out.str();
}

void ForEach(GameObject& root, const std::function<void(GameObject&)>& visit) {
    visit(root);
    for (auto& child : root.children()) ForEach(*child, visit);
}

GameObject* FindInWorld(engine::Engine& eng, const std::string& name) {
    for (const auto& scene : eng.world().scenes())
        if (GameObject* found = scene->Find(name)) return found;
    return nullptr;
}

// Something the character stands in: a trigger the character interacts with. Loose items
// are picked up in passing, so they are no place to stand and read.
engine::BoxCollider* ZoneTrigger(GameObject& object) {
    auto* trigger = object.GetComponent<engine::BoxCollider>();
    if (!trigger || !trigger->isTrigger || object.GetComponent<Bag::CollectibleItem>()) return nullptr;
    for (auto& component : object.components())
        if (dynamic_cast<IPlayerInteractable*>(component.get())) return trigger;
    return nullptr;
}

bool IsUnder(const GameObject& object, const GameObject& ancestor) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (o == &ancestor) return true;
    return false;
}

// Which zones a label in the world belongs to: the zone it sits in, or else every zone of
// the nearest group that holds zones (an arena's power labels go with its supply zone).
std::vector<GameObject*> Owners(GameObject& label, const std::vector<GameObject*>& zones) {
    for (GameObject* o = &label; o; o = o->parent())
        if (std::find(zones.begin(), zones.end(), o) != zones.end()) return {o};
    for (GameObject* o = label.parent(); o; o = o->parent()) {
        std::vector<GameObject*> inside;
        for (GameObject* zone : zones)
            if (IsUnder(*zone, *o)) inside.push_back(zone);
        if (!inside.empty()) return inside;
    }
    return {};
}

// Where the character's centre can stand while its capsule touches the trigger: the
// middle, and the edges and corners of the footprint grown by the capsule's radius.
std::vector<glm::vec3> StandingPoints(const engine::BoxCollider& trigger, float radius) {
    const engine::Transform& t = trigger.transform();
    const glm::vec3 scale = t.lossyScale();
    const glm::vec2 half{trigger.size.x * 0.5f, trigger.size.z * 0.5f};
    // The radius in the trigger's own units, each way (a turned zone keeps its axes).
    const glm::vec2 grow{radius / std::max(std::abs(scale.x), 1e-6f), radius / std::max(std::abs(scale.z), 1e-6f)};
    const float diagonal = 1.0f / std::sqrt(2.0f);
    std::vector<glm::vec3> points;
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j) {
            const float reach = i != 0 && j != 0 ? diagonal : 1.0f;
            const glm::vec3 local{trigger.center.x + i * (half.x + grow.x * reach), 0.0f,
                                  trigger.center.z + j * (half.y + grow.y * reach)};
            glm::vec3 world = t.TransformPoint(local);
            world.y = t.position().y;
            points.push_back(world);
        }
    return points;
}

// A label on screen: the box around its projected canvas, in pixels.
Box OnScreen(const engine::Canvas& label, const engine::Camera& camera) {
    const glm::mat4 toWorld = label.CanvasToWorld();
    const glm::vec2 size = label.size();
    Box box;
    for (const glm::vec2 corner : {glm::vec2(0), glm::vec2(size.x, 0), glm::vec2(0, size.y), size}) {
        const glm::vec3 world = glm::vec3(toWorld * glm::vec4(corner, 0.0f, 1.0f));
        const glm::vec3 s = camera.WorldToScreenPoint(world);
        box.Add({s.x, s.y});
    }
    return box;
}

// A panel of the HUD as the player sees it: its shown images, in pixels.
Box PanelOnScreen(GameObject& panel) {
    Box box;
    ForEach(panel, [&](GameObject& o) {
        if (!o.activeInHierarchy() || !o.GetComponent<engine::Image>()) return;
        auto* rect = o.GetComponent<engine::RectTransform>();
        if (!rect || !rect->canvas()) return;
        const Rect r = rect->GetWorldRect();
        const float s = rect->canvas()->scaleFactor();
        box.Add({r.x * s, r.y * s});
        box.Add({r.xMax() * s, r.yMax() * s});
    });
    return box;
}

}  // namespace

TEST(ZoneLabels, NoPanelCoversTheLabelsOfTheZoneTheCharacterStandsIn) {
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();
    engine::AssetDatabase::SetRoot(FORGELAND_SOURCE_ASSETS);
    std::string error;
    auto levels = engine::AssetDatabase::Load<Tamsky::Leveling::Levels>("levels/Levels.json", error);
    ASSERT_TRUE(levels) << error;
    ASSERT_GT(levels->TotalCount(), 0);

    const Frame frames[] = {
        {"1080x1920", 1080, 1920, {0, 0, 1080, 1920}},
        {"1080x2340 with a notch", 1080, 2340, {0, 60, 1080, 2340 - 60 - 130}},
        {"1080x2337", 1080, 2337, {0, 0, 1080, 2337}},
        {"1080x2640, the tallest frame", 1080, 2640, {0, 0, 1080, 2640}},
    };
    for (const Frame& frame : frames) {
        SCOPED_TRACE(frame.name);
        for (int index = 0; index < levels->TotalCount(); ++index) {
            const engine::Template* level = levels->GetLevelByInd(index);
            ASSERT_NE(level, nullptr) << index;
            SCOPED_TRACE(level->root().name());

            engine::PrefStore prefs;
            engine::PlayerPrefs::Use(&prefs);
            engine::Engine eng;
            engine::Screen::SetResolution(frame.width, frame.height);
            engine::Screen::SetSafeArea(frame.safeArea);
            engine::LogCapture quiet;

            auto game = engine::SceneLoader::LoadScene(std::string(FORGELAND_SOURCE_ASSETS) + "/scenes/Game.json");
            ASSERT_TRUE(game.ok()) << engine::JoinErrors(game.errors);
            // The level is placed by hand: no loop to load another, no intro to move the
            // panels away, and no contact, so standing in a zone changes nothing.
            if (GameObject* loop = game.scene->Find("GameLoop")) loop->SetActive(false);
            GameObject* player = game.scene->Find("Player");
            ASSERT_NE(player, nullptr);
            auto* body = player->GetComponent<engine::CapsuleCollider>();
            ASSERT_NE(body, nullptr);
            body->SetEnabled(false);
            eng.world().AddScene(std::move(game.scene));
            GameObject& root = level->Instantiate(nullptr);
            ForEach(root, [](GameObject& o) {
                if (o.GetComponent<IntroScript>()) o.SetActive(false);
            });
            if (GameObject* mock = FindInWorld(eng, "MockDude"))
                if (mock->GetComponent<IntroScript>()) mock->SetActive(false);

            // The bag panel at its widest, its MAX badge shown.
            GameObject* safeArea = FindInWorld(eng, "SafeArea");
            ASSERT_NE(safeArea, nullptr);
            UI::CharacterBagUIView* bagView = nullptr;
            ForEach(*safeArea, [&](GameObject& o) {
                if (!bagView) bagView = o.GetComponent<UI::CharacterBagUIView>();
                if (auto* full = o.GetComponent<Bag::InventoryTotalCounter>())
                    if (full->max) full->max->SetActive(true);
            });
            ASSERT_NE(bagView, nullptr);
            for (const char* type : {"ore", "plank", "ingot", "sword", "wood", "stone"}) bagView->SetValue(type, 88);
            eng.Tick();
            engine::Camera* camera = engine::Camera::main();
            ASSERT_NE(camera, nullptr);

            std::vector<std::pair<std::string, Box>> panels;
            for (auto& panel : safeArea->children()) {
                const Box box = PanelOnScreen(*panel);
                if (!box.empty()) panels.emplace_back(panel->name(), box);
            }
            ASSERT_GE(panels.size(), 3u) << "the bag, power and mute panels";

            std::vector<GameObject*> zones;
            ForEach(root, [&](GameObject& o) {
                if (ZoneTrigger(o)) zones.push_back(&o);
            });
            // A label is a canvas in the world with something to read on it (not the sea).
            std::vector<std::pair<GameObject*, engine::Canvas*>> labels;  // (owner, label)
            ForEach(root, [&](GameObject& o) {
                auto* canvas = o.GetComponent<engine::Canvas>();
                if (!canvas || !canvas->isWorldSpace() || !o.activeInHierarchy()) return;
                bool text = false;
                ForEach(o, [&](GameObject& part) { text = text || part.GetComponent<engine::Text>(); });
                if (!text) return;
                for (GameObject* owner : Owners(o, zones)) labels.emplace_back(owner, canvas);
            });
            ASSERT_FALSE(zones.empty());
            std::set<GameObject*> labelled;
            for (auto& [owner, label] : labels) labelled.insert(owner);
            // Every zone that takes deliveries shows its counters on a board of its own.
            for (GameObject* zone : zones) {
                if (zone->GetComponent<Building::CommitZoneWithCounter>()) {
                    EXPECT_TRUE(labelled.count(zone)) << zone->Path() << " has no label";
                }
            }

            const float radius = body->radius;
            int checked = 0;
            for (GameObject* zone : zones) {
                if (!labelled.count(zone)) continue;
                for (const glm::vec3& at : StandingPoints(*ZoneTrigger(*zone), radius)) {
                    player->transform().SetPosition(at);
                    // The camera follows after all per-frame work and labels turn to it in
                    // the next frame's update: two frames and both have settled.
                    eng.RunFrames(2);
                    for (auto& [owner, label] : labels) {
                        if (owner != zone || !label->gameObject().activeInHierarchy()) continue;
                        const Box seen = OnScreen(*label, *camera);
                        ++checked;
                        for (const auto& [name, panel] : panels)
                            EXPECT_FALSE(seen.Overlaps(panel))
                                << label->gameObject().Path() << " at " << Describe(seen) << " is under " << name
                                << " at " << Describe(panel) << " with the character at (" << at.x << ", " << at.z
                                << ") in " << zone->Path();
                    }
                }
            }
            EXPECT_GT(checked, 0);
        }
    }
}
