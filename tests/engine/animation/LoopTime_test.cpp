// The time into a looping clip counted on from the last call: fmod's answer to the bit, for
// small steps, steps landing on the loop's end, long jumps, and times too large to count.
#include "engine/animation/LoopTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace engine {
namespace {

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(LoopTime, WrapsAsFmodDoes) {
    const struct {
        const char* name;
        double length;
        std::vector<double> times;  // never decreasing
    } cases[] = {
        {"frames over several loops", static_cast<double>(2.0f), {}},
        {"exactly on the ends", 0.5, {0, 0.25, 0.5, 0.5, 1.0, 1.5, 1.75, 2.0}},
        {"a length that is not a round double", static_cast<double>(0.7f),
         {0, static_cast<double>(0.7f), 2 * static_cast<double>(0.7f), 3 * static_cast<double>(0.7f) + 1e-12}},
        {"long jumps", static_cast<double>(1.3f), {0.1, 50.0, 50.0001, 1e4, 1e6 + 0.5, 1e7}},
        {"past what a loop count keeps exact", 0.25, {1.0, 1e8, 1e12, 1e300, INFINITY}},
    };
    for (const auto& c : cases) {
        std::vector<double> times = c.times;
        if (times.empty()) {
            double t = 0;
            for (int frame = 0; frame < 600; ++frame) times.push_back(t += static_cast<double>(1.0f / 60.0f));
        }
        LoopTime loop;
        for (double t : times) {
            const double expected = std::fmod(t, c.length);
            const double got = loop.Wrap(t, c.length);
            EXPECT_TRUE(SameBits(got, expected) || (std::isnan(got) && std::isnan(expected)))
                << c.name << ": " << t << " gave " << got << ", fmod " << expected;
        }
    }
    // A new state starts counting again.
    LoopTime loop;
    loop.Wrap(10.0, 1.0);
    loop.Restart();
    EXPECT_EQ(loop.Wrap(0.25, 1.0), 0.25);
}

}  // namespace
}  // namespace engine
