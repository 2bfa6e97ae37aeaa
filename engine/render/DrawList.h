#pragma once
// DrawList: everything one frame draws, filled by the scene layer and read by the renderer.
// It holds plain values only (no GL, no scene objects; model meshes by a pointer to their
// immutable data, which the scene's assets keep alive through the frame), so it can be
// built and checked in tests without a window. The 3D part is drawn first, then the world canvases with it,
// depth-tested; the screen canvas is drawn over everything in order.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class MeshData;

// The logical 9:16 canvas the UI is laid out on. A portrait screen taller than 9:16 gets a
// frame as wide and taller (Letterbox::FrameFor; the Screen has its size); the window shows
// any other shape letterboxed.
inline constexpr int kCanvasWidth = 1080;
inline constexpr int kCanvasHeight = 1920;

// Built-in meshes, all centred on their local origin, y up. Sizes in world units:
//   Box      1 x 1 x 1
//   Cylinder diameter 1, height 2
//   Sphere   diameter 1
//   Capsule  diameter 1, height 2 (hemispherical ends)
//   Plane    10 x 10 in x-z, facing +y, one-sided
//   Cone     base diameter 1 at y = -0.5, apex at y = +0.5
enum class Primitive { Box, Cylinder, Sphere, Capsule, Plane, Cone };
inline constexpr int kPrimitiveCount = 6;

struct DrawCamera {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};  // for the aspect of DrawList::frameSize
};

struct DirectionalLight {
    glm::vec3 direction{-0.35f, -1.0f, -0.5f};  // the way the light travels; need not be unit
    glm::vec3 colour{0.75f, 0.75f, 0.72f};
    glm::vec3 ambient{0.4f, 0.42f, 0.45f};
};

struct MeshInstance {
    Primitive primitive = Primitive::Box;
    glm::mat4 world{1.0f};
    glm::vec4 colour{1.0f};  // alpha is ignored: meshes are opaque
    bool castsBlobShadow = false;  // a soft disc on the ground plane y = 0, under the mesh
};

// One placed copy of a model's mesh. Static meshes are drawn as `world` places them; a
// skinned mesh's vertices follow its joints instead (their matrices are already in the
// world), and `world` only places its blob shadow.
struct ModelMeshInstance {
    const MeshData* mesh = nullptr;  // must be owned by a std::shared_ptr
    glm::mat4 world{1.0f};
    glm::vec4 colour{1.0f};  // multiplies the mesh's own colours; alpha is ignored
    bool castsBlobShadow = false;
    std::uint32_t firstJoint = 0;  // skinned: the first of its skin's matrices in DrawList::joints
};

// A rectangle in logical canvas pixels, from the bottom-left corner.
struct CanvasRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// A coloured or textured rectangle: images, raw images, panels.
struct CanvasQuad {
    CanvasRect rect;
    float rotationDegrees = 0.0f;  // counter-clockwise about z, around the pivot
    glm::vec2 pivot{0.5f, 0.5f};   // inside rect, 0..1 from its bottom-left
    glm::vec4 colour{1.0f};        // tint; alpha already includes any canvas-group alpha
    std::string sprite;            // image file; empty draws plain colour
    std::uint32_t texture = 0;     // from Renderer::CreateTexture; when set, wins over sprite
    CanvasRect uv{0.0f, 0.0f, 1.0f, 1.0f};  // part of the image shown, 0..1 from its
                                             // bottom-left; beyond 0..1 the image repeats

    // Back to the defaults, keeping the sprite string's storage.
    void Reset() {
        std::string keep = std::move(sprite);
        *this = CanvasQuad{};
        keep.clear();
        sprite = std::move(keep);
    }
};

enum class TextAlign { Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };

// One text label, placed inside rect by its alignment. Text is not clipped to rect.
struct CanvasLabel {
    std::string text;  // UTF-8; '\n' starts a new line
    CanvasRect rect;
    float fontSize = 36.0f;  // logical pixels per em
    glm::vec4 colour{1.0f};  // alpha already includes any canvas-group alpha
    TextAlign align = TextAlign::Center;
    TextVerticalAlign verticalAlign = TextVerticalAlign::Middle;

