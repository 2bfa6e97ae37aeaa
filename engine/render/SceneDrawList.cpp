/*
 * Rebuilds one frame's DrawList from the live scene. A single walk of the object tree emits mesh
 * instances at once but only gathers joysticks, whose quads must wait until the canvas items are
 * in, because later canvas entries draw on top.
 */
#include "engine/render/SceneDrawList.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/Joystick.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/CanvasItems.h"

namespace engine {
namespace {

void CollectMeshes(const GameObject& o, DrawList& out, std::vector<const Joystick*>& sticks) {
    // Ends the whole branch: children of an inactive object are not visited.
    if (!o.activeInHierarchy()) return;
    for (auto& c : o.components()) {
        if (auto* m = dynamic_cast<const MeshRenderer*>(c.get())) {
            if (m->visible()) out.meshes.push_back(m->ToMeshInstance());
        } else if (auto* j = dynamic_cast<const Joystick*>(c.get())) {
            if (j->isActiveAndEnabled()) sticks.push_back(j);
        }
    }
    for (auto& child : o.children()) CollectMeshes(*child, out, sticks);
}

void AddStick(const Joystick& stick, DrawList& out) {
    if (!stick.IsHeld()) return;
    constexpr float kBase = 300, kHandle = 140;
    glm::vec2 base = stick.BasePosition();
    glm::vec2 handle = base + stick.HandleOffset();
    CanvasQuad b;
    // The stick position is the quad's centre while rect starts at its bottom-left, hence the
    // half-size shift: a base at (540, 400) gives a corner at (390, 250).
    b.rect = {base.x - kBase / 2, base.y - kBase / 2, kBase, kBase};
    b.sprite = "Resources/UI/joystick_base.png";
    b.colour = {1, 1, 1, 0.6f};
    out.canvas.push_back(b);
    CanvasQuad h;
    h.rect = {handle.x - kHandle / 2, handle.y - kHandle / 2, kHandle, kHandle};
    h.sprite = "Resources/UI/joystick_handle.png";
    h.colour = {1, 1, 1, 0.9f};
    out.canvas.push_back(h);
}

}  // namespace

void BuildDrawList(World& world, DrawList& out) {
    out.Clear();
    // Camera::main() searches the current World, so `world` should be that one. With no camera,
    // the matrices already in `out` stay, as Clear() does not touch them.
    if (Camera* cam = Camera::main()) {
        out.camera.view = cam->viewMatrix();
        out.camera.projection = cam->projectionMatrix();
    }
    std::vector<const Joystick*> sticks;
    for (auto& scene : world.scenes())
        for (auto& root : scene->roots()) CollectMeshes(*root, out, sticks);
    CollectAllCanvasItems(out.canvas);
    for (auto* s : sticks) AddStick(*s, out);
}

}  // namespace engine
