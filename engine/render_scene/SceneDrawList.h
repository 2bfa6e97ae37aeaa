#pragma once
// Fills a frame's draw list from what the loaded scenes hold: the main camera, every
// visible mesh renderer and model renderer (skinned ones with their joint matrices), the world canvases in view (back to front), then the screen canvas
// in hierarchy order and the on-screen stick while a finger holds it.
#include "engine/render/DrawList.h"

namespace engine {

class World;

void BuildDrawList(World& world, DrawList& out);

}  // namespace engine
