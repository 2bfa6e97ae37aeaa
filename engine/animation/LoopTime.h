#pragma once
// LoopTime: the time into a looping clip, std::fmod(time, length) to the bit, for a time that
// only grows (an animator's state time): it counts the whole loops played as the time goes
// on, so a frame pays a subtraction where fmod pays a long division.
#include <cmath>
#include <cstdint>

namespace engine {

class LoopTime {
public:
    // Back to the clip's start (a new state).
    void Restart() { loops_ = 0; }

    // fmod(time, length) for time >= 0 and length > 0, with time never less than at the
    // last call since Restart. time - loops * length is exact while loops * length fits a
    // double's 53 bits, which fewer than 2^28 loops of a float length always do; beyond
    // that, and for a time that is not finite, fmod answers.
    double Wrap(double time, double length) {
        double r = time - static_cast<double>(loops_) * length;
        if (r >= length) {
            const double ahead = r / length;  // whole loops since the last call, give or take one
            if (!(ahead < static_cast<double>(kMaxLoops))) return std::fmod(time, length);
            if (ahead >= 4) loops_ += static_cast<uint64_t>(ahead) - 2;  // never past the true count
            while ((r = time - static_cast<double>(loops_) * length) >= length) ++loops_;
        }
        if (loops_ >= kMaxLoops || !(r >= 0)) return std::fmod(time, length);
        return r;
    }

private:
    static constexpr uint64_t kMaxLoops = uint64_t(1) << 28;
    uint64_t loops_ = 0;
};

}  // namespace engine
