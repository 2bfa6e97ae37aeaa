#pragma once
// How one navigation agent moves. Defaults live here; the navigation system checks the
// values when an agent is added or changed and refuses bad ones with an error.
#include <string>

namespace engine {

struct NavAgentParams {
    float radius = 0.5f;        // [Limit: > 0] [Units: metres] other agents keep this far from its centre
    float height = 2.0f;        // [Limit: > 0] [Units: metres]
    float speed = 3.5f;         // [Limit: >= 0] [Units: metres per second] top speed
    float acceleration = 8.0f;  // [Limit: >= 0] [Units: metres per second squared]
    // The agent stops, and counts as arrived, once its remaining path is at most this long.
    float stoppingDistance = 0.0f;  // [Limit: >= 0] [Units: metres]
};

// Names the first value outside its limits ("navigation agent: radius must be above 0
// (got -1)"), or returns an empty string.
std::string CheckNavAgentParams(const NavAgentParams& params);

}  // namespace engine
