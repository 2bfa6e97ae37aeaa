#pragma once
// How an arena's navigation mesh is voxelised and simplified, and how big its crowd is.
// Every default lives here; the builder checks the values and names the bad one.

namespace engine {

struct NavMeshBuildSettings {
    // Voxel grid. Smaller cells follow obstacle outlines more closely and cost memory
    // and build time with the square of the arena's size.
    float cellSize = 0.2f;    // [Limit: > 0] [Units: metres] horizontal (x, z) size of a cell
    float cellHeight = 0.1f;  // [Limit: > 0] [Units: metres] vertical size of a cell

    // The agent the mesh is carved for. Walkable area keeps agentRadius away from every
    // edge and obstacle, so an agent's centre on the mesh never overlaps a wall.
    float agentRadius = 0.5f;     // [Limit: >= 0] [Units: metres]
    float agentHeight = 2.0f;     // [Limit: > 0] [Units: metres] clearance needed under a ceiling
    float agentMaxClimb = 0.4f;   // [Limit: >= 0] [Units: metres] step up or down between floors
    float agentMaxSlope = 45.0f;  // [Limits: 0 <= value < 90] [Units: degrees]

    // Polygon simplification.
    float minRegionArea = 0.3f;    // [Limit: >= 0] [Units: square metres] smaller islands are dropped
    float mergeRegionArea = 8.0f;  // [Limit: >= 0] [Units: square metres] smaller regions merge into neighbours
    float maxEdgeLength = 12.0f;   // [Limit: >= 0, 0 = unlimited] [Units: metres] longest outline edge
    float maxEdgeError = 1.3f;     // [Limit: >= 0] [Units: cells] how far an outline may stray from the voxels
    float detailSampleDistance = 6.0f;  // [Limit: 0 or >= 0.9] [Units: cells] height sampling step
    float detailSampleMaxError = 1.0f;  // [Limit: >= 0] [Units: cells] allowed height error of the detail mesh

    // The arena's crowd. Detour allocates every agent slot up front, so this is the most
    // agents the arena can hold at once; adding one more fails with an error.
    int crowdCapacity = 256;           // [Limit: >= 1] [Units: agents]
    float crowdMaxAgentRadius = 2.0f;  // [Limit: > 0] [Units: metres] sizes the neighbour grid

    // What scene data may set; a template over the visitor so this layer needs no
    // scene-graph header.
    template <class Visitor>
    void Fields(Visitor& v) {
        v("cellSize", cellSize);
        v("cellHeight", cellHeight);
        v("agentRadius", agentRadius);
        v("agentHeight", agentHeight);
        v("agentMaxClimb", agentMaxClimb);
        v("agentMaxSlope", agentMaxSlope);
        v("minRegionArea", minRegionArea);
        v("mergeRegionArea", mergeRegionArea);
        v("maxEdgeLength", maxEdgeLength);
        v("maxEdgeError", maxEdgeError);
        v("detailSampleDistance", detailSampleDistance);
        v("detailSampleMaxError", detailSampleMaxError);
        v("crowdCapacity", crowdCapacity);
        v("crowdMaxAgentRadius", crowdMaxAgentRadius);
    }
};

}  // namespace engine
