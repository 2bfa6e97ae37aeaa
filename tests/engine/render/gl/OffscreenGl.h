#pragma once
// A hidden window and renderer on Mesa's software rasteriser, for tests that draw.
// Creating it fails the test, loudly, when no GL context can be had: a renderer test that
// quietly skipped would pass on a machine where the renderer is broken.
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "engine/render/gl/Renderer.h"
#include "engine/render/gl/Window.h"

namespace engine::testing {

// 540 x 960 keeps reference pictures small and runs the half-density path (text is
// rasterised at half the logical size).
inline WindowConfig OffscreenConfig(int frameWidth = 540, int frameHeight = 960) {
    WindowConfig config;
    config.offscreen = true;
    config.width = frameWidth;
    config.height = frameHeight;
    config.frameWidth = frameWidth;
    config.frameHeight = frameHeight;
    return config;
}

class OffscreenGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Forced, not defaulted: the pictures must come from the same rasteriser everywhere.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        window = Window::Create(OffscreenConfig());
        ASSERT_NE(window, nullptr) << "no offscreen OpenGL ES 3.0 context (see the logged error)";
        RendererConfig config;
        config.assetsDir = FORGELAND_SOURCE_ASSETS;
        renderer = Renderer::Create(*window, config);
        ASSERT_NE(renderer, nullptr) << "the renderer did not build its shaders";
    }
    void TearDown() override {
        renderer.reset();  // before the window: it owns objects in the window's context
        window.reset();
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
};

}  // namespace engine::testing
