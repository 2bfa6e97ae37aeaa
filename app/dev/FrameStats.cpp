/*
 * Keeps a sliding window of frame times, oldest first, and copies out one part at a time for
 * drawing.
 */
#include "app/dev/FrameStats.h"

#include <algorithm>

namespace forgeland::dev {

void FrameStats::Add(double logicMs, double renderMs) {
    samples_.push_back({float(logicMs), float(renderMs)});
    // Each call adds one sample, so dropping one is enough to stay within capacity_.
    if (samples_.size() > capacity_) samples_.pop_front();
}

float FrameStats::Peak() const {
    float peak = 0.0f;
    for (auto& s : samples_) peak = std::max({peak, s.logic, s.render});
    return peak;
}

std::vector<float> FrameStats::Column(float Sample::*part) const {
    std::vector<float> out;
    out.reserve(samples_.size());
    for (auto& s : samples_) out.push_back(s.*part);
    return out;
}

}  // namespace forgeland::dev
