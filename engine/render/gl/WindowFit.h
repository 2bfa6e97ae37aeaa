#pragma once
// WindowFit: where a window of a wanted size goes on a display so that all of it, frame
// included, lies inside the display's usable area (the screen less its panels and docks).
// Pure arithmetic, no SDL, so it is tested without a display.
namespace engine {

// A rectangle of screen points, origin at the top-left as the OS has it.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The frame the window manager draws around the window's client area. [Units: screen points]
struct WindowBorders {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

struct WindowFit {
    ScreenRect client;    // the window's own area: its size, and where it goes
    bool shrunk = false;  // the wanted size did not fit

    // A wanted size that fits keeps its size; one that does not is scaled down to the largest
    // of its shape that does, so a portrait window stays portrait rather than growing bars
    // around the letterboxed picture. Never below `minWidth` x `minHeight`, even where that
    // does not fit. The window is centred in the usable area, its frame counted; along a side
    // where it is larger (at its minimum size) its frame starts at the area's edge.
    // [Limits: wanted sides > 0; a usable area with a side <= 0 places the window as wanted at
    // the area's corner]
    static WindowFit Place(int wantedWidth, int wantedHeight, const ScreenRect& usable, const WindowBorders& borders,
                           int minWidth, int minHeight);
};

}  // namespace engine
