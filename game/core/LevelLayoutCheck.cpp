#include "game/core/LevelLayoutCheck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/assets/Validate.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavReach.h"
#include "engine/model/ModelRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/gl/PrimitiveMesh.h"
#include "game/battle/Battlefield.h"
#include "game/battle/Fighter.h"
#include "game/building/BuildingSite.h"
#include "game/character/IPlayerInteractable.h"
#include "game/core/Level.h"
#include "game/core/Region.h"
#include "game/factory/BaseItemsFactory.h"
#include "game/intro/IntroScript.h"

namespace Core {

namespace {

// [Units: metres] flat surfaces closer in height than this flicker where they overlap.
constexpr float kSameHeight = 0.01f;
// [Units: metres] footprints that share less than this only touch.
constexpr float kMinOverlap = 0.001f;
// [Units: metres] the player character of scenes/Game.json: its capsule's radius and
// height, and what it steps over (pads, mats, floors, rails).
constexpr float kCharacterRadius = 0.4f;
constexpr float kCharacterHeight = 1.8f;
constexpr float kStepHeight = 0.4f;
// [Units: metres] the walking mesh's cells: a fifth of a metre, half the character's radius.
constexpr float kCellSize = 0.2f;
// [Units: metres] flat tops lower than this are below the ground, not on it.
constexpr float kLowestFloor = -0.05f;
// Its own y within a degree of the vertical: a flat top, a footprint turned only by yaw.
const float kUprightCos = std::cos(glm::radians(1.0f));

// A rectangle on the ground plane, turned about the vertical.
struct Footprint {
    glm::vec2 centre{0};    // world (x, z)
    glm::vec2 half{0};      // along its own x and z
    glm::vec2 axisX{1, 0};  // its own x and z in the world, unit length
    glm::vec2 axisZ{0, 1};

    float YawDegrees() const { return glm::degrees(std::atan2(axisZ.x, axisZ.y)); }
};

bool Overlap(const Footprint& a, const Footprint& b) {
    auto reach = [](const Footprint& f, glm::vec2 axis) {
        return f.half.x * std::abs(glm::dot(f.axisX, axis)) + f.half.y * std::abs(glm::dot(f.axisZ, axis));
    };
    // Separating axes: apart along any edge direction of either means apart.
    for (glm::vec2 axis : {a.axisX, a.axisZ, b.axisX, b.axisZ}) {
        const float depth = reach(a, axis) + reach(b, axis) - std::abs(glm::dot(b.centre - a.centre, axis));
        if (depth <= kMinOverlap) return false;
    }
    return true;
}

// A box placed in the world: its centre and its three half axes (direction times half size).
struct Placed {
    glm::vec3 centre{0};
    std::array<glm::vec3, 3> half{};
    bool upright = false;  // its own y points along the world's vertical, up or down
    bool facesUp = false;  // its own y points up

    float Bottom() const { return centre.y - VerticalReach(); }
    float Top() const { return centre.y + VerticalReach(); }
    float VerticalReach() const {
        return std::abs(half[0].y) + std::abs(half[1].y) + std::abs(half[2].y);
    }

