/*
 * Collects frame costs in a histogram and turns them, with the start-up phases, into printable
 * lines. Costs go in one frame at a time through Add; TimingsReport later reads the mean, the p99
 * and the maximum from each histogram. Start-up phases arrive as plain milliseconds, where a
 * negative value means not measured and leaves its line out. The time since exec comes from the
 * kernel and uses the same negative convention.
 */
#include "app/RunTimings.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace forgeland {

// A cost of 16.675 ms goes to bin 1667, whose upper edge is 16.68 ms. Negative costs count as 0,
// because a negative index would write outside the table.
void FrameCosts::Add(double ms) {
    ms = std::max(ms, 0.0);
    int bin = std::min(int(ms / kBinMs), kBins - 1);
    ++bins_[size_t(bin)];
    ++count_;
    sum_ += ms;
    max_ = std::max(max_, ms);
}

double FrameCosts::PercentileMs(double fraction) const {
    if (count_ == 0) return 0.0;
    // The smallest cost that at least `fraction` of the frames did not exceed.
    long long wanted = std::max(1LL, (long long)std::ceil(std::clamp(fraction, 0.0, 1.0) * double(count_)));
    long long seen = 0;
    for (int b = 0; b < kBins; ++b) {
        seen += bins_[size_t(b)];
        // The last bin also holds everything slower than the table: only the max bounds it.
        if (seen >= wanted) return b == kBins - 1 ? max_ : std::min(double(b + 1) * kBinMs, max_);
    }
    return max_;
}

double MsSinceExec() {
    // Field 22 of /proc/self/stat is the start time in clock ticks since boot; the command
    // name before it is in parentheses and may hold spaces, so read from the last ')'.
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1.0;
    // Skips the parenthesis and the space after it, so the first word read is field 3; that is why
    // the loop counts from 3.
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    unsigned long long startTicks = 0;
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22) startTicks = std::stoull(field);
    long ticksPerSecond = sysconf(_SC_CLK_TCK);
    // CLOCK_BOOTTIME also counts time spent suspended, as the kernel's start time does; a clock
    // that stops in suspend would give too small a difference.
    timespec now{};
    if (startTicks == 0 || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1.0;
    double nowMs = double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
    // At 100 ticks a second a start of 12345 ticks is 123450 ms after boot. The result is held at
    // 0 or more because a negative one means unknown.
    return std::max(0.0, nowMs - double(startTicks) * 1000.0 / double(ticksPerSecond));
}

namespace {

std::string Ms(double ms) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f ms", ms);
    return buf;
}

void Phase(std::vector<std::string>& lines, const char* name, double ms) {
    if (ms >= 0.0) lines.push_back(std::string("timings: ") + name + " " + Ms(ms));
}

void Frames(std::vector<std::string>& lines, const char* name, const FrameCosts& costs) {
    if (costs.Count() == 0) {
        lines.push_back(std::string("timings: ") + name + " per frame: no frames");
        return;
    }
    lines.push_back(std::string("timings: ") + name + " per frame: mean " + Ms(costs.MeanMs()) + ", p99 " +
                    Ms(costs.PercentileMs(0.99)) + ", max " + Ms(costs.MaxMs()) + " over " +
                    std::to_string(costs.Count()) + " frames");
}

}  // namespace

std::vector<std::string> TimingsReport(const StartupTimings& s, const FrameCosts& logic, const FrameCosts& render) {
    std::vector<std::string> lines;
    Phase(lines, "exec to main", s.execToMain);
    Phase(lines, "window and context", s.windowAndContext);
    Phase(lines, "shaders", s.shaders);
    Phase(lines, "scene load", s.scene);
    // The split into logic and render is added only when both parts were measured; the total is
    // printed without it otherwise.
    if (s.firstFrame >= 0.0) {
        std::string line = "timings: first frame " + Ms(s.firstFrame);
        if (s.firstFrameLogic >= 0.0 && s.firstFrameRender >= 0.0)
            line += " (logic " + Ms(s.firstFrameLogic) + ", render " + Ms(s.firstFrameRender) + ")";
        lines.push_back(line);
    }
    Phase(lines, "exec to first frame", s.execToFirstFrame);
    Frames(lines, "logic", logic);
    Frames(lines, "render", render);
    return lines;
}

}  // namespace forgeland
