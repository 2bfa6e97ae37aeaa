#include "engine/navigation/NavigationSystem.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/geometric.hpp>
#include <limits>
#include <string>
#include <utility>

#include "engine/log/Log.h"
#include "engine/navigation/NavMeshBake.h"
#include "engine/navigation/NavMeshBuilder.h"

namespace engine {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// The crowd slows agents down near the end of a path, so a stopping distance of 0 would
// never quite be reached; within this fraction of its radius an agent has arrived.
constexpr float kArrivalToleranceOfRadius = 0.1f;
// The crowd's wall avoidance can also hold an agent a few centimetres short of a point in a
// corner of the mesh, jittering there for good. Within its radius of the end, an agent that
// has got no closer by kProgress for kStallTime has arrived as well.
constexpr float kProgress = 0.005f;  // [Units: metres]
constexpr float kStallTime = 0.5f;   // [Units: seconds]
constexpr int kQueryMaxNodes = 2048;
// Longer steps are split: a fast-forwarded frame (time scale 10) would otherwise carry
// agents far past their stopping point and deep into each other in one crowd update.
constexpr float kMaxCrowdStep = 1.0f / 30.0f;  // [Units: seconds]

struct QueryDeleter {
    void operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }
};
struct CrowdDeleter {
    void operator()(dtCrowd* crowd) const { dtFreeCrowd(crowd); }
};

glm::vec3 ToVec(const float* v) { return {v[0], v[1], v[2]}; }

std::uint32_t NextGeneration(std::uint32_t generation) {
    ++generation;
    return generation == 0 ? 1 : generation;  // 0 stays reserved for null handles
}

// `avoiding`: whether the agent steers round others, which only an agent on its way needs.
dtCrowdAgentParams ToDetour(const NavAgentParams& p, bool avoiding) {
    dtCrowdAgentParams d{};
    d.radius = p.radius;
    d.height = p.height;
    d.maxAcceleration = p.acceleration;
    d.maxSpeed = p.speed;
    // Ranges scale with the agent as in Detour's own examples: neighbours within 12 radii
    // steer it, and it looks 30 radii ahead when straightening its path.
    d.collisionQueryRange = p.radius * 12.0f;
    d.pathOptimizationRange = p.radius * 30.0f;
    d.separationWeight = 0.0f;
    d.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    (avoiding ? DT_CROWD_OBSTACLE_AVOIDANCE : 0);
    d.obstacleAvoidanceType = 0;
    d.queryFilterType = 0;
    return d;
}

// Length from the agent along its look-ahead corners, then straight to the path's end when
// the end is further than the corners reach.
float PathLength(const dtCrowdAgent& ag) {
    glm::vec3 previous = ToVec(ag.npos);
    float length = 0.0f;
    for (int i = 0; i < ag.ncorners; ++i) {
        const glm::vec3 corner = ToVec(&ag.cornerVerts[i * 3]);
        length += glm::distance(previous, corner);
        previous = corner;
    }
    const bool reachesEnd = ag.ncorners > 0 && (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
    if (!reachesEnd) length += glm::distance(previous, ToVec(ag.corridor.getTarget()));
    return length;
}

// Kept builds: a level holds two or three arenas and an arena's tile is well under a
// kilobyte, so every level of a game, with room to spare.
constexpr size_t kBuiltMeshesKept = 32;

std::string Hex(uint64_t v) {
    static const char* digits = "0123456789abcdef";
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i, v >>= 4) out[static_cast<size_t>(i)] = digits[v & 15];
    return out;
}

