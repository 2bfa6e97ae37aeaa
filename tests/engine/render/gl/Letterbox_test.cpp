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

TEST(Letterbox, AMinimisedWindowGivesAnEmptyFrame) {
    Letterbox box = Letterbox::Fit(0, 0);
    EXPECT_EQ(box.viewport.width, 0);
    EXPECT_EQ(box.viewport.height, 0);
    EXPECT_EQ(box.scale, 0.0f);
    EXPECT_EQ(box.WindowToLogical({10.0f, 10.0f}), glm::vec2(0.0f, 0.0f));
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

}  // namespace
}  // namespace engine
