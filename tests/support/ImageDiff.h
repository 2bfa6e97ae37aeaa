#pragma once
// Comparing a screenshot with a reference picture. Written for any image with width, height
// and At(x, y) giving four 8-bit channels (engine::RgbaImage), so that it needs no part of
// the engine and any test program may use it.
#include <cstdlib>

namespace testing_support {

// The fraction of pixels whose colour differs by more than `tolerance` in any of the first
// `channels` channels: 4 compares alpha too, 3 leaves it out (a window's read-back may not
// define it). Images of different sizes differ everywhere (1.0).
template <class Image>
double DifferingFraction(const Image& a, const Image& b, int tolerance, int channels = 4) {
    if (a.width != b.width || a.height != b.height) return 1.0;
    if (a.width <= 0 || a.height <= 0) return 0.0;
    long differing = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const auto p = a.At(x, y), q = b.At(x, y);
            for (int c = 0; c < channels; ++c)
                if (std::abs(int(p[c]) - int(q[c])) > tolerance) {
                    ++differing;
                    break;
                }
        }
    return double(differing) / (double(a.width) * a.height);
}

}  // namespace testing_support