// Tile data whose header is Detour's and whose size is what the header's counts take, so
// Detour reads nothing past its end.
bool TileLooksWhole(const std::vector<unsigned char>& tile) {
    if (tile.size() < sizeof(dtMeshHeader)) return false;
    dtMeshHeader h;
    std::memcpy(&h, tile.data(), sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return false;
    const int counts[] = {h.vertCount, h.polyCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                          h.detailTriCount, h.bvNodeCount, h.offMeshConCount};
    for (int c : counts)
        if (c < 0 || c > (1 << 20)) return false;
    auto align4 = [](size_t n) { return (n + 3) & ~size_t(3); };
    const size_t size = align4(sizeof(dtMeshHeader)) + align4(sizeof(float) * 3 * size_t(h.vertCount)) +
                        align4(sizeof(dtPoly) * size_t(h.polyCount)) + align4(sizeof(dtLink) * size_t(h.maxLinkCount)) +
                        align4(sizeof(dtPolyDetail) * size_t(h.detailMeshCount)) +
                        align4(sizeof(float) * 3 * size_t(h.detailVertCount)) +
                        align4(sizeof(unsigned char) * 4 * size_t(h.detailTriCount)) +
                        align4(sizeof(dtBVNode) * size_t(h.bvNodeCount)) +
                        align4(sizeof(dtOffMeshConnection) * size_t(h.offMeshConCount));
    return size == tile.size();
}

// A mesh of its own over a copy of kept tile data.
DetourNavMeshPtr MeshFromTile(const std::vector<unsigned char>& tile) {
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(tile.size()), DT_ALLOC_PERM));
    if (!data) return nullptr;
    std::memcpy(data, tile.data(), tile.size());
    DetourNavMeshPtr mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(data, static_cast<int>(tile.size()), DT_TILE_FREE_DATA))) {
        dtFree(data);
        return nullptr;
    }
    return mesh;
}

