/*
 * Checks how a logical frame is fitted into a window or surface and how window points map back
 * onto it. FrameFor picks the frame's size from the surface's shape, Fit centres that frame as a
 * viewport with a scale, and WindowToLogical turns a window point into canvas units. The tables
 * hold sizes in whole pixels, so the rounding of odd leftovers is part of what they pin down.
 * Without a frame argument, Fit uses 1080 x 1920.
 */
#include "engine/render/gl/Letterbox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/VectorMatchers.h"

namespace engine {
namespace {

struct FitCase {
    const char* name;
    int width, height;
    PixelRect viewport;
    float scale;
};

// Expected values worked out by hand for a 1080 x 1920 frame.
const FitCase kFits[] = {
    {"exact shape", 540, 960, {0, 0, 540, 960}, 0.5f},
    {"wide: bars left and right", 1920, 1080, {656, 0, 608, 1080}, 0.5625f},
    {"tall: bars top and bottom", 1080, 2400, {0, 240, 1080, 1920}, 1.0f},
    {"odd leftover splits down", 1081, 1920, {0, 0, 1080, 1920}, 1.0f},
};

// The smaller of the two axis ratios is the scale. For 1920 x 1080 that is 1080 / 1920 = 0.5625,
// the width 1080 * 0.5625 = 607.5 rounds to 608, and x is (1920 - 608) / 2 = 656.
TEST(Letterbox, FitsTheFrameCentredKeepingItsShape) {
    for (const FitCase& c : kFits) {
        SCOPED_TRACE(c.name);
        Letterbox box = Letterbox::Fit(c.width, c.height);
        EXPECT_EQ(box.viewport.x, c.viewport.x);
        EXPECT_EQ(box.viewport.y, c.viewport.y);
        EXPECT_EQ(box.viewport.width, c.viewport.width);
        EXPECT_EQ(box.viewport.height, c.viewport.height);
        EXPECT_FLOAT_EQ(box.scale, c.scale);
    }
}

// An empty viewport leaves nothing to divide by, so the mapping answers (0, 0) for a point instead
// of infinity or NaN, and FrameFor falls back to the 9:16 frame.
TEST(Letterbox, AMinimisedWindowGivesAnEmptyFrame) {
    Letterbox box = Letterbox::Fit(0, 0);
    EXPECT_EQ(box.viewport.width, 0);
    EXPECT_EQ(box.viewport.height, 0);
    EXPECT_EQ(box.scale, 0.0f);
    EXPECT_EQ(box.WindowToLogical({10.0f, 10.0f}), glm::vec2(0.0f, 0.0f));
    EXPECT_EQ(Letterbox::FrameFor(0, 0), glm::ivec2(1080, 1920));
}

struct ShapeCase {
    const char* name;
    int width, height;  // the surface, in pixels
    glm::ivec2 frame;
    PixelRect viewport;
    float scale;
};

// A surface's frame (FrameFor) fitted into it (Fit): worked out by hand.
const ShapeCase kShapes[] = {
    {"9:16 keeps the frame", 540, 960, {1080, 1920}, {0, 0, 540, 960}, 0.5f},
    {"a phone, 9:19.5 at pixel ratio 3: its own shape, no bars", 1170, 2532, {1080, 2337}, {0, 0, 1170, 2532},
     1170.0f / 1080.0f},
    {"the same phone in points", 390, 844, {1080, 2337}, {0, 0, 390, 844}, 390.0f / 1080.0f},
    {"9:19.5 exactly", 1080, 2340, {1080, 2340}, {0, 0, 1080, 2340}, 1.0f},
    {"9:22, the tallest frame", 900, 2200, {1080, 2640}, {0, 0, 900, 2200}, 900.0f / 1080.0f},
    {"taller than 9:22: the tallest frame, bars above and below", 1080, 3000, {1080, 2640}, {0, 180, 1080, 2640},
     1.0f},
    {"landscape: the 9:16 frame, bars left and right", 1920, 1080, {1080, 1920}, {656, 0, 608, 1080}, 0.5625f},
    {"a pixel wider than 9:16: the 9:16 frame", 1081, 1920, {1080, 1920}, {0, 0, 1080, 1920}, 1.0f},
    // The frame's whole pixels scaled up leave the surface's last row uncovered: rounding,
    // so the frame takes that row too.
    {"a row short of filling", 1082, 2435, {1080, 2430}, {0, 0, 1082, 2435}, 1082.0f / 1080.0f},
};

// The frame stays 1080 wide and its height follows the surface, held between 1920 and 2640. For
// 1170 x 2532 it is 1080 * 2532 / 1170 = 2337.2, rounded to 2337. For 1082 x 2435 the frame is
// 2430 high, which scales to 2434.5, yet the viewport has to be the full 2435.
TEST(Letterbox, ATallPortraitSurfaceGetsAFrameOfItsOwnShapeUpTo9By22) {
    for (const ShapeCase& c : kShapes) {
        SCOPED_TRACE(c.name);
        const glm::ivec2 frame = Letterbox::FrameFor(c.width, c.height);
        EXPECT_EQ(frame, c.frame);
        Letterbox box = Letterbox::Fit(c.width, c.height, frame);
        EXPECT_EQ(box.viewport.x, c.viewport.x);
        EXPECT_EQ(box.viewport.y, c.viewport.y);
        EXPECT_EQ(box.viewport.width, c.viewport.width);
        EXPECT_EQ(box.viewport.height, c.viewport.height);
        EXPECT_FLOAT_EQ(box.scale, c.scale);
        EXPECT_EQ(box.logicalWidth, frame.x);
        EXPECT_EQ(box.logicalHeight, frame.y);
    }
}

struct MapCase {
    const char* name;
    glm::vec2 window;   // from the window's top-left
    glm::vec2 logical;  // from the canvas's bottom-left
};

void ExpectMaps(const Letterbox& box, const MapCase& c) {
    SCOPED_TRACE(c.name);
    EXPECT_THAT(box.WindowToLogical(c.window), testing_support::Near(c.logical, 0.01f));
}

TEST(Letterbox, WideWindowMapsPointsThroughThePillarbox) {
    Letterbox box = Letterbox::Fit(1920, 1080);  // frame spans x 656..1264
    for (const MapCase& c : {
             MapCase{"frame's top-left is the canvas top-left", {656, 0}, {0, 1920}},
             MapCase{"frame's bottom-right is the canvas bottom-right", {1264, 1080}, {1080, 0}},
             MapCase{"window centre is canvas centre", {960, 540}, {540, 960}},
             MapCase{"a quarter down the frame", {656 + 304, 270}, {540, 1440}},
             MapCase{"left bar lies left of the canvas", {328, 540}, {-582.63f, 960}},
         })
        ExpectMaps(box, c);
}

// The scale is 1 here, so only the bar and the flip of y count: 1920 - (100 - 240) = 2060. Points
// on the bars are not clamped to the canvas.
TEST(Letterbox, TallWindowMapsPointsThroughTheLetterbox) {
    Letterbox box = Letterbox::Fit(1080, 2400);  // frame spans y 240..2160 from the top
    for (const MapCase& c : {
             MapCase{"frame's top-left is the canvas top-left", {0, 240}, {0, 1920}},
             MapCase{"frame's bottom-right is the canvas bottom-right", {1080, 2160}, {1080, 0}},
             MapCase{"window centre is canvas centre", {540, 1200}, {540, 960}},
             MapCase{"top bar lies above the canvas", {540, 100}, {540, 2060}},
             MapCase{"bottom bar lies below the canvas", {540, 2300}, {540, -140}},
         })
        ExpectMaps(box, c);
}

// With no bars, y is the share left below the point: (844 - 430) / 844 * 2337 = 1146.35.
TEST(Letterbox, AFilledTallSurfaceMapsItsEdgesToTheFramesEdges) {
    Letterbox box = Letterbox::Fit(390, 844, Letterbox::FrameFor(390, 844));  // 1080 x 2337
    for (const MapCase& c : {
             MapCase{"the surface's top-left is the canvas top-left", {0, 0}, {0, 2337}},
             MapCase{"its bottom-right is the canvas bottom-right", {390, 844}, {1080, 0}},
             MapCase{"its centre is the canvas centre", {195, 422}, {540, 1168.5f}},
             MapCase{"a point just below the middle", {100, 430}, {276.92f, 1146.35f}},
         })
        ExpectMaps(box, c);
}

}  // namespace
}  // namespace engine
