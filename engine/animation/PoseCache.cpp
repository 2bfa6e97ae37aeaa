/*
 * Serves a state's values for a clip time from a small ring of entries per state, sampling only
 * when no entry holds that time. At sizes the store when it meets a different controller, searches
 * the state's entries, and on a miss has Fill overwrite the entry that `next` points to. Fill
 * samples the curves and then the tracks into one flat array, passing Euler rotations through
 * Convert. An entry's cursors and conversions outlive the time they were made for, so the next
 * fill starts from them.
 */
#include "engine/animation/PoseCache.h"

#include "engine/animation/AnimatorController.h"
#include "engine/compat/BitCast.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

bool SameBits(float a, float b) { return compat::bit_cast<uint32_t>(a) == compat::bit_cast<uint32_t>(b); }

}  // namespace

void PoseCache::Reset(const AnimatorController& controller) {
    sizedFor_ = &controller;
    states_.assign(controller.states().size(), StateTimes{});
    for (size_t s = 0; s < states_.size(); ++s) {
        const AnimatorState& state = controller.states()[s];
        // Values and cursors cover curves and tracks alike, but conversions cover curves only,
        // since tracks deliver quaternions already.
        const size_t count = state.curves.size() + state.tracks.size();
        for (Entry& entry : states_[s].entries) {
            entry.values.assign(count, Value{});
            entry.cursors.assign(count, 0);
            entry.conversions.assign(state.curves.size(), Conversion{});
        }
    }
}

const std::vector<PoseCache::Value>& PoseCache::At(const AnimatorController& controller, int state, float time) {
    if (sizedFor_ != &controller) Reset(controller);
    StateTimes& times = states_[size_t(state)];
    const uint32_t bits = compat::bit_cast<uint32_t>(time);
    for (Entry& entry : times.entries)
        if (entry.valid && entry.timeBits == bits) return entry.values;
    Entry& entry = times.entries[times.next];
    // Only a miss moves the ring on, so hits don't protect an entry: after times A, B, C and D, a
    // fifth time E replaces A however often A was read.
    times.next = (times.next + 1) % kTimesPerState;
    Fill(controller, state, time, entry);
    entry.valid = true;
    entry.timeBits = bits;
    return entry.values;
}

const glm::quat& PoseCache::Convert(Conversion& c, const glm::vec3& euler) {
    // Bits, not ==: -0 and 0 turn to different quaternions' signs, and NaN never equals.
    if (c.converted && SameBits(euler.x, c.euler.x) && SameBits(euler.y, c.euler.y) && SameBits(euler.z, c.euler.z))
        return c.rotation;
    // Must compare with the old `c.euler` before it is overwritten below. Going from (0, 90, 0) to
    // (0, 95, 0) recomputes turns[1] alone; the first conversion fills all three.
    for (int axis = 0; axis < 3; ++axis)
        if (!c.converted || !SameBits(euler[axis], c.euler[axis])) c.turns[axis] = EulerAxisTurn(euler[axis], axis);
    c.converted = true;
    c.euler = euler;
    c.rotation = QuatFromTurns(c.turns[0], c.turns[1], c.turns[2]);
    return c.rotation;
}

void PoseCache::Fill(const AnimatorController& controller, int stateIndex, float time, Entry& entry) {
    const AnimatorState& state = controller.states()[size_t(stateIndex)];
    const std::vector<AnimatedChannel>& channels = controller.channels();
    size_t v = 0;
    for (size_t k = 0; k < state.curves.size(); ++k, ++v) {
        const AnimationCurve& curve = state.curves[k];
        Value& value = entry.values[v];
        const glm::vec3 sampled = curve.Sample(time, entry.cursors[v]);
        if (channels[size_t(curve.channel)].property == AnimatedProperty::Rotation) {
            value.rotation = Convert(entry.conversions[k], sampled);
            value.normalized = glm::normalize(value.rotation);
        } else {
            value.vector = sampled;
        }
    }
    // `v` carries on from the curves: with 3 curves, the first track writes values[3].
    for (const ClipTrack& track : state.tracks) {
        Value& value = entry.values[v];
        if (channels[size_t(track.channel)].property == AnimatedProperty::Rotation) {
            value.rotation = track.source->SampleRotation(time, entry.cursors[v]);
            value.normalized = glm::normalize(value.rotation);
        } else {
            value.vector = track.source->SampleVec3(time, entry.cursors[v]);
        }
        ++v;
    }
}

}  // namespace engine