bool IsPlanning(unsigned char targetState) {
    return targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace

struct NavigationSystem::AgentSlot {
    std::uint32_t generation = 1;
    bool alive = false;
    bool enabled = true;
    int crowdIndex = -1;  // -1 while outside the crowd (switched off)
    NavAgentParams params;
    glm::vec3 position{0.0f};  // authoritative only while outside the crowd
    bool hasDestination = false;
    glm::vec3 requested{0.0f};    // the destination as asked for
    glm::vec3 destination{0.0f};  // the nearest point to it the agent can reach
    dtPolyRef destinationRef = 0;
    bool arrived = false;
    bool avoiding = false;  // its crowd agent steers round others (only while it has a move request)
    glm::vec3 pathEnd{0.0f};  // where the path ended when the agent arrived
    float closest = kInfinity;  // shortest remaining distance seen on the way
    float stalledFor = 0.0f;    // [Units: seconds] since it last got closer
};

struct NavigationSystem::Arena {
    // Declared first so it is freed last: the query and the crowd point into it.
    DetourNavMeshPtr mesh;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
    glm::vec3 boundsMin{0.0f};
    glm::vec3 boundsMax{0.0f};
    int crowdCapacity = 0;
    std::vector<AgentSlot> agents;
    std::vector<std::uint32_t> freeAgents;

    // Island (connected part of the mesh) of each polygon of the single tile, by polygon index.
    std::vector<std::uint32_t> islandOfPoly;

    // A crowd update is a function of the agents' state alone. Once updates leave every
    // agent exactly as they found it -- no move request, standing still, same spot and
    // polygon -- every further update would too, so the crowd sleeps until something of
    // ours changes it (an agent added, removed, sent, stopped or given new values).
    //
    // The crowd's path queue is the one state that can still change meanwhile: a request
    // left behind by an agent sent elsewhere before its path came keeps being searched,
    // then lingers a few updates before its slot frees. Those requests are tracked, and the
    // crowd stays awake until they are gone, so waking finds the queue as it would be.
    bool asleep = false;
    int stillFor = 0;  // updates in a row that changed nothing
    struct Resting {
        float npos[3];
        float vel[3];
        dtPolyRef poly;
    };
    std::vector<Resting> before;  // per crowd agent, the state the running update started from
    struct LeftRequest {
        dtPathQueueRef ref;
        int goneFor;  // updates in a row the queue has not known it
    };
    std::vector<LeftRequest> leftRequests;

    void Wake() {
        asleep = false;
        stillFor = 0;
    }

    // Called before a move request of the agent is replaced or dropped.
    void LeaveRequest(int crowdIndex) {
        const dtPathQueueRef ref = crowd->getAgent(crowdIndex)->targetPathqRef;
        if (ref != DT_PATHQ_INVALID) leftRequests.push_back({ref, 0});
        Wake();
    }

    void ForgetFinishedRequests() {
        // A request that failed reads like an unknown one but holds its slot a few updates
        // more; only several updates in a row of not knowing it prove it gone.
        constexpr int kGoneAfter = 4;
        const dtPathQueue& queue = *crowd->getPathQueue();
        for (LeftRequest& left : leftRequests) {
            left.goneFor = queue.getRequestStatus(left.ref) == DT_FAILURE ? left.goneFor + 1 : 0;
        }
        std::erase_if(leftRequests, [](const LeftRequest& left) { return left.goneFor >= kGoneAfter; });
    }

    static bool AtRest(const dtCrowdAgent& ag) {
        return ag.state == DT_CROWDAGENT_STATE_WALKING && ag.targetState == DT_CROWDAGENT_TARGET_NONE &&
               ag.vel[0] == 0.0f && ag.vel[1] == 0.0f && ag.vel[2] == 0.0f;
    }

    // Notes every agent's state before an update; false when some agent is not at rest,
    // so the update cannot be a standstill.
    bool NoteBefore() {
        const int count = crowd->getAgentCount();
        before.resize(static_cast<size_t>(count));
        bool allAtRest = true;
        for (int i = 0; i < count; ++i) {
            const dtCrowdAgent& ag = *crowd->getAgent(i);
            if (!ag.active) continue;
            if (!AtRest(ag)) allAtRest = false;
            Resting& r = before[static_cast<size_t>(i)];
            std::copy(ag.npos, ag.npos + 3, r.npos);
            std::copy(ag.vel, ag.vel + 3, r.vel);
            r.poly = ag.corridor.getFirstPoly();
        }
        return allAtRest;
    }

    // Whether the update just made left every agent bit for bit where NoteBefore saw it.
    bool StoodStill() const {
        const int count = crowd->getAgentCount();
        for (int i = 0; i < count; ++i) {
            const dtCrowdAgent& ag = *crowd->getAgent(i);
            if (!ag.active) continue;
            const Resting& r = before[static_cast<size_t>(i)];
            if (!AtRest(ag) || !std::equal(ag.npos, ag.npos + 3, r.npos) || !std::equal(ag.vel, ag.vel + 3, r.vel) ||
                ag.corridor.getFirstPoly() != r.poly) {
                return false;
            }
        }
        return true;
    }

    // One crowd update, then whether the crowd may sleep.
    void Update(float dt) {
        // A request that failed in the queue is retried by the crowd on its own, leaving its
        // slot to linger unseen; a few still updates in a row outlast it.
        constexpr int kStillUpdatesToSleep = 4;
        const bool mayRest = NoteBefore();
        crowd->update(dt, nullptr);
        for (AgentSlot& slot : agents) {
            if (slot.alive) StopIfArrived(slot, dt);
        }
        ForgetFinishedRequests();
        stillFor = mayRest && StoodStill() ? stillFor + 1 : 0;
        asleep = stillFor >= kStillUpdatesToSleep && leftRequests.empty();
    }

    void FindIslands() {
        const dtNavMesh& nav = *mesh;
        const dtMeshTile* tile = nav.getTile(0);
        const int count = tile->header->polyCount;
        constexpr std::uint32_t kUnset = std::numeric_limits<std::uint32_t>::max();
        islandOfPoly.assign(static_cast<size_t>(count), kUnset);
        std::vector<int> open;
        std::uint32_t island = 0;
        for (int seed = 0; seed < count; ++seed) {
            if (islandOfPoly[seed] != kUnset) continue;
            islandOfPoly[seed] = island;
            open.assign(1, seed);
            while (!open.empty()) {
                const dtPoly& poly = tile->polys[open.back()];
                open.pop_back();
                for (unsigned int k = poly.firstLink; k != DT_NULL_LINK; k = tile->links[k].next) {
                    const auto next = static_cast<int>(nav.decodePolyIdPoly(tile->links[k].ref));
                    if (islandOfPoly[next] != kUnset) continue;
                    islandOfPoly[next] = island;
                    open.push_back(next);
                }
            }
            ++island;
        }
    }

    std::uint32_t IslandOf(dtPolyRef ref) const { return islandOfPoly[mesh->decodePolyIdPoly(ref)]; }

    // The nearest mesh point to `point`. Detour's tree answers quickly for points near the
    // mesh; from further away the box grows to hold the whole mesh, so nothing is "too far".
    bool Snap(glm::vec3 point, dtPolyRef& ref, glm::vec3& snapped) const {
        constexpr float kNear = 2.0f;  // [Units: metres]
        const float at[3] = {point.x, point.y, point.z};
        const float nearExtents[3] = {kNear, kNear, kNear};
        float nearest[3];
        ref = 0;
        if (dtStatusSucceed(query->findNearestPoly(at, nearExtents, crowd->getFilter(0), &ref, nearest)) && ref != 0 &&
            glm::distance(point, ToVec(nearest)) <= kNear) {
            snapped = ToVec(nearest);
            return true;
        }
        const glm::vec3 centre = (boundsMin + boundsMax) * 0.5f;
        const glm::vec3 half = glm::abs(point - centre) + (boundsMax - boundsMin) * 0.5f + glm::vec3(1.0f);
        const float extents[3] = {half.x, half.y, half.z};
        ref = 0;
        if (dtStatusFailed(query->findNearestPoly(at, extents, crowd->getFilter(0), &ref, nearest)) || ref == 0) {
            return false;
        }
        snapped = ToVec(nearest);
        return true;
    }

    // The nearest point to `point` that an agent standing on `from` can walk to. Usually
    // that is simply the nearest mesh point; when that lies on another island, every
    // polygon of the agent's island is tried, which is slow but rare.
    bool SnapReachable(glm::vec3 point, dtPolyRef from, dtPolyRef& ref, glm::vec3& snapped) const {
        if (!Snap(point, ref, snapped)) return false;
        if (from == 0 || IslandOf(ref) == IslandOf(from)) return true;
        const std::uint32_t island = IslandOf(from);
        const dtMeshTile* tile = std::as_const(*mesh).getTile(0);
        const dtPolyRef base = mesh->getPolyRefBase(tile);
        const float at[3] = {point.x, point.y, point.z};
        float best = kInfinity;
        for (int i = 0; i < tile->header->polyCount; ++i) {
            if (islandOfPoly[i] != island) continue;
            float closest[3];
            if (dtStatusFailed(query->closestPointOnPoly(base | static_cast<dtPolyRef>(i), at, closest, nullptr))) continue;
            const glm::vec3 candidate = ToVec(closest);
            const float distance = glm::distance(candidate, point);
            if (distance < best) {
                best = distance;
                ref = base | static_cast<dtPolyRef>(i);
                snapped = candidate;
            }
        }
        return true;
    }

    // The polygon the agent stands on, 0 if it is off the mesh.
    dtPolyRef StandingOn(const AgentSlot& slot) const {
        if (slot.crowdIndex >= 0) return crowd->getAgent(slot.crowdIndex)->corridor.getFirstPoly();
        dtPolyRef ref = 0;
        glm::vec3 unused;
        Snap(slot.position, ref, unused);
        return ref;
    }

    // Resolves the requested destination to the nearest point the agent can reach from
    // where it stands now, and sends it there if it is in the crowd.
    bool PlanDestination(AgentSlot& slot) {
        dtPolyRef ref = 0;
        glm::vec3 snapped;
        if (!SnapReachable(slot.requested, StandingOn(slot), ref, snapped)) return false;
        slot.destination = snapped;
        slot.destinationRef = ref;
        slot.arrived = false;
        slot.closest = kInfinity;
        slot.stalledFor = 0.0f;
        if (slot.crowdIndex >= 0) RequestMove(slot);
        return true;
    }

    glm::vec3 PositionOf(const AgentSlot& slot) const {
        return slot.crowdIndex >= 0 ? ToVec(crowd->getAgent(slot.crowdIndex)->npos) : slot.position;
    }

    void SetAvoiding(AgentSlot& slot, bool avoiding) {
        if (slot.avoiding == avoiding) return;
        slot.avoiding = avoiding;
        const dtCrowdAgentParams detour = ToDetour(slot.params, avoiding);
        crowd->updateAgentParameters(slot.crowdIndex, &detour);
    }

    void RequestMove(AgentSlot& slot) {
        const float target[3] = {slot.destination.x, slot.destination.y, slot.destination.z};
        LeaveRequest(slot.crowdIndex);
        crowd->requestMoveTarget(slot.crowdIndex, slot.destinationRef, target);
        SetAvoiding(slot, true);
    }

    bool EnterCrowd(AgentSlot& slot) {
        dtPolyRef ref = 0;
        glm::vec3 start;
        if (!Snap(slot.position, ref, start)) return false;
        const float at[3] = {start.x, start.y, start.z};
        slot.avoiding = false;
        const dtCrowdAgentParams params = ToDetour(slot.params, slot.avoiding);
        const int index = crowd->addAgent(at, &params);
        if (index < 0) return false;
        Wake();
        slot.position = start;
        slot.crowdIndex = index;
        if (slot.hasDestination && !slot.arrived) PlanDestination(slot);
        return true;
    }

    void LeaveCrowd(AgentSlot& slot) {
        if (slot.crowdIndex < 0) return;
        slot.position = PositionOf(slot);
        LeaveRequest(slot.crowdIndex);
        crowd->removeAgent(slot.crowdIndex);
        slot.crowdIndex = -1;
    }

    float RemainingDistance(const AgentSlot& slot) const {
        if (!slot.hasDestination) return kInfinity;
        if (slot.arrived) return glm::distance(PositionOf(slot), slot.pathEnd);
        if (slot.crowdIndex < 0) return kInfinity;
        const dtCrowdAgent& ag = *crowd->getAgent(slot.crowdIndex);
        if (ag.state != DT_CROWDAGENT_STATE_WALKING) return kInfinity;
        // A fresh request has no path yet; its old corners lead to the old destination. A
        // replan (targetReplan) keeps walking a corridor that still ends at this destination.
        const bool known = ag.targetState == DT_CROWDAGENT_TARGET_VALID || (ag.targetReplan && IsPlanning(ag.targetState));
        return known ? PathLength(ag) : kInfinity;
    }

    // Our arrived state: drop the move request and stand still at once.
    void StopIfArrived(AgentSlot& slot, float dt) {
        if (slot.crowdIndex < 0 || !slot.hasDestination || slot.arrived) return;
        const dtCrowdAgent& ag = *crowd->getAgent(slot.crowdIndex);
        if (ag.targetState != DT_CROWDAGENT_TARGET_VALID) return;
        const float remaining = PathLength(ag);
        if (remaining < slot.closest - kProgress) {
            slot.closest = remaining;
            slot.stalledFor = 0.0f;
        } else {
            slot.stalledFor += dt;
        }
        const bool within = remaining <= std::max(slot.params.stoppingDistance, kArrivalToleranceOfRadius * slot.params.radius);
        const bool stuck = remaining <= slot.params.radius && slot.stalledFor >= kStallTime;
        if (!within && !stuck) return;
        slot.pathEnd = ToVec(ag.corridor.getTarget());
        LeaveRequest(slot.crowdIndex);
        crowd->resetMoveTarget(slot.crowdIndex);
        dtCrowdAgent& editable = *crowd->getEditableAgent(slot.crowdIndex);
        for (int axis = 0; axis < 3; ++axis) {
            editable.vel[axis] = 0.0f;
            editable.nvel[axis] = 0.0f;
            editable.dvel[axis] = 0.0f;
        }
        slot.arrived = true;
        // Standing, it steers round nobody: others still avoid it and push it aside.
        SetAvoiding(slot, false);
    }
};

NavigationSystem::NavigationSystem() = default;
NavigationSystem::~NavigationSystem() = default;

bool NavigationSystem::HasBaked(const std::string& file) const {
    return std::find(bakedFiles_.begin(), bakedFiles_.end(), file) != bakedFiles_.end();
}

void NavigationSystem::AddBaked(const std::string& file, std::vector<BakedNavMesh> meshes) {
    if (!HasBaked(file)) bakedFiles_.push_back(file);
    std::erase_if(baked_, [&](const Baked& b) { return b.file == file; });
    for (BakedNavMesh& m : meshes) {
        if (!TileLooksWhole(m.tile)) {
            Log::Warning(file + ": the baked navigation mesh of '" + m.surface + "' is damaged: it is built afresh");
            continue;
        }
        baked_.push_back({file, std::move(m)});
    }
}

NavMeshHandle NavigationSystem::AddMesh(const NavMeshSource& source, const NavMeshBuildSettings& settings,
                                        std::string_view owner, std::string_view surface) {
    const std::string prefix = owner.empty() ? std::string() : std::string(owner) + ": ";
    std::vector<unsigned char> key = NavMeshKey(source, settings);
    NavMeshBuildResult built;
    const auto kept = std::find_if(built_.begin(), built_.end(), [&](const BuiltMesh& b) { return b.key == key; });
    if (kept != built_.end()) {
        built.mesh = MeshFromTile(kept->tile);
        built.boundsMin = kept->boundsMin;
        built.boundsMax = kept->boundsMax;
        std::rotate(kept, kept + 1, built_.end());
    }
    if (!built.mesh) {
        // Baked from the very bytes this build would read: the same mesh, without the build.
        const auto baked = std::find_if(baked_.begin(), baked_.end(), [&](const Baked& b) { return b.mesh.key == key; });
        if (baked != baked_.end()) {
            built.mesh = MeshFromTile(baked->mesh.tile);
            built.boundsMin = baked->mesh.boundsMin;
            built.boundsMax = baked->mesh.boundsMax;
        } else if (!surface.empty()) {
            const auto stale =
                std::find_if(baked_.begin(), baked_.end(), [&](const Baked& b) { return b.mesh.surface == surface; });
            if (stale != baked_.end())
                Log::Warning(prefix + "the navigation mesh baked for it in " + stale->file +
                             " was made from other geometry (hash " + Hex(NavMeshKeyHash(stale->mesh.key)) +
                             ", now " + Hex(NavMeshKeyHash(key)) + "): it is built afresh; bake the meshes again "
                             "(the bake_navmeshes tool)");
        }
    }
    if (!built.mesh) {
        built = BuildNavMesh(source, settings);
        if (!built.mesh) {
            Log::Error(prefix + built.error);
            return {};
        }
        const dtMeshTile* tile = std::as_const(*built.mesh).getTile(0);
        if (built_.size() == kBuiltMeshesKept) built_.erase(built_.begin());
        built_.push_back({std::move(key), std::vector<unsigned char>(tile->data, tile->data + tile->dataSize),
                          built.boundsMin, built.boundsMax});
    }
    auto arena = std::make_unique<Arena>();
    arena->mesh = std::move(built.mesh);
    arena->boundsMin = built.boundsMin;
    arena->boundsMax = built.boundsMax;
    arena->crowdCapacity = settings.crowdCapacity;
    arena->query.reset(dtAllocNavMeshQuery());
    arena->crowd.reset(dtAllocCrowd());
    if (!arena->query || dtStatusFailed(arena->query->init(arena->mesh.get(), kQueryMaxNodes)) || !arena->crowd ||
        !arena->crowd->init(settings.crowdCapacity, settings.crowdMaxAgentRadius, arena->mesh.get())) {
        Log::Error(prefix + "navigation mesh: could not set up the query and crowd for " +
                   std::to_string(settings.crowdCapacity) + " agents");
        return {};
    }
    arena->FindIslands();

    std::uint32_t index;
    if (!freeMeshes_.empty()) {
        index = freeMeshes_.back();
        freeMeshes_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(meshes_.size());
        meshes_.emplace_back();
    }
    meshes_[index].arena = std::move(arena);
    return {index, meshes_[index].generation};
}

bool NavigationSystem::RemoveMesh(NavMeshHandle mesh) {
    if (!Find(mesh)) return false;
    MeshSlot& slot = meshes_[mesh.index];
    slot.arena.reset();
    slot.generation = NextGeneration(slot.generation);
    freeMeshes_.push_back(mesh.index);
    return true;
}

bool NavigationSystem::IsValid(NavMeshHandle mesh) const { return Find(mesh) != nullptr; }

bool NavigationSystem::IsResting(NavMeshHandle mesh) const {
    const Arena* arena = Find(mesh);
    return arena && arena->asleep;
}

int NavigationSystem::MeshCount() const {
    return static_cast<int>(meshes_.size() - freeMeshes_.size());
}

std::optional<glm::vec3> NavigationSystem::NearestPoint(NavMeshHandle mesh, glm::vec3 point) const {
    const Arena* arena = Find(mesh);
    dtPolyRef ref = 0;
    glm::vec3 snapped;
    if (!arena || !arena->Snap(point, ref, snapped)) return std::nullopt;
    return snapped;
}

AgentHandle NavigationSystem::AddAgent(NavMeshHandle mesh, glm::vec3 position, const NavAgentParams& params,
                                       std::string_view owner) {
    const std::string prefix = owner.empty() ? std::string() : std::string(owner) + ": ";
    Arena* arena = Find(mesh);
    if (!arena) {
        Log::Error(prefix + "navigation agent: its mesh has been removed or was never added");
        return {};
    }
    if (std::string error = CheckNavAgentParams(params); !error.empty()) {
        Log::Error(prefix + error);
        return {};
    }
    std::uint32_t index;
    if (!arena->freeAgents.empty()) {
        index = arena->freeAgents.back();
        arena->freeAgents.pop_back();
    } else {
        index = static_cast<std::uint32_t>(arena->agents.size());
        arena->agents.emplace_back();
    }
    AgentSlot& slot = arena->agents[index];
    const std::uint32_t generation = slot.generation;
    slot = AgentSlot{};
    slot.generation = generation;
    slot.params = params;
    slot.position = position;
    if (!arena->EnterCrowd(slot)) {
        Log::Error(prefix + "navigation agent: the arena's crowd is full (" + std::to_string(arena->crowdCapacity) +
                   " agents); raise crowdCapacity in its build settings");
        arena->freeAgents.push_back(index);
        return {};
    }
    slot.alive = true;
    return {mesh, index, generation};
}

bool NavigationSystem::RemoveAgent(AgentHandle agent) {
    auto [arena, slot] = Find(agent);
    if (!slot) return false;
    arena->LeaveCrowd(*slot);
    slot->alive = false;
    slot->generation = NextGeneration(slot->generation);
    arena->freeAgents.push_back(agent.index);
    return true;
}

bool NavigationSystem::IsValid(AgentHandle agent) const { return Find(agent).second != nullptr; }

bool NavigationSystem::SetDestination(AgentHandle agent, glm::vec3 point) {
    auto [arena, slot] = Find(agent);
    if (!slot) return false;
    slot->requested = point;
    if (!arena->PlanDestination(*slot)) return false;
    slot->hasDestination = true;
    return true;
}

bool NavigationSystem::Warp(AgentHandle agent, glm::vec3 position) {
    auto [arena, slot] = Find(agent);
    if (!slot) return false;
    dtPolyRef ref = 0;
    glm::vec3 snapped;
    if (!arena->Snap(position, ref, snapped)) return false;
    const bool inCrowd = slot->crowdIndex >= 0;
    arena->LeaveCrowd(*slot);
    slot->position = snapped;
    slot->arrived = false;
    if (!inCrowd) return true;
    // Leaving freed a crowd slot, so entering again cannot find the crowd full.
    return arena->EnterCrowd(*slot);
}

bool NavigationSystem::SetEnabled(AgentHandle agent, bool enabled) {
    auto [arena, slot] = Find(agent);
    if (!slot) return false;
    if (slot->enabled == enabled) return true;
    if (!enabled) {
        arena->LeaveCrowd(*slot);
    } else if (!arena->EnterCrowd(*slot)) {
        Log::Error("navigation agent: cannot switch on, the arena's crowd is full (" +
                   std::to_string(arena->crowdCapacity) + " agents); raise crowdCapacity in its build settings");
        return false;
    }
    slot->enabled = enabled;
    return true;
}

bool NavigationSystem::SetParams(AgentHandle agent, const NavAgentParams& params) {
    auto [arena, slot] = Find(agent);
    if (!slot) return false;
    if (std::string error = CheckNavAgentParams(params); !error.empty()) {
        Log::Error(error);
        return false;
    }
    slot->params = params;
    if (slot->crowdIndex >= 0) {
        const dtCrowdAgentParams detour = ToDetour(params, slot->avoiding);
        arena->crowd->updateAgentParameters(slot->crowdIndex, &detour);
        arena->Wake();
    }
    return true;
}

bool NavigationSystem::SetSpeed(AgentHandle agent, float speed) {
    auto params = Params(agent);
    if (!params) return false;
    params->speed = speed;
    return SetParams(agent, *params);
}

bool NavigationSystem::SetRadius(AgentHandle agent, float radius) {
    auto params = Params(agent);
    if (!params) return false;
    params->radius = radius;
    return SetParams(agent, *params);
}

bool NavigationSystem::SetStoppingDistance(AgentHandle agent, float stoppingDistance) {
    auto params = Params(agent);
    if (!params) return false;
    params->stoppingDistance = stoppingDistance;
    return SetParams(agent, *params);
}

std::optional<glm::vec3> NavigationSystem::Position(AgentHandle agent) const {
    auto [arena, slot] = Find(agent);
    if (!slot) return std::nullopt;
    return arena->PositionOf(*slot);
}

glm::vec3 NavigationSystem::Velocity(AgentHandle agent) const {
    auto [arena, slot] = Find(agent);
    if (!slot || slot->crowdIndex < 0) return glm::vec3(0.0f);
    return ToVec(arena->crowd->getAgent(slot->crowdIndex)->vel);
}

std::optional<glm::vec3> NavigationSystem::Destination(AgentHandle agent) const {
    auto [arena, slot] = Find(agent);
    if (!slot || !slot->hasDestination) return std::nullopt;
    return slot->destination;
}

float NavigationSystem::RemainingDistance(AgentHandle agent) const {
    auto [arena, slot] = Find(agent);
    return slot ? arena->RemainingDistance(*slot) : kInfinity;
}

bool NavigationSystem::HasArrived(AgentHandle agent) const {
    auto [arena, slot] = Find(agent);
    return slot && slot->arrived;
}

bool NavigationSystem::PathPending(AgentHandle agent) const {
    auto [arena, slot] = Find(agent);
    if (!slot || !slot->hasDestination || slot->arrived) return false;
    if (slot->crowdIndex < 0) return true;  // planned once switched on
    return IsPlanning(arena->crowd->getAgent(slot->crowdIndex)->targetState);
}

bool NavigationSystem::IsEnabled(AgentHandle agent) const {
    auto [arena, slot] = Find(agent);
    return slot && slot->enabled;
}

std::optional<NavAgentParams> NavigationSystem::Params(AgentHandle agent) const {
    auto [arena, slot] = Find(agent);
    if (!slot) return std::nullopt;
    return slot->params;
}

void NavigationSystem::Step(float dt) {
    if (!(dt > 0.0f)) return;  // Detour's crowd requires a positive step
    const int substeps = static_cast<int>(std::ceil(dt / kMaxCrowdStep));
    const float substep = dt / static_cast<float>(substeps);
    for (MeshSlot& mesh : meshes_) {
        if (!mesh.arena) continue;
        Arena& arena = *mesh.arena;
        for (int i = 0; i < substeps && !arena.asleep; ++i) arena.Update(substep);
    }
}

NavigationSystem::Arena* NavigationSystem::Find(NavMeshHandle mesh) const {
    if (mesh.IsNull() || mesh.index >= meshes_.size()) return nullptr;
    const MeshSlot& slot = meshes_[mesh.index];
    return slot.generation == mesh.generation ? slot.arena.get() : nullptr;
}

std::pair<NavigationSystem::Arena*, NavigationSystem::AgentSlot*> NavigationSystem::Find(AgentHandle agent) const {
    Arena* arena = Find(agent.mesh);
    if (!arena || agent.IsNull() || agent.index >= arena->agents.size()) return {nullptr, nullptr};
    AgentSlot& slot = arena->agents[agent.index];
    if (!slot.alive || slot.generation != agent.generation) return {nullptr, nullptr};
    return {arena, &slot};
}

}  // namespace engine
