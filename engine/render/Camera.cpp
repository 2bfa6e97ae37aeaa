#include "engine/render/Camera.h"

#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/DrawList.h"
#include "engine/render/Screen.h"

namespace engine {
namespace {

// Depth-first, parent before children, the first match wins.
Camera* FindCamera(const GameObject& object, bool mainTagOnly) {
    if (!object.activeInHierarchy()) return nullptr;
    if (!mainTagOnly || object.CompareTag("MainCamera"))
        for (auto& component : object.components())
            if (auto* c = dynamic_cast<Camera*>(component.get()))
                if (c->enabled()) return c;
    for (auto& child : object.children())
        if (Camera* c = FindCamera(*child, mainTagOnly)) return c;
    return nullptr;
}

Camera* FindCamera(bool mainTagOnly) {
    World* world = World::CurrentOrNull();
    if (!world) return nullptr;
    for (auto& scene : world->scenes())
        for (auto& root : scene->roots())
            if (Camera* c = FindCamera(*root, mainTagOnly)) return c;
    return nullptr;
}

}  // namespace

// A walk rather than a registry of cameras: a scene holds one or two cameras and callers
// take the main camera once at creation, and a walk can never hold a stale camera.
Camera* Camera::main() {
    if (Camera* tagged = FindCamera(true)) return tagged;
    return FindCamera(false);
}

float Camera::aspect() const { return float(Screen::width()) / float(Screen::height()); }

glm::mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    const uint64_t stamp = t.worldStamp();
    if (view_.valid && view_.stamp == stamp) return view_.matrix;
    // Rotation and position only: a scaled camera object must not scale the view.
    glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    view_.matrix = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(cameraToWorld);
    view_.stamp = stamp;
    view_.valid = true;
    return view_.matrix;
}

float Camera::verticalFieldOfView() const {
    constexpr float kReferenceAspect = float(kCanvasWidth) / float(kCanvasHeight);
    const float a = aspect();
    // 9:16 or wider as set; the 9:16 frame itself takes this path, so its projection is
    // the one it always had, to the bit.
    if (a >= kReferenceAspect) return fieldOfView;
    const float halfTan = std::tan(glm::radians(fieldOfView) * 0.5f) * kReferenceAspect / a;
    return glm::degrees(2.0f * std::atan(halfTan));
}

glm::mat4 Camera::projectionMatrix() const {
    const int width = Screen::width(), height = Screen::height();
    ProjectionCache& p = projection_;
    // The lens values are compared bit for bit: a field may be set to anything at any time.
    const bool same = p.valid && std::memcmp(&p.fieldOfView, &fieldOfView, sizeof(float)) == 0 &&
                      std::memcmp(&p.nearClipPlane, &nearClipPlane, sizeof(float)) == 0 &&
                      std::memcmp(&p.farClipPlane, &farClipPlane, sizeof(float)) == 0 && p.width == width &&
                      p.height == height;
    if (same) return p.matrix;
    p.matrix = glm::perspective(glm::radians(verticalFieldOfView()), aspect(), nearClipPlane, farClipPlane);
    p.fieldOfView = fieldOfView;
    p.nearClipPlane = nearClipPlane;
    p.farClipPlane = farClipPlane;
    p.width = width;
    p.height = height;
    p.valid = true;
    return p.matrix;
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    glm::vec4 view = viewMatrix() * glm::vec4(world, 1.0f);
    glm::vec4 clip = projectionMatrix() * view;
    float depth = -view.z;
    // On the camera plane the point has no screen position; put it at the centre.
    if (clip.w == 0.0f) return {Screen::width() * 0.5f, Screen::height() * 0.5f, depth};
    // Dividing by a negative w (behind the camera) mirrors the point through the centre.
    glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return {(ndc.x + 1.0f) * 0.5f * Screen::width(), (ndc.y + 1.0f) * 0.5f * Screen::height(), depth};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    glm::vec2 ndc{screen.x / Screen::width() * 2.0f - 1.0f, screen.y / Screen::height() * 2.0f - 1.0f};
    // Undo the projection at view depth z: x_ndc = x_view * p00 / z, y likewise.
    glm::mat4 p = projectionMatrix();
    float depth = screen.z;
    glm::vec3 view{ndc.x * depth / p[0][0], ndc.y * depth / p[1][1], -depth};
    return glm::vec3(glm::inverse(viewMatrix()) * glm::vec4(view, 1.0f));
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    glm::vec3 origin = transform().position();
    glm::vec3 through = ScreenToWorldPoint({screen.x, screen.y, 1.0f});
    return Ray{origin, glm::normalize(through - origin)};
}

}  // namespace engine
