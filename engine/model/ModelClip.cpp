#include "engine/model/ModelClip.h"

#include <algorithm>

namespace engine {

size_t ClipChannel::Locate(float time, float& u) const {
    u = 0;
    if (time <= times.front()) return 0;
    if (time >= times.back()) return times.size() - 1;
    // The first key after `time`; there is one at or before it.
    const size_t next = size_t(std::upper_bound(times.begin(), times.end(), time) - times.begin());
    const size_t at = next - 1;
    if (interpolation == ClipInterpolation::Linear) u = (time - times[at]) / (times[next] - times[at]);
    return at;
}

glm::vec3 ClipChannel::SampleVec3(float time) const {
    float u;
    const size_t at = Locate(time, u);
    if (u <= 0) return glm::vec3(values[at]);
    return glm::mix(glm::vec3(values[at]), glm::vec3(values[at + 1]), u);
}

glm::quat ClipChannel::SampleRotation(float time) const {
    float u;
    const size_t at = Locate(time, u);
    auto quat = [&](size_t i) { return glm::quat(values[i].w, values[i].x, values[i].y, values[i].z); };
    if (u <= 0) return quat(at);
    // glm's slerp takes the shorter arc, as glTF asks.
    return glm::normalize(glm::slerp(quat(at), quat(at + 1), u));
}

}  // namespace engine
