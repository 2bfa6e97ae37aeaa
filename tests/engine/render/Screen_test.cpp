/*
 * Checks the static Screen state that engines share: each new Engine starts from 1080 x 1920, and
 * the safe area covers the whole frame until one is set explicitly.
 */
#include <gtest/gtest.h>

#include "engine/render/Screen.h"
#include "engine/loop/Engine.h"

using namespace engine;

TEST(Screen, EachEngineStartsFromThePortraitDefault) {
    {
        Engine eng;
        Screen::SetResolution(640, 480);
        Screen::SetSafeArea({0, 40, 640, 400});
    }
    Engine eng;
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 1920);
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1080, 1920}));
}

TEST(Screen, FullFrameSafeAreaFollowsTheResolutionUntilSet) {
    Engine eng;
    Screen::SetResolution(720, 1280);
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 720, 1280}));

    Screen::SetSafeArea({0, 60, 720, 1180});
    Screen::SetResolution(1080, 1920);
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 60, 720, 1180})) << "an explicit safe area is the device's, kept";

    Screen::ResetSafeArea();
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1080, 1920}));
}

TEST(Screen, RefusesAnEmptyFrame) {
    Engine eng;
    // Zero and negative sizes both become 1, so the width and height stay usable as divisors.
    Screen::SetResolution(0, -5);
    EXPECT_EQ(Screen::width(), 1);
    EXPECT_EQ(Screen::height(), 1);
}
