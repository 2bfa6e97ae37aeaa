#pragma once
// Screen: the size of the game's frame in pixels and its safe area (the part free of
// notches and rounded corners). Headless runs keep the default portrait frame; a player's
// window sets the frame it shows, which may be taller (Letterbox::FrameFor), and may change
// it while the game runs. State belongs to the running Engine, so every test starts from
// the defaults.
#include "engine/render/Rect.h"

namespace engine {

class Screen {
public:
    static constexpr int kDefaultWidth = 1080;
    static constexpr int kDefaultHeight = 1920;

    static int width();
    static int height();
    // [Limits: width, height >= 1] Smaller values are raised to 1.
    static void SetResolution(int width, int height);

    // In pixels from the bottom-left. The full frame until SetSafeArea is called; a full
    // frame safe area follows later resolution changes.
    static Rect safeArea();
    static void SetSafeArea(const Rect& area);
    // Back to the full frame.
    static void ResetSafeArea();
};

}  // namespace engine
