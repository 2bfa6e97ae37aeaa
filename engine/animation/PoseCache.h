#pragma once
// PoseCache: what a state's curves and clip tracks give at one clip time. A pose depends on
// the state and the time alone, so the animators of one controller that play a state in
// step (an arena's fighters, all entering Idle at the level's start) sample it once a frame
// between them and only copy it onto their own objects. A few times are kept per state, so
// a crowd in two or three phases still shares.
//
// The values are computed exactly as a lone animator would compute them (the same steps on
// the same inputs), so a pose read here is the same to the bit as one sampled afresh.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

class AnimatorController;

class PoseCache {
public:
    // One curve's or track's value: `vector` for a position or a scale; for a rotation the
    // sample and its normalized form, which is what Transform::SetLocalRotation keeps of it.
    struct Value {
        glm::vec3 vector{0};
        glm::quat rotation{1, 0, 0, 0};
        glm::quat normalized{1, 0, 0, 0};
    };

    // Makes room for the controller's states (At does it too, on first use).
    void Reset(const AnimatorController& controller);
    // The values of state `state` at `time` seconds into its clip: its curves' in order, then
    // its tracks'. Valid until the next call.
    const std::vector<Value>& At(const AnimatorController& controller, int state, float time);

private:
    static constexpr size_t kTimesPerState = 4;
    // A curve's last Euler value and its turns: most keys turn about one axis or hold still,
    // so converting only the axes that changed saves most of the conversion. Keyed on the
    // value's bits, which give the same rotation whatever the order of the times asked.
    struct Conversion {
        bool converted = false;
        glm::vec3 euler{0};
        glm::quat turns[3];
        glm::quat rotation{1, 0, 0, 0};
    };
    struct Entry {
        bool valid = false;
        uint32_t timeBits = 0;
        std::vector<Value> values;
        std::vector<size_t> cursors;           // per value: where its key search starts
        std::vector<Conversion> conversions;   // per curve
    };
    struct StateTimes {
        Entry entries[kTimesPerState];
        size_t next = 0;  // the entry a new time replaces: the oldest
    };
    static const glm::quat& Convert(Conversion& c, const glm::vec3& euler);
    void Fill(const AnimatorController& controller, int state, float time, Entry& entry);

    const AnimatorController* sizedFor_ = nullptr;
    std::vector<StateTimes> states_;
};

}  // namespace engine
