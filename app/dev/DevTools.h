#pragma once
// DevTools: the developer overlay drawn over the game's picture in window runs (panels
// frame, scene, game and log; see docs/dev-tools.md). F1 opens and closes it.
//
// It is never made for a headless run, and a build configured with
// FORGELAND_DEV_TOOLS=OFF has none of it: Create then returns null and the run loop
// goes on as without it.
#include <memory>
#include <string>

#include "app/dev/Inspector.h"

namespace engine {
class Engine;
class PrefStore;
class Renderer;
class Window;
struct DrawList;
struct WindowEvent;
}  // namespace engine

namespace forgeland::dev {

struct DevContext {
    engine::Engine& engine;
    engine::Window& window;
    engine::Renderer& renderer;
    engine::PrefStore* prefs = nullptr;  // may be null: no preferences shown
    std::string assetsFolder;            // shown in the header: what the run loads and writes back to
};

class DevTools {
public:
    virtual ~DevTools() = default;
    // True when the overlay takes the event: the game must not see it. Only keys and
    // pointers are ever taken, and only while the overlay is open.
    virtual bool Takes(const engine::WindowEvent& event) = 0;
    virtual bool IsOpen() const = 0;
    virtual void SetOpen(bool open) = 0;
    // Draws the overlay over the frame `list` was rendered from (its camera places the
    // selected object's highlight). Call after the game's renderer, before the swap.
    virtual void Render(const engine::DrawList& list) = 0;
    // The seam for writing a template instance back to its file.
    virtual Inspector& inspector() = 0;
};

#if FORGELAND_DEV_TOOLS
inline constexpr bool kDevToolsCompiledIn = true;
// The overlay on the window's context, closed unless `open`.
std::unique_ptr<DevTools> CreateDevTools(const DevContext& context, bool open);
#else
inline constexpr bool kDevToolsCompiledIn = false;
inline std::unique_ptr<DevTools> CreateDevTools(const DevContext&, bool) { return nullptr; }
#endif

}  // namespace forgeland::dev
