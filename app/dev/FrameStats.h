#pragma once
// FrameStats: the last few seconds of frame times, split into the game's logic (its
// engine tick) and its render (draw list and GL calls), for the frame panel's graph.
#include <cstddef>
#include <deque>
#include <vector>

namespace forgeland::dev {

class FrameStats {
public:
    explicit FrameStats(size_t frames = 300) : capacity_(frames) {}  // 5 s at 60 fps

    void Add(double logicMs, double renderMs);
    std::vector<float> Logic() const { return Column(&Sample::logic); }
    std::vector<float> Render() const { return Column(&Sample::render); }
    // The longest logic or render time kept: the graph's scale.
    float Peak() const;
    size_t size() const { return samples_.size(); }

private:
    struct Sample {
        float logic;
        float render;
    };
    std::vector<float> Column(float Sample::*part) const;

    std::deque<Sample> samples_;
    size_t capacity_;
};

}  // namespace forgeland::dev
