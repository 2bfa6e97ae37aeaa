#pragma once
// What --timings prints: where start-up time went (exec to main, window and context, the
// renderer's shaders and buffers, the scene, the first frame) and, at exit, what the frames
// cost (mean, p99 and max of the game logic and of the render).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace forgeland {

// Frame costs in fixed bins, so recording a frame never allocates. The mean and the max are
// exact; a percentile is the upper edge of the bin that holds it (never above the max).
class FrameCosts {
public:
    static constexpr double kBinMs = 0.01;
    static constexpr int kBins = 20000;  // 200 ms; anything slower lands in the last bin

    void Add(double ms);
    long long Count() const { return count_; }
    double MeanMs() const { return count_ ? sum_ / double(count_) : 0.0; }
    double MaxMs() const { return max_; }
    // fraction in (0, 1]; 0 when nothing was recorded.
    double PercentileMs(double fraction) const;

private:
    std::array<std::uint32_t, kBins> bins_{};
    long long count_ = 0;
    double sum_ = 0.0;
    double max_ = 0.0;
};

// Milliseconds since this process was started by exec, from the kernel's record of its start
// (to the kernel's clock tick, usually 10 ms). Negative when the system does not say.
double MsSinceExec();

// Start-up phases in milliseconds; a phase the run did not have stays negative.
struct StartupTimings {
    double execToMain = -1.0;
    double windowAndContext = -1.0;
    double shaders = -1.0;  // the renderer: shader programs, meshes, font
    double scene = -1.0;
    double firstFrame = -1.0;  // logic and render, finished on the GPU
    double firstFrameLogic = -1.0;
    double firstFrameRender = -1.0;
    double execToFirstFrame = -1.0;
};

// The lines --timings prints, each starting with "timings: ".
std::vector<std::string> TimingsReport(const StartupTimings& startup, const FrameCosts& logic,
                                       const FrameCosts& render);

}  // namespace forgeland
