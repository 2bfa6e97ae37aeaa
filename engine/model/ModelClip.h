#pragma once
// ModelClip: one animation of a model: channels that each move one node's translation,
// rotation or scale through keys, linearly (rotations along the shorter arc) or in steps.
#include <cstddef>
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

    // Works out once what a rotation's turn between two keys needs that depends on the keys
    // alone (the arc, its sine, the nearer sign of the second key), so a sample does only
    // what depends on the time. The model's reader calls it; a channel built by hand samples
    // the same values without it, only slower. Call again after changing the keys.
    void Prepare();

    // The value at `time` seconds into the clip; the first and last keys hold outside them.
    glm::vec3 SampleVec3(float time) const;
    glm::quat SampleRotation(float time) const;
    // The same, bit for bit, starting the key search at `cursor` (any value; it is left at
    // the key found): a clip played forward finds its key there or a step further.
    glm::vec3 SampleVec3(float time, size_t& cursor) const;
    glm::quat SampleRotation(float time, size_t& cursor) const;

private:
    // The rotation from one key to the next, as glm::slerp takes it apart.
    struct Turn {
        glm::quat to{1, 0, 0, 0};  // the next key, negated when that is the shorter way
        bool linear = false;       // the keys so close that slerp blends them linearly
        float angle = 0;
        float sinAngle = 0;
    };
    // The key at or before `time` and how far towards the next one (0 <= u < 1); `cursor`
    // holds the key after it.
    size_t Locate(float time, float& u, size_t& cursor) const;
    glm::quat Rotation(size_t at, float u) const;
    std::vector<Turn> turns_;  // one per pair of keys once prepared, else empty
};

struct ModelClip {
    std::string name;
    float length = 0;  // [Units: seconds] the last key's time over all channels
    std::vector<ClipChannel> channels;  // at most one per node and property
};

}  // namespace engine
