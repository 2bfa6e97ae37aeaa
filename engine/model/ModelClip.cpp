#include "engine/model/ModelClip.h"

#include <algorithm>

#include <glm/gtc/constants.hpp>

namespace engine {
namespace {

glm::quat Key(const std::vector<glm::vec4>& values, size_t i) {
    return glm::quat(values[i].w, values[i].x, values[i].y, values[i].z);
}

}  // namespace

void ClipChannel::Prepare() {
    turns_.clear();
    if (property != ClipProperty::Rotation || interpolation != ClipInterpolation::Linear || times.size() < 2) return;
    turns_.resize(times.size() - 1);
    // glm::slerp's own steps, in its order, for the parts that do not depend on the time:
    // a sample from them is the same value to the bit.
    for (size_t i = 0; i + 1 < times.size(); ++i) {
        Turn& turn = turns_[i];
        const glm::quat x = Key(values, i), y = Key(values, i + 1);
        turn.to = y;
        float cosTheta = glm::dot(x, y);
        if (cosTheta < 0.0f) {
            turn.to = -y;
            cosTheta = -cosTheta;
        }
        turn.linear = cosTheta > 1.0f - glm::epsilon<float>();
        if (!turn.linear) {
            turn.angle = glm::acos(cosTheta);
            turn.sinAngle = glm::sin(turn.angle);
        }
    }
}

size_t ClipChannel::Locate(float time, float& u, size_t& cursor) const {
    u = 0;
    if (time <= times.front()) return 0;
    if (time >= times.back()) return times.size() - 1;
    // The first key after `time`; there is one at or before it. Keys never go back, so when
    // the key before the cursor is not after `time`, the first later one is found walking on.
    size_t next = cursor;
    if (next == 0 || next >= times.size() || times[next - 1] > time)
        next = size_t(std::upper_bound(times.begin(), times.end(), time) - times.begin());
    else
        while (times[next] <= time) ++next;  // stops: the last key is after `time`
    cursor = next;
    const size_t at = next - 1;
    if (interpolation == ClipInterpolation::Linear) u = (time - times[at]) / (times[next] - times[at]);
    return at;
}

glm::quat ClipChannel::Rotation(size_t at, float u) const {
    const glm::quat x = Key(values, at);
    if (u <= 0) return x;
    if (turns_.size() + 1 != times.size())
        return glm::normalize(glm::slerp(x, Key(values, at + 1), u));  // glm's slerp takes the shorter arc, as glTF asks
    const Turn& turn = turns_[at];
    const glm::quat& z = turn.to;
    if (turn.linear)
        return glm::normalize(glm::quat(glm::mix(x.w, z.w, u), glm::mix(x.x, z.x, u), glm::mix(x.y, z.y, u),
                                        glm::mix(x.z, z.z, u)));
    return glm::normalize((glm::sin((1.0f - u) * turn.angle) * x + glm::sin(u * turn.angle) * z) / turn.sinAngle);
}

glm::vec3 ClipChannel::SampleVec3(float time, size_t& cursor) const {
    float u;
    const size_t at = Locate(time, u, cursor);
    if (u <= 0) return glm::vec3(values[at]);
    return glm::mix(glm::vec3(values[at]), glm::vec3(values[at + 1]), u);
}

glm::quat ClipChannel::SampleRotation(float time, size_t& cursor) const {
    float u;
    const size_t at = Locate(time, u, cursor);
    return Rotation(at, u);
}

glm::vec3 ClipChannel::SampleVec3(float time) const {
    size_t cursor = 0;
    return SampleVec3(time, cursor);
}

glm::quat ClipChannel::SampleRotation(float time) const {
    size_t cursor = 0;
    return SampleRotation(time, cursor);
}

}  // namespace engine
