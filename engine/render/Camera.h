#pragma once
// Camera: a perspective view from its object's transform, looking along the transform's
// forward (+z) with its up (+y). Screen points are pixels from the bottom-left of the
// Screen frame; a screen point's z is the depth along the camera's forward (negative
// behind the camera).
//
// The view's width is the 9:16 frame's on every taller frame: fieldOfView is the vertical
// angle of a frame 9:16 or wider, and a taller one (a phone's screen) widens the vertical
// angle to keep the horizontal one, so it shows the same world at the same size with more
// above and below, rather than cutting off the sides.
//
// Hazard for renderers: a transform's right (+x) must show on the right of the screen
// while the camera looks along +z, so viewMatrix() mirrors z (view space looks along -z,
// as glm::perspective expects). The view-projection therefore flips triangle winding:
// outside faces that wind counter-clockwise in world space arrive clockwise on screen.
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"

namespace engine {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
};

class Camera : public Behaviour {
public:
    float fieldOfView = 60.0f;      // vertical, on a 9:16 frame [Limits: 0 < value < 180] [Units: Degrees]
    float nearClipPlane = 0.3f;     // [Limits: 0 < value < farClipPlane] [Units: world]
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.55f, 0.75f, 0.92f, 1.0f};

    void Fields(FieldVisitor& v) override {
        v("fieldOfView", fieldOfView);
        v("nearClipPlane", nearClipPlane);
        v("farClipPlane", farClipPlane);
        v("backgroundColor", backgroundColor);
    }

    // The first enabled camera on an active object tagged "MainCamera", else the first
    // enabled camera, in hierarchy order over the loaded scenes; null when there is none.
    static Camera* main();

    // Screen width / height.
    float aspect() const;
    glm::mat4 viewMatrix() const;        // world to view (view space looks along -z)
    glm::mat4 projectionMatrix() const;  // view to clip, OpenGL depth range
    // The vertical angle the projection uses on the current frame. [Units: Degrees]
    float verticalFieldOfView() const;

    // (x, y) pixels from the bottom-left, z depth in front of the camera. A point behind
    // the camera gets negative z, and its x and y are mirrored through the screen centre.
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // The inverse: the world point at pixel (x, y) and depth z in front of the camera.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    // From the camera's position through pixel (x, y).
    Ray ScreenPointToRay(const glm::vec2& screen) const;

private:
    // Both matrices are asked for many times a frame (pointers, labels, the draw list) and
    // change far less often: kept until the transform's stamp, or a lens value or the screen
    // size, differs from what they were made from.
    struct ViewCache {
        bool valid = false;
        uint64_t stamp = 0;
        glm::mat4 matrix{1.0f};
    };
    struct ProjectionCache {
        bool valid = false;
        float fieldOfView = 0, nearClipPlane = 0, farClipPlane = 0;
        int width = 0, height = 0;
        glm::mat4 matrix{1.0f};
    };
    mutable ViewCache view_;
    mutable ProjectionCache projection_;
};

}  // namespace engine
