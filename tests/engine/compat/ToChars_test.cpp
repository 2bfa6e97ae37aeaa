// ShortestChars stands in for std::to_chars in the browser build, where replays turn stick
// values into doubles through it: any difference from the standard library is a replay
// that plays differently there. The desktop's std::to_chars is the reference.
#include "engine/compat/ToChars.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace {

template <class T>
std::string Std(T v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

template <class T>
std::string Shim(T v) {
    char buf[64];
    auto r = engine::compat::ShortestChars(buf, buf + sizeof buf, v);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buf, r.ptr);
}

TEST(ShortestChars, WritesWhatTheStandardLibraryWritesForFloats) {
    // Powers of two have a narrower gap below than above: the closest decimal of a length
    // can miss where its neighbour reads back. Large whole numbers are written exactly.
    for (int e = -149; e < 128; ++e) {
        const float p = std::ldexp(1.0f, e);
        ASSERT_EQ(Shim(p), Std(p)) << "2^" << e;
        ASSERT_EQ(Shim(std::nextafter(p, 0.0f)), Std(std::nextafter(p, 0.0f))) << "below 2^" << e;
    }
    for (float v : {0.0f, -0.0f, 0.7f, 12.2f, 1e20f, 3.4028235e38f, 1e-45f, 123456789.0f, -0.1f,
                    std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()})
        ASSERT_EQ(Shim(v), Std(v)) << Std(v);
    std::mt19937 rng(7);
    for (int i = 0; i < 200000; ++i) {
        const float v = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
        if (std::isnan(v)) continue;
        ASSERT_EQ(Shim(v), Std(v));
    }
}

TEST(ShortestChars, WritesWhatTheStandardLibraryWritesForDoubles) {
    for (int e = -1074; e < 1024; e += 3) ASSERT_EQ(Shim(std::ldexp(1.0, e)), Std(std::ldexp(1.0, e))) << "2^" << e;
    std::mt19937_64 rng(11);
    for (int i = 0; i < 100000; ++i) {
        const double v = std::bit_cast<double>(static_cast<std::uint64_t>(rng()));
        if (std::isnan(v)) continue;
        ASSERT_EQ(Shim(v), Std(v));
    }
    for (int i = 0; i < 20000; ++i) ASSERT_EQ(Shim(i / 1000.0), Std(i / 1000.0));
}

TEST(ShortestChars, ReportsABufferTooSmall) {
    char buf[3];
    auto r = engine::compat::ShortestChars(buf, buf + sizeof buf, 0.125f);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    EXPECT_EQ(r.ptr, buf + sizeof buf);
}

}  // namespace
