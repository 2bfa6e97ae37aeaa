#pragma once
// BotRandom: the player profiles' one source of chance. SplitMix64, written out here, so a
// seed gives the same numbers with every compiler and standard library (std::
// distributions do not). The bot draws only at its decisions, which follow the simulated
// clock: the same profile and seed give the same run, byte for byte.
#include <cstddef>
#include <cstdint>

namespace game {

class BotRandom {
public:
    explicit BotRandom(uint64_t seed = 0) : state(seed) {}

    uint64_t Next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // [0, 1), from the top 53 bits.
    double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    // [low, high); low itself when the two are equal.
    double Between(double low, double high) { return low + (high - low) * Uniform(); }
    // True with probability `p`. A chance of 0 or less, or of 1 or more, draws nothing, so
    // a profile that never hesitates consumes no numbers at all.
    bool Chance(double p) {
        if (p <= 0) return false;
        if (p >= 1) return true;
        return Uniform() < p;
    }
    // An index below `count` (which must be above 0).
    size_t Below(size_t count) { return static_cast<size_t>(Uniform() * static_cast<double>(count)) % count; }

private:
    uint64_t state;
};

}  // namespace game
