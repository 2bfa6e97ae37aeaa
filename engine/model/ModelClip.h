#pragma once
// ModelClip: one animation of a model: channels that each move one node's translation,
// rotation or scale through keys, linearly (rotations along the shorter arc) or in steps.
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

enum class ClipProperty { Translation, Rotation, Scale };
enum class ClipInterpolation { Linear, Step };

struct ClipChannel {
    int node = 0;  // into Model::nodes()
    ClipProperty property = ClipProperty::Translation;
    ClipInterpolation interpolation = ClipInterpolation::Linear;
    std::vector<float> times;    // [Units: seconds] never empty, never decreasing
    std::vector<glm::vec4> values;  // one per time: xyz, or a unit quaternion as xyzw

    // The value at `time` seconds into the clip; the first and last keys hold outside them.
    glm::vec3 SampleVec3(float time) const;
    glm::quat SampleRotation(float time) const;

private:
    // The key at or before `time` and how far towards the next one (0 <= u < 1).
    size_t Locate(float time, float& u) const;
};

struct ModelClip {
    std::string name;
    float length = 0;  // [Units: seconds] the last key's time over all channels
    std::vector<ClipChannel> channels;  // at most one per node and property
};

}  // namespace engine
