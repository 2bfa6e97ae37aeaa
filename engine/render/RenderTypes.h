#pragma once
namespace engine {
// Registers Camera and MeshRenderer with the type registry; safe to call more than once.
void RegisterRenderTypes();
}  // namespace engine
