#pragma once
// Handles to the navigation system's meshes and agents. A handle carries the generation of
// the slot it was issued for; once the mesh or agent is removed the slot's generation moves
// on, so a stale handle is rejected instead of reaching whatever reuses the slot.
#include <cstdint>

namespace engine {

struct NavMeshHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 is never issued: a default handle is null

    bool IsNull() const { return generation == 0; }
    friend bool operator==(const NavMeshHandle&, const NavMeshHandle&) = default;
};

// An agent belongs to one mesh; removing the mesh invalidates all of its agents.
struct AgentHandle {
    NavMeshHandle mesh;
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 is never issued: a default handle is null

    bool IsNull() const { return generation == 0; }
    friend bool operator==(const AgentHandle&, const AgentHandle&) = default;
};

}  // namespace engine