    // Back to the defaults, keeping the text string's storage.
    void Reset() {
        std::string keep = std::move(text);
        *this = CanvasLabel{};
        keep.clear();
        text = std::move(keep);
    }
};

using CanvasItem = std::variant<CanvasQuad, CanvasLabel>;

// A canvas placed in the world. Its items are laid out in its own canvas units, as on the
// screen, and stand in DrawList::worldItems; canvasToWorld places that plane in the world.
struct WorldCanvas {
    glm::mat4 canvasToWorld{1.0f};  // canvas units from its bottom-left (z = 0) to world units
    glm::vec2 size{0.0f};           // its rect in canvas units
    float viewDepth = 0.0f;         // of the rect's centre, in front of the camera [Units: world]
    std::size_t firstItem = 0;      // into DrawList::worldItems
    std::size_t itemCount = 0;
};

struct DrawList {
    // The logical frame the list was built for: the screen canvas's items lie in 0..size,
    // and the renderer fits this shape into its target. [Units: logical pixels]
    glm::ivec2 frameSize{kCanvasWidth, kCanvasHeight};
    glm::vec4 clearColour{0.55f, 0.75f, 0.92f, 1.0f};
    DrawCamera camera;
    DirectionalLight light;
    std::vector<MeshInstance> meshes;  // order does not matter: depth-tested, opaque
    std::vector<ModelMeshInstance> modelMeshes;    // static model meshes, likewise
    std::vector<ModelMeshInstance> skinnedMeshes;  // skinned model meshes, likewise
    // Each skinned instance's joint matrices (a joint's world placement times its inverse
    // bind matrix), one skin after another.
    std::vector<glm::mat4> joints;
    // Back to front (farthest viewDepth first); within one canvas, later items are drawn on top.
    std::vector<WorldCanvas> worldCanvases;
    std::vector<CanvasItem> worldItems;  // the items of every world canvas, canvas by canvas
    std::vector<CanvasItem> canvas;    // the screen, back to front: later items are drawn on top

    std::span<const CanvasItem> ItemsOf(const WorldCanvas& c) const {
        return std::span<const CanvasItem>(worldItems).subspan(c.firstItem, c.itemCount);
    }

    // Empties every part but keeps their storage, for refilling every frame. The items'
    // strings are kept too, for NewQuad and NewLabel to hand out again.
    void Clear() {
        meshes.clear();
        modelMeshes.clear();
        skinnedMeshes.clear();
        joints.clear();
        worldCanvases.clear();
        // Spares are taken from the back, so the first item built next frame gets the
        // strings of the first item of this one: in a frame like the last, each string
        // fits in the storage it had and nothing is allocated. Built first, world items
        // go on last.
        Recycle(canvas);
        Recycle(worldItems);
    }

    // Appends a default quad or label to `items` (one of this list's item vectors) and
    // returns it, its strings empty but with storage from an earlier frame.
    CanvasQuad& NewQuad(std::vector<CanvasItem>& items) { return Take(items, spareQuads_); }
    CanvasLabel& NewLabel(std::vector<CanvasItem>& items) { return Take(items, spareLabels_); }

private:
    void Recycle(std::vector<CanvasItem>& items) {
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            if (auto* quad = std::get_if<CanvasQuad>(&*it)) spareQuads_.push_back(std::move(*quad));
            else spareLabels_.push_back(std::move(std::get<CanvasLabel>(*it)));
        }
        items.clear();
    }
    template <typename T>
    static T& Take(std::vector<CanvasItem>& items, std::vector<T>& spares) {
        if (spares.empty()) return std::get<T>(items.emplace_back(T{}));
        T& item = std::get<T>(items.emplace_back(std::move(spares.back())));
        spares.pop_back();
        item.Reset();
        return item;
    }
    std::vector<CanvasQuad> spareQuads_;
    std::vector<CanvasLabel> spareLabels_;
};

}  // namespace engine
