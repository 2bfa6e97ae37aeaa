#pragma once
// Navigation meshes and the agents that walk them. Each mesh (one per arena) has its own
// Detour query and crowd, is added and removed at run time, and is reached through a
// generation-checked handle. Agents move only in Step, once per frame, and every
// destination becomes the nearest point the agent can actually walk to.
//
// Remaining distance, which callers compare with the stopping distance to tell that an
// agent has reached its target, reads:
//   - +infinity while nothing is known: no destination, the path still being planned, no
//     path found, or the agent switched off before arriving. It never reads 0 by default.
//   - the length along the agent's path while it walks: its position, then the crowd's
//     look-ahead corners (up to three), then straight on to the path's end if the end lies
//     beyond them (so a long winding path reads a little short until it straightens out);
//   - once arrived, the straight-line distance to where the path ended.
// Stopping is ours, since Detour's crowd has no arrived state: when the remaining distance
// is at most the stopping distance (or a tenth of the agent's radius, if that is more) the
// agent's move request is dropped, its velocity zeroed, and it counts as arrived until its
// next destination. An agent held by wall avoidance just short of a point in a corner, within
// its radius of it and getting no closer for half a second, arrives there too.
#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/navigation/NavAgentParams.h"
#include "engine/navigation/NavMeshBake.h"
#include "engine/navigation/NavMeshBuildSettings.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavigationHandles.h"

namespace engine {

class NavigationSystem {
public:
    NavigationSystem();
    ~NavigationSystem();
    NavigationSystem(const NavigationSystem&) = delete;
    NavigationSystem& operator=(const NavigationSystem&) = delete;

    // Builds the mesh, its query and its crowd. A failed build logs the reason as an error,
    // prefixed with `owner` when given ("NavMeshSurface on 'Arena': ..."), and returns a
    // null handle; meshes already added are untouched. The last few built meshes are kept
    // by their source and settings: the same arena in the same place again (a level played
    // again) is a copy, not another build.
    // A mesh baked from the same source and settings (AddBaked) is taken as it is. When
    // `surface` names the surface asking, and a bake holds a mesh for that surface made
    // from other geometry, a warning says the bake is stale.
    NavMeshHandle AddMesh(const NavMeshSource& source, const NavMeshBuildSettings& settings = {},
                          std::string_view owner = {}, std::string_view surface = {});
    // Meshes baked ahead (NavMeshBake.h), from `file`, which replace any added before from
    // the same file. A damaged one is left out with a warning.
    void AddBaked(const std::string& file, std::vector<BakedNavMesh> meshes);
    // Whether AddBaked was given `file` (even with nothing in it).
    bool HasBaked(const std::string& file) const;
    // Frees the mesh and every agent on it; their handles are rejected from now on.
    // Returns false for a stale or null handle.
    bool RemoveMesh(NavMeshHandle mesh);
    bool IsValid(NavMeshHandle mesh) const;
    int MeshCount() const;
    // True while the mesh's crowd has nothing to do: its last updates left every agent on it
    // exactly where it was, standing still with no destination left to walk to. Step skips
    // such a crowd (it would change nothing) until one of its agents is added, removed,
    // sent, warped, switched or given new values.
    bool IsResting(NavMeshHandle mesh) const;
    // The point of the mesh nearest to `point`, however far away it is.
    std::optional<glm::vec3> NearestPoint(NavMeshHandle mesh, glm::vec3 point) const;

    // Places a new, enabled agent at the mesh point nearest to `position`. Logs an error
    // (prefixed with `owner` when given) and returns a null handle for a stale mesh, bad
    // parameters or a full crowd.
    AgentHandle AddAgent(NavMeshHandle mesh, glm::vec3 position, const NavAgentParams& params = {},
                         std::string_view owner = {});
    bool RemoveAgent(AgentHandle agent);
    bool IsValid(AgentHandle agent) const;

    // Sends the agent to the mesh point nearest to `point`; if that point cannot be reached
    // the agent walks as close as the mesh allows. Works while switched off: the agent sets
    // off when switched on. Returns false for a stale handle.
    bool SetDestination(AgentHandle agent, glm::vec3 point);
    // Moves the agent at once to the mesh point nearest to `position`; a destination it has
    // is planned again from there.
    bool Warp(AgentHandle agent, glm::vec3 position);
    // A switched-off agent leaves the crowd: it neither moves nor blocks others, and keeps
    // its position, parameters and destination for when it is switched on again.
    bool SetEnabled(AgentHandle agent, bool enabled);
    // Parameter setters log an error and keep the old values when a new one is out of
    // limits. A new stopping distance counts from the next Step; an agent that has already
    // arrived stays put.
    bool SetParams(AgentHandle agent, const NavAgentParams& params);
    bool SetSpeed(AgentHandle agent, float speed);
    bool SetRadius(AgentHandle agent, float radius);
    bool SetStoppingDistance(AgentHandle agent, float stoppingDistance);

    // Getters on a stale handle read as an absent agent: no position, zero velocity,
    // infinite remaining distance, not arrived.
    std::optional<glm::vec3> Position(AgentHandle agent) const;
    glm::vec3 Velocity(AgentHandle agent) const;
    std::optional<glm::vec3> Destination(AgentHandle agent) const;  // the snapped point, if any
    float RemainingDistance(AgentHandle agent) const;
    bool HasArrived(AgentHandle agent) const;
    bool PathPending(AgentHandle agent) const;
    bool IsEnabled(AgentHandle agent) const;
    std::optional<NavAgentParams> Params(AgentHandle agent) const;

    // Advances every mesh's crowd by dt seconds (in steps of at most 1/30 s) and stops the
    // agents that have arrived. A dt of 0 or less does nothing.
    void Step(float dt);

private:
    struct Arena;
    struct AgentSlot;
    struct MeshSlot {
        std::uint32_t generation = 1;
        std::unique_ptr<Arena> arena;  // null while the slot is free
    };

    Arena* Find(NavMeshHandle mesh) const;
    // Both null for a stale or null handle.
    std::pair<Arena*, AgentSlot*> Find(AgentHandle agent) const;

    std::vector<MeshSlot> meshes_;
    std::vector<std::uint32_t> freeMeshes_;

    struct BuiltMesh {
        std::vector<unsigned char> key;   // source and settings, as bytes
        std::vector<unsigned char> tile;  // Detour's tile data
        glm::vec3 boundsMin{0.0f};
        glm::vec3 boundsMax{0.0f};
    };
    std::vector<BuiltMesh> built_;  // most recently used last
    struct Baked {
        std::string file;
        BakedNavMesh mesh;
    };
    std::vector<Baked> baked_;
    std::vector<std::string> bakedFiles_;
};

}  // namespace engine
