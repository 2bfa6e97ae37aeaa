#pragma once
// The state dump (`--dump-state FILE`): a JSON snapshot of every live object of every
// loaded scene, in hierarchy order:
//
//   {"scenes": [{"name": "Game", "objects": [
//      {"path": "Player/Rig", "active": true, "activeInHierarchy": true, "components": [
//         {"type": "CharacterBag", "enabled": true,
//          "fields": {"maxCapacity": 10, "itemsRoot": {"object": "Player/Rig/Spine1", "component": "Transform"}},
//          "count": 3}]}]}]}
//
// Fields come from each component's Fields description: references as the referenced
// object's path (and component type), null when absent; assets as their path. After that,
// Component::DumpState(entry) receives the component's entry and adds its run-time state as
// members of its own (counts and the like), next to "type", "enabled" and "fields".
// Objects already being destroyed are left out.
#include <filesystem>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/World.h"

namespace engine {

nlohmann::ordered_json DumpState(World& world);
// Writes the dump, indented; logs an error and returns false when the file cannot be written.
bool WriteStateDump(World& world, const std::filesystem::path& file);

}  // namespace engine
