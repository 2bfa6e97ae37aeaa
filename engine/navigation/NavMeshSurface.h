#pragma once
// NavMeshSurface: an arena's walkable floor and its obstacles, as scene data. At creation
// (Awake) it builds its mesh into the engine's navigation and registers it, so agents near
// it can find it; when destroyed it removes the mesh, and agents on it leave it.
//
// Floors and obstacles are given in this object's space and placed in the world once, at
// creation: position, heading (yaw) and scale count, pitch and roll are ignored, and moving
// the object later does not move the mesh.
#include "engine/core/Behaviour.h"
#include "engine/navigation/NavMeshBuildSettings.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavigationHandles.h"

namespace engine {

class NavigationService;

class NavMeshSurface : public Behaviour {
public:
    // Editor-set; read once, at creation.
    NavMeshSource source;
    NavMeshBuildSettings settings;

    void Fields(FieldVisitor& v) override {
        v("floors", source.floors);
        v("obstacles", source.obstacles);
        v("settings", settings);
    }

    // Null before creation, after destruction and when the build failed (that is logged
    // with this object's path).
    NavMeshHandle handle() const { return handle_; }
    // `source` placed in the world by this object's transform.
    NavMeshSource WorldSource() const;

    void Awake() override;
    void OnDestroy() override;

private:
    NavigationService* service_ = nullptr;
    NavMeshHandle handle_;
};

}  // namespace engine
