#include "game/bot/PathPlanner.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using game::FloorRect;
using game::PlanPath;
using game::SegmentCrosses;

float Length(glm::vec2 from, const std::vector<glm::vec2>& path) {
    float n = 0;
    for (glm::vec2 p : path) {
        n += glm::distance(from, p);
        from = p;
    }
    return n;
}

bool CrossesAny(glm::vec2 from, const std::vector<glm::vec2>& path, const std::vector<FloorRect>& rects) {
    for (glm::vec2 p : path) {
        for (auto& r : rects)
            if (SegmentCrosses(from, p, r)) return true;
        from = p;
    }
    return false;
}

TEST(PathPlanner, GoesStraightWhenNothingIsInTheWay) {
    const std::vector<FloorRect> rects{{{3, 3}, {4, 4}}};
    EXPECT_EQ(PlanPath({0, 0}, {5, 0}, rects), (std::vector<glm::vec2>{{5, 0}}));
}

// A box across the line is passed by its nearer side, keeping `clearance` from its corners.
TEST(PathPlanner, GoesRoundABoxInTheWay) {
    const std::vector<FloorRect> rects{{{-1, 2}, {3, 4}}};
    const auto path = PlanPath({0, 0}, {0, 6}, rects, 0.3f);
    ASSERT_EQ(path.size(), 3u);
    EXPECT_FALSE(CrossesAny({0, 0}, path, rects));
    EXPECT_NEAR(path[0].x, -1.3f, 1e-4);  // the left side is the shorter way
    EXPECT_NEAR(path[1].x, -1.3f, 1e-4);
    EXPECT_EQ(path.back(), glm::vec2(0, 6));
}

// Two boxes with a gap between them: through the gap, not round the outside.
TEST(PathPlanner, TakesTheGapBetweenTwoBoxes) {
    const std::vector<FloorRect> rects{{{-6, 2}, {-0.5f, 3}}, {{0.5f, 2}, {6, 3}}};
    const auto path = PlanPath({-4, 0}, {4, 5}, rects, 0.1f);
    EXPECT_GT(path.size(), 1u);
    EXPECT_FALSE(CrossesAny({-4, 0}, path, rects));
    EXPECT_LT(Length({-4, 0}, path), 10.5f);  // round either box would be over 14
}

// A box the walker stands in (it is leaving it) or that holds the goal cannot be avoided:
// it is left out. With no way at all to the goal, the walk is the straight line.
TEST(PathPlanner, IgnoresWhatCannotBeAvoided) {
    EXPECT_EQ(PlanPath({0, 0}, {0, 5}, {{{-1, -1}, {1, 1}}}), (std::vector<glm::vec2>{{0, 5}}));
    EXPECT_EQ(PlanPath({0, 0}, {0, 5}, {{{-1, 4}, {1, 6}}}), (std::vector<glm::vec2>{{0, 5}}));
    const std::vector<FloorRect> ring{{{-3, 3}, {3, 4}}, {{-3, 6}, {3, 7}}, {{-3, 3}, {-2, 7}}, {{2, 3}, {3, 7}}};
    EXPECT_EQ(PlanPath({0, 0}, {0, 5}, ring), (std::vector<glm::vec2>{{0, 5}}));
}

TEST(PathPlanner, GrazingAnEdgeIsNotCrossing) {
    const FloorRect r{{0, 0}, {2, 2}};
    EXPECT_FALSE(SegmentCrosses({-1, 0}, {3, 0}, r));   // along the bottom edge
    EXPECT_FALSE(SegmentCrosses({-1, 1}, {1, -1}, r));  // through the corner only
    EXPECT_TRUE(SegmentCrosses({-1, 1}, {3, 1}, r));
    EXPECT_TRUE(SegmentCrosses({1, 1}, {1, 1.5f}, r));  // wholly inside
}

}  // namespace