    Footprint Area() const {
        Footprint f;
        f.centre = {centre.x, centre.z};
        if (upright) {
            const glm::vec2 x{half[0].x, half[0].z};
            const glm::vec2 z{half[2].x, half[2].z};
            f.half = {glm::length(x), glm::length(z)};
            if (f.half.x > 0) f.axisX = x / f.half.x;
            if (f.half.y > 0) f.axisZ = z / f.half.y;
            // A mirrored transform leaves the axes at right angles; keep them so.
            if (f.half.x <= 0) f.axisX = {f.axisZ.y, -f.axisZ.x};
            if (f.half.y <= 0) f.axisZ = {-f.axisX.y, f.axisX.x};
        } else {
            // Tilted: the upright box that holds it.
            for (const glm::vec3& h : half) f.half += glm::vec2(std::abs(h.x), std::abs(h.z));
        }
        return f;
    }
};

Placed Place(const engine::Transform& t, const glm::vec3& localCentre, const glm::vec3& halfSize) {
    const glm::mat4 m = t.localToWorldMatrix();
    Placed p;
    p.centre = glm::vec3(m * glm::vec4(localCentre, 1.0f));
    for (int i = 0; i < 3; ++i) p.half[static_cast<size_t>(i)] = glm::vec3(m[i]) * halfSize[i];
    const glm::vec3 up = glm::vec3(m[1]);
    const float upLength = glm::length(up);
    if (upLength > 0) {
        const float vertical = up.y / upLength;
        p.upright = std::abs(vertical) >= kUprightCos;
        p.facesUp = vertical >= kUprightCos;
    }
    return p;
}

// A flat top: a box's upper face, or a plane that faces up.
struct Surface {
    const engine::GameObject* object = nullptr;
    size_t order = 0;  // in the hierarchy
    Footprint area;
    float height = 0;
};

// An interactable place: a pile, a zone or a stash end, by its trigger.
struct Spot {
    const engine::GameObject* object = nullptr;
    std::string component;
    Placed trigger;
};

struct Scan {
    // Objects the game hides as the level is made (a site's building, until it is built).
    std::unordered_set<const engine::GameObject*> hiddenAtStart;
    std::vector<Surface> surfaces;
    engine::NavMeshSource walkable;
};

bool IsFlatPrimitive(engine::Primitive p) { return p == engine::Primitive::Box || p == engine::Primitive::Plane; }

// A model mesh's box: its bounds as its object places them (a model is no flat top, and
// nothing walks on it).
std::optional<Placed> ModelBox(const engine::ModelRenderer& r) {
    const engine::MeshData* mesh = r.Mesh();
    if (!mesh) return std::nullopt;
    return Place(r.transform(), (mesh->boundsMin + mesh->boundsMax) * 0.5f, (mesh->boundsMax - mesh->boundsMin) * 0.5f);
}

// What stands between the ground and the character's head cuts the walking mesh.
void AddObstacle(const Placed& box, Scan& out) {
    if (box.Top() <= kStepHeight || box.Bottom() >= kCharacterHeight) return;
    const Footprint area = box.Area();
    // The mesh cuts the cells whose centres an obstacle covers, so a board thinner than a
    // cell could fall between two centres and cut none: each is grown by half a cell, which
    // keeps the character out of it all the same.
    const glm::vec3 half(area.half.x + kCellSize / 2, box.VerticalReach(), area.half.y + kCellSize / 2);
    out.walkable.obstacles.push_back(engine::NavObstacleBox{box.centre, half, box.upright ? area.YawDegrees() : 0.0f});
}

// Every renderer below `o`: the flat tops (for flicker) and, of what shows when the level
// loads, the ground to walk on and what stands on it.
void ScanObject(const engine::GameObject& o, bool shown, bool moving, Scan& out) {
    shown = shown && o.activeSelf() && !out.hiddenAtStart.count(&o);
    // Characters walk away from where they stand: fighters, and the intro's mock at a start.
    moving = moving || o.GetComponent<Brawl::Fighter>() != nullptr || o.GetComponent<IntroScript>() != nullptr;
    for (engine::MeshRenderer* r : o.GetComponents<engine::MeshRenderer>()) {
        if (!r->enabled() || moving) continue;
        const Placed box = Place(o.transform(), glm::vec3(0), engine::PrimitiveMesh::HalfExtents(r->primitive));
        const bool plane = r->primitive == engine::Primitive::Plane;
        const bool flat = IsFlatPrimitive(r->primitive) && box.upright && (!plane || box.facesUp);
        if (flat) out.surfaces.push_back(Surface{&o, out.surfaces.size(), box.Area(), box.Top()});
        if (!shown) continue;
        if (flat && box.Top() >= kLowestFloor && box.Top() <= kStepHeight) {
            const Footprint area = box.Area();
            out.walkable.floors.push_back(engine::NavFloorRect{
                glm::vec3(box.centre.x, box.Top(), box.centre.z), area.half * 2.0f, area.YawDegrees()});
        } else {
            AddObstacle(box, out);
        }
    }
    if (shown && !moving)
        for (engine::ModelRenderer* r : o.GetComponents<engine::ModelRenderer>())
            if (r->enabled())
                if (const std::optional<Placed> box = ModelBox(*r)) AddObstacle(*box, out);
    for (const auto& child : o.children()) ScanObject(*child, shown, moving, out);
}

// The piles, zones and stash ends below `o`: interactables with a box trigger beside them.
void FindSpots(const engine::GameObject& o, std::vector<Spot>& out) {
    const engine::BoxCollider* trigger = nullptr;
    for (engine::BoxCollider* box : o.GetComponents<engine::BoxCollider>())
        if (box->isTrigger && !trigger) trigger = box;
    if (trigger) {
        for (const auto& c : o.components()) {
            if (!dynamic_cast<const IPlayerInteractable*>(c.get())) continue;
            out.push_back(Spot{&o, engine::ComponentTypeName(*c), Place(o.transform(), trigger->center, trigger->size * 0.5f)});
            break;
        }
    }
    for (const auto& child : o.children()) FindSpots(*child, out);
}

std::string Metres(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
    return text;
}

engine::LoadError Finding(const std::string& label, const engine::GameObject& object, std::string component,
                          std::string message) {
    return engine::LoadError{label, object.Path(), std::move(component), "", std::move(message)};
}

void CheckSurfaces(const Scan& scan, const std::string& label, engine::LoadErrors& errors) {
    std::vector<const Surface*> byHeight;
    for (const Surface& s : scan.surfaces) byHeight.push_back(&s);
    std::stable_sort(byHeight.begin(), byHeight.end(), [](const Surface* a, const Surface* b) { return a->height < b->height; });
    std::vector<std::pair<const Surface*, const Surface*>> pairs;
    for (size_t i = 0; i < byHeight.size(); ++i) {
        for (size_t j = i + 1; j < byHeight.size() && byHeight[j]->height - byHeight[i]->height <= kSameHeight; ++j) {
            const Surface* a = byHeight[i];
            const Surface* b = byHeight[j];
            if (a->object == b->object || !Overlap(a->area, b->area)) continue;
            if (b->order < a->order) std::swap(a, b);
            pairs.emplace_back(a, b);
        }
    }
    std::sort(pairs.begin(), pairs.end(), [](const auto& p, const auto& q) {
        return std::make_pair(p.first->order, p.second->order) < std::make_pair(q.first->order, q.second->order);
    });
    for (const auto& [a, b] : pairs) {
        errors.push_back(Finding(label, *a->object, "MeshRenderer",
                                 "its top at y " + Metres(a->height) + " overlaps the top of " + b->object->Path() +
                                     " at y " + Metres(b->height) +
                                     "; flat surfaces less than 1 cm apart flicker as stripes"));
    }
}

struct RegionInfo {
    const Region* region = nullptr;
    const engine::GameObject* object = nullptr;
    std::vector<Spot> spots;
};

void CheckArenas(const std::vector<RegionInfo>& regions, const std::string& label, engine::LoadErrors& errors) {
    for (const RegionInfo& home : regions) {
        const Brawl::Battlefield* arena = home.region->battlefield.Get();
        const engine::NavMeshSurface* floor = arena ? arena->navmesh.Get() : nullptr;
        if (!floor) continue;
        std::vector<Footprint> floors;
        for (const engine::NavFloorRect& rect : floor->WorldSource().floors) {
            Footprint f;
            f.centre = {rect.centre.x, rect.centre.z};
            f.half = rect.size * 0.5f;
            const float yaw = glm::radians(rect.yawDegrees);
            f.axisX = {std::cos(yaw), -std::sin(yaw)};
            f.axisZ = {std::sin(yaw), std::cos(yaw)};
            floors.push_back(f);
        }
        const auto onFloor = [&](const Footprint& area) {
            return std::any_of(floors.begin(), floors.end(), [&](const Footprint& f) { return Overlap(f, area); });
        };
        const std::string where = "stands on the arena floor of " + home.object->name() + " (" +
                                  floor->gameObject().Path() + "), inside its fences";

        for (const RegionInfo& other : regions) {
            if (&other == &home) continue;
            if (const engine::Transform* start = other.region->startCoords.Get()) {
                Footprint area;
                area.centre = {start->position().x, start->position().z};
                area.half = glm::vec2(kCharacterRadius);
                if (onFloor(area)) errors.push_back(Finding(label, start->gameObject(), "", "the start of " + other.object->name() + " " + where));
            }
            for (const Spot& spot : other.spots)
                if (onFloor(spot.trigger.Area())) errors.push_back(Finding(label, *spot.object, spot.component, where));
            for (Factory::BaseItemsFactory* factory : other.object->GetComponentsInChildren<Factory::BaseItemsFactory>(true)) {
                bool inside = false;
                for (engine::MeshRenderer* r : factory->gameObject().GetComponentsInChildren<engine::MeshRenderer>(true)) {
                    const Placed box = Place(r->transform(), glm::vec3(0), engine::PrimitiveMesh::HalfExtents(r->primitive));
                    inside = inside || onFloor(box.Area());
                }
                for (engine::ModelRenderer* r : factory->gameObject().GetComponentsInChildren<engine::ModelRenderer>(true))
                    if (const std::optional<Placed> box = ModelBox(*r)) inside = inside || onFloor(box->Area());
                if (inside) errors.push_back(Finding(label, factory->gameObject(), engine::ComponentTypeName(*factory), where));
            }
        }
    }
}

void CheckReach(const Scan& scan, const std::vector<RegionInfo>& regions, const std::string& label,
                const engine::GameObject& root, engine::LoadErrors& errors) {
    // Nothing to walk to, nothing to walk on needed (a level made of decor and starts).
    if (std::none_of(regions.begin(), regions.end(),
                     [](const RegionInfo& info) { return info.region->startCoords && !info.spots.empty(); })) {
        return;
    }
    if (scan.walkable.floors.empty()) {
        errors.push_back(Finding(label, root, "", "no flat ground near y 0: the player can walk nowhere"));
        return;
    }
    engine::NavMeshBuildSettings settings;
    settings.agentRadius = kCharacterRadius;
    settings.agentHeight = kCharacterHeight;
    settings.agentMaxClimb = kStepHeight;
    settings.cellSize = kCellSize;
    const engine::NavMeshBuildResult built = engine::BuildNavMesh(scan.walkable, settings);
    if (!built.mesh) {
        errors.push_back(Finding(label, root, "", "cannot tell where the player can walk: " + built.error));
        return;
    }
    for (const RegionInfo& info : regions) {
        const engine::Transform* start = info.region->startCoords.Get();
        if (!start || info.spots.empty()) continue;  // nowhere to start from, or nothing to reach
        std::vector<engine::NavPlace> places;
        for (const Spot& spot : info.spots) {
            const Footprint area = spot.trigger.Area();
            places.push_back(engine::NavPlace{spot.trigger.centre,
                                              glm::vec3(area.half.x, spot.trigger.VerticalReach(), area.half.y),
                                              spot.trigger.upright ? area.YawDegrees() : 0.0f});
        }
        const engine::NavReachResult reach = engine::FindReachable(*built.mesh, start->position(), places);
        if (!reach.startOnMesh) {
            errors.push_back(Finding(label, start->gameObject(), "",
                                     "the start of " + info.object->name() +
                                         " is not on ground the player can walk on: it is off the ground or "
                                         "closed in by what stands there"));
            continue;
        }
        for (size_t i = 0; i < info.spots.size(); ++i) {
            if (reach.reached[i]) continue;
            errors.push_back(Finding(label, *info.spots[i].object, info.spots[i].component,
                                     "the player cannot walk to it from the start of " + info.object->name() + " (" +
                                         start->gameObject().Path() + ")"));
        }
    }
}

}  // namespace

engine::LoadErrors CheckLevelLayout(const engine::GameObject& root, const std::string& label) {
    engine::LoadErrors errors;
    if (!root.GetComponent<Level>()) return errors;

    Scan scan;
    for (Building::BuildingSite* site : root.GetComponentsInChildren<Building::BuildingSite>(true))
        if (const engine::GameObject* building = site->building.Get()) scan.hiddenAtStart.insert(building);
    ScanObject(root, true, false, scan);
    std::vector<RegionInfo> regions;
    for (Region* region : root.GetComponentsInChildren<Region>(true)) {
        RegionInfo info{region, &region->gameObject(), {}};
        FindSpots(region->gameObject(), info.spots);
        regions.push_back(std::move(info));
    }

    CheckSurfaces(scan, label, errors);
    CheckArenas(regions, label, errors);
    CheckReach(scan, regions, label, root, errors);
    return errors;
}

void RegisterLevelLayoutCheck() { engine::RegisterTemplateCheck(engine::TemplateCheck{"level layout", CheckLevelLayout}); }

}  // namespace Core
