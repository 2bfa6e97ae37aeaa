#pragma once
namespace engine {
// Registers the model module with the engine: its renderers, model files as templates and
// for `--validate`; safe to call more than once.
void RegisterModelTypes();
}  // namespace engine
