#include "engine/render_scene/SceneDrawList.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/Joystick.h"
#include "engine/model/ModelRenderer.h"
#include "engine/model/SkinnedMeshRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasItems.h"
#include "engine/ui/CanvasWalk.h"

namespace engine {
namespace {

void CollectMeshes(const GameObject& o, DrawList& out, std::vector<const Joystick*>& sticks) {
    if (!o.activeInHierarchy()) return;
    for (auto& c : o.components()) {
        // Most objects hold nothing but their transform (a skeleton's bones): no casts for it.
        if (c.get() == &o.transform()) continue;
        if (auto* m = dynamic_cast<const MeshRenderer*>(c.get())) {
            if (m->visible()) out.meshes.push_back(m->ToMeshInstance());
        } else if (auto* model = dynamic_cast<const ModelRenderer*>(c.get())) {
            model->AppendTo(out);
        } else if (auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(c.get())) {
            skinned->AppendTo(out);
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
    CanvasQuad& b = out.NewQuad(out.canvas);
    b.rect = {base.x - kBase / 2, base.y - kBase / 2, kBase, kBase};
    b.sprite = "Resources/UI/joystick_base.png";
    b.colour = {1, 1, 1, 0.6f};
    CanvasQuad& h = out.NewQuad(out.canvas);
    h.rect = {handle.x - kHandle / 2, handle.y - kHandle / 2, kHandle, kHandle};
    h.sprite = "Resources/UI/joystick_handle.png";
    h.colour = {1, 1, 1, 0.9f};
}

// True when the whole rect lies beyond one plane of the view volume, behind the camera
// included. Items that spill over their canvas's rect are culled with it.
bool OutsideView(const glm::mat4& canvasToClip, glm::vec2 size) {
    const glm::vec4 corners[4] = {canvasToClip * glm::vec4(0, 0, 0, 1), canvasToClip * glm::vec4(size.x, 0, 0, 1),
                                  canvasToClip * glm::vec4(size, 0, 1), canvasToClip * glm::vec4(0, size.y, 0, 1)};
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f})
            if (std::all_of(std::begin(corners), std::end(corners),
                            [&](const glm::vec4& c) { return side * c[axis] > c.w; }))
                return true;
    return false;
}

void AddWorldCanvases(DrawList& out) {
    const glm::mat4 viewProjection = out.camera.projection * out.camera.view;
    ForEachCanvas(Canvas::RenderMode::WorldSpace, [&](const Canvas& canvas) {
        if (!canvas.isActiveAndEnabled()) return;
        WorldCanvas placed;
        placed.canvasToWorld = canvas.CanvasToWorld();
        placed.size = canvas.size();
        if (OutsideView(viewProjection * placed.canvasToWorld, placed.size)) return;
        glm::vec4 centre = out.camera.view * placed.canvasToWorld * glm::vec4(placed.size * 0.5f, 0, 1);
        placed.viewDepth = -centre.z;  // view space looks along -z
        placed.firstItem = out.worldItems.size();
        CollectCanvasItems(canvas, out, out.worldItems);
        placed.itemCount = out.worldItems.size() - placed.firstItem;
        if (placed.itemCount > 0) out.worldCanvases.push_back(placed);
    });
    // Blended, so the farthest goes first; canvases at one depth keep their scene order.
    // An insertion sort: stable like std::stable_sort without its buffer, and the few
    // canvases in view come nearly in order from the frame before.
    auto& canvases = out.worldCanvases;
    for (size_t i = 1; i < canvases.size(); ++i) {
        WorldCanvas moving = canvases[i];
        size_t j = i;
        for (; j > 0 && canvases[j - 1].viewDepth < moving.viewDepth; --j) canvases[j] = canvases[j - 1];
        canvases[j] = moving;
    }
}

}  // namespace

void BuildDrawList(World& world, DrawList& out) {
    out.Clear();
    out.frameSize = {Screen::width(), Screen::height()};
    Camera* cam = Camera::main();
    if (cam) {
        out.camera.view = cam->viewMatrix();
        out.camera.projection = cam->projectionMatrix();
    }
    // Kept between frames for its storage; the sticks are drawn over the screen canvas.
    static thread_local std::vector<const Joystick*> sticks;
    sticks.clear();
    for (auto& scene : world.scenes())
        for (auto& root : scene->roots()) CollectMeshes(*root, out, sticks);
    if (cam) AddWorldCanvases(out);  // without a camera there is no depth to place them at
    CollectAllCanvasItems(out);
    for (auto* s : sticks) AddStick(*s, out);
}

}  // namespace engine
