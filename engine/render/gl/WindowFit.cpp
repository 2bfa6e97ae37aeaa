#include "engine/render/gl/WindowFit.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Where a side of `size` goes along an area from `start` of `room` points, with `before`
// points of frame ahead of it.
int Centred(int start, int room, int before, int size) { return start + before + std::max(0, (room - size) / 2); }

}  // namespace

WindowFit WindowFit::Place(int wantedWidth, int wantedHeight, const ScreenRect& usable, const WindowBorders& borders,
                           int minWidth, int minHeight) {
    WindowFit fit;
    fit.client.width = wantedWidth;
    fit.client.height = wantedHeight;
    if (usable.width <= 0 || usable.height <= 0) {
        fit.client.x = usable.x + borders.left;
        fit.client.y = usable.y + borders.top;
        return fit;
    }
    const int roomX = usable.width - borders.left - borders.right;
    const int roomY = usable.height - borders.top - borders.bottom;
    if (wantedWidth > roomX || wantedHeight > roomY) {
        fit.shrunk = true;
        const double scale = std::min(double(std::max(roomX, 1)) / wantedWidth, double(std::max(roomY, 1)) / wantedHeight);
        // Down, so that rounding never pushes a side one point past the room.
        fit.client.width = std::max(minWidth, int(std::floor(wantedWidth * scale)));
        fit.client.height = std::max(minHeight, int(std::floor(wantedHeight * scale)));
    }
    fit.client.x = Centred(usable.x, roomX, borders.left, fit.client.width);
    fit.client.y = Centred(usable.y, roomY, borders.top, fit.client.height);
    return fit;
}

}  // namespace engine
