// Where the window goes on a display: the whole window, frame included, inside the usable
// area, at the size asked for when it fits and of the same shape when it does not.
#include "engine/render/gl/WindowFit.h"

#include <gtest/gtest.h>

namespace {

using engine::ScreenRect;
using engine::WindowBorders;
using engine::WindowFit;

constexpr int kMinWidth = 180;
constexpr int kMinHeight = 320;

TEST(WindowFitTest, TheWholeWindowLiesInTheUsableAreaAtTheSizeAskedForOrItsShape) {
    struct Case {
        const char* name;
        int width, height;
        ScreenRect usable;
        WindowBorders frame;
        ScreenRect client;  // expected
        bool shrunk;
    };
    const WindowBorders titleBar{24, 1, 1, 1};
    const Case cases[] = {
        {"fits: centred with its frame", 540, 960, {0, 0, 1280, 1024}, titleBar, {370, 43, 540, 960}, false},
        {"just fits", 1278, 999, {0, 0, 1280, 1024}, titleBar, {1, 24, 1278, 999}, false},
        {"one point too tall once framed", 540, 1000, {0, 0, 1280, 1024}, titleBar, {370, 24, 539, 999}, true},
        // A landscape window on a smaller screen keeps its shape: 1278 wide is the limit.
        {"1920x1080 on 1280x1024", 1920, 1080, {0, 0, 1280, 1024}, titleBar, {1, 164, 1278, 718}, true},
        {"portrait on a short screen", 1080, 1920, {0, 0, 1280, 1024}, {30, 2, 2, 2}, {361, 30, 558, 992}, true},
        // A panel along the top, and a second screen to the right of the first.
        {"usable area away from the origin", 540, 960, {1920, 40, 1280, 984}, {}, {2290, 52, 540, 960}, false},
        {"no frame known", 1920, 1080, {0, 0, 1280, 1024}, {}, {0, 152, 1280, 720}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowFit fit = WindowFit::Place(c.width, c.height, c.usable, c.frame, kMinWidth, kMinHeight);
        EXPECT_EQ(fit.client.x, c.client.x);
        EXPECT_EQ(fit.client.y, c.client.y);
        EXPECT_EQ(fit.client.width, c.client.width);
        EXPECT_EQ(fit.client.height, c.client.height);
        EXPECT_EQ(fit.shrunk, c.shrunk);
        // Frame and all, inside.
        EXPECT_GE(fit.client.x - c.frame.left, c.usable.x);
        EXPECT_GE(fit.client.y - c.frame.top, c.usable.y);
        EXPECT_LE(fit.client.x + fit.client.width + c.frame.right, c.usable.x + c.usable.width);
        EXPECT_LE(fit.client.y + fit.client.height + c.frame.bottom, c.usable.y + c.usable.height);
    }
}

// Where the area is smaller than the window may be, the window keeps its minimum and, along
// that side, starts at the area's edge, where its title bar can still be reached.
TEST(WindowFitTest, AScreenTooSmallForTheMinimumGetsTheMinimumAtItsCorner) {
    struct Case {
        const char* name;
        int width, height;
        ScreenRect usable;
        ScreenRect client;
    };
    const Case cases[] = {
        {"a very tall request", 400, 4000, {0, 0, 1280, 1024}, {550, 24, 180, 999}},
        {"a tiny screen: centred across, at the top", 540, 960, {10, 20, 200, 300}, {20, 44, 180, 320}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowFit fit = WindowFit::Place(c.width, c.height, c.usable, {24, 1, 1, 1}, kMinWidth, kMinHeight);
        EXPECT_TRUE(fit.shrunk);
        EXPECT_EQ(fit.client.x, c.client.x);
        EXPECT_EQ(fit.client.y, c.client.y);
        EXPECT_EQ(fit.client.width, c.client.width);
        EXPECT_EQ(fit.client.height, c.client.height);
    }
}

}  // namespace
