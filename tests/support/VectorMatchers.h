#pragma once
// Matchers for vectors, rectangles and turns. A failed check shows both values (gtest itself
// would print a glm value as its bytes). Only glm and gmock: any test program may use them.
//     EXPECT_THAT(t.position(), testing_support::Near(glm::vec3(0, -4.5f, -4), 1e-4f));
//     EXPECT_THAT(a.rotation(), testing_support::SameTurn(b.rotation(), 1e-5f));
//     EXPECT_THAT(frame.At(270, 480), testing_support::ColourNear({255, 0, 0, 255}, 2));
#include <cmath>
#include <ostream>
#include <sstream>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gmock/gmock.h>

namespace testing_support {

namespace detail {

// Printed here rather than through a PrintTo for glm's types: one that only some files of a
// test program saw would give gtest's printer two definitions.
template <glm::length_t L, class T, glm::qualifier Q>
std::string Show(const glm::vec<L, T, Q>& v) {
    std::ostringstream os;
    os.precision(9);
    os << "(";
    for (glm::length_t i = 0; i < L; ++i) os << (i ? ", " : "") << +v[i];
    os << ")";
    return os.str();
}
inline std::string Show(const glm::quat& q) {
    std::ostringstream os;
    os.precision(9);
    os << "quat(w " << q.w << ", x " << q.x << ", y " << q.y << ", z " << q.z << ")";
    return os.str();
}
template <class R>
std::string ShowRect(const R& r) {
    std::ostringstream os;
    os.precision(9);
    os << "Rect(x " << r.x << ", y " << r.y << ", width " << r.width << ", height " << r.height << ")";
    return os.str();
}

// Every component within `tolerance`, as EXPECT_NEAR on each would check (in double); NaN
// never is.
template <class V>
class NearMatcher {
public:
    using is_gtest_matcher = void;
    NearMatcher(const V& expected, double tolerance) : expected_(expected), tolerance_(tolerance) {}

    bool MatchAndExplain(const V& actual, std::ostream* os) const {
        for (glm::length_t i = 0; i < V::length(); ++i) {
            const double off = std::abs(double(actual[i]) - double(expected_[i]));
            if (!(off <= tolerance_)) {
                if (os) *os << "which is " << Show(actual) << ": component " << i << " is off by " << off;
                return false;
            }
        }
        return true;
    }
    void DescribeTo(std::ostream* os) const {
        *os << "is within " << tolerance_ << " of " << Show(expected_) << " in every component";
    }
    void DescribeNegationTo(std::ostream* os) const {
        *os << "is off by more than " << tolerance_ << " from " << Show(expected_)
            << " in some component";
    }

private:
    V expected_;
    double tolerance_;
};

// A rectangle: anything with x, y, width and height (engine::Rect).
template <class R>
class RectNearMatcher {
public:
    using is_gtest_matcher = void;
    RectNearMatcher(const R& expected, double tolerance) : expected_(expected), tolerance_(tolerance) {}

    bool MatchAndExplain(const R& actual, std::ostream* os) const {
        const double got[] = {actual.x, actual.y, actual.width, actual.height};
        const double want[] = {expected_.x, expected_.y, expected_.width, expected_.height};
        const char* names[] = {"x", "y", "width", "height"};
        for (int i = 0; i < 4; ++i) {
            const double off = std::abs(got[i] - want[i]);
            if (!(off <= tolerance_)) {
                if (os) *os << "which is " << ShowRect(actual) << ": " << names[i] << " is off by " << off;
                return false;
            }
        }
        return true;
    }
    void DescribeTo(std::ostream* os) const {
        *os << "is within " << tolerance_ << " of " << ShowRect(expected_) << " in every field";
    }
    void DescribeNegationTo(std::ostream* os) const {
        *os << "is off by more than " << tolerance_ << " from " << ShowRect(expected_)
            << " in some field";
    }

private:
    R expected_;
    double tolerance_;
};

// Euclidean distance at most `distance`.
template <class V>
class WithinDistanceMatcher {
public:
    using is_gtest_matcher = void;
    WithinDistanceMatcher(const V& expected, double distance) : expected_(expected), distance_(distance) {}

    bool MatchAndExplain(const V& actual, std::ostream* os) const {
        const float d = glm::distance(actual, expected_);
        if (os) *os << "which is " << Show(actual) << ", " << d << " away";
        return double(d) <= distance_;
    }
    void DescribeTo(std::ostream* os) const {
        *os << "is at most " << distance_ << " from " << Show(expected_);
    }
    void DescribeNegationTo(std::ostream* os) const {
        *os << "is more than " << distance_ << " from " << Show(expected_);
    }

private:
    V expected_;
    double distance_;
};

// The same turn: q and -q turn alike, so |dot| within `tolerance` of 1.
class SameTurnMatcher {
public:
    using is_gtest_matcher = void;
    SameTurnMatcher(const glm::quat& expected, double tolerance) : expected_(expected), tolerance_(tolerance) {}

    bool MatchAndExplain(const glm::quat& actual, std::ostream* os) const {
        const double off = std::abs(double(std::abs(glm::dot(actual, expected_))) - 1.0);
        if (os) *os << "which is " << Show(actual) << ", |dot| off 1 by " << off;
        return off <= tolerance_;
    }
    void DescribeTo(std::ostream* os) const {
        *os << "turns as " << Show(expected_) << " does, |dot| within " << tolerance_ << " of 1";
    }
    void DescribeNegationTo(std::ostream* os) const {
        *os << "turns otherwise than " << Show(expected_);
    }

private:
    glm::quat expected_;
    double tolerance_;
};

}  // namespace detail

// One overload per vector type, so a braced list names the expected value: Near({1, 2, 3}, 1e-4f);
// rectangles have a name of their own.
inline detail::NearMatcher<glm::vec2> Near(const glm::vec2& expected, double tolerance) { return {expected, tolerance}; }
inline detail::NearMatcher<glm::vec3> Near(const glm::vec3& expected, double tolerance) { return {expected, tolerance}; }
inline detail::NearMatcher<glm::vec4> Near(const glm::vec4& expected, double tolerance) { return {expected, tolerance}; }
// A pixel's four 8-bit channels, each within `tolerance`. A name of its own: as another
// overload of Near, a braced list of four would fit both it and glm::vec4.
inline detail::NearMatcher<glm::u8vec4> ColourNear(const glm::u8vec4& expected, int tolerance) {
    return {expected, double(tolerance)};
}
template <class R>
detail::RectNearMatcher<R> RectNear(const R& expected, double tolerance) {
    return {expected, tolerance};
}

inline detail::WithinDistanceMatcher<glm::vec2> WithinDistance(const glm::vec2& expected, double distance) {
    return {expected, distance};
}
inline detail::WithinDistanceMatcher<glm::vec3> WithinDistance(const glm::vec3& expected, double distance) {
    return {expected, distance};
}

inline detail::SameTurnMatcher SameTurn(const glm::quat& expected, double tolerance) { return {expected, tolerance}; }

}  // namespace testing_support
