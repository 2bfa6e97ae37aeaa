#pragma once
namespace engine {
// Registers the model module with the engine: model files for `--validate`; safe to call
// more than once.
void RegisterModelTypes();
}  // namespace engine
