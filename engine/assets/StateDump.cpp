/*
 * Takes a JSON snapshot of the world's scenes and can write it to a file. Each scene's tree is
 * flattened into one list by a recursive walk, with a parent placed before its children.
 * References are written as paths, so the snapshot needs no generated ids and no walk ahead of the
 * output.
 */
#include "engine/assets/StateDump.h"

#include <string>

#include "engine/assets/JsonFieldWriter.h"
#include "engine/assets/LoadError.h"
#include "engine/io/OutputFile.h"
#include "engine/log/Log.h"

namespace engine {

using json = nlohmann::ordered_json;

namespace {

// A target that is neither a game object nor a component gives null.
json RefByPath(Object& target) {
    if (auto* object = dynamic_cast<GameObject*>(&target)) return json{{"object", object->Path()}};
    if (auto* component = dynamic_cast<Component*>(&target))
        return json{{"object", component->gameObject().Path()}, {"component", ComponentTypeName(*component)}};
    return json();
}

// Returning here also leaves out the whole subtree of an object being destroyed, since its
// children are reached only through it.
void DumpObject(GameObject& object, json& out) {
    if (object.IsDestroying()) return;
    json entry = json::object();
    entry["path"] = object.Path();
    entry["tag"] = object.tag();
    entry["active"] = object.activeSelf();
    entry["activeInHierarchy"] = object.activeInHierarchy();
    json components = json::array();
    for (auto& c : object.components()) {
        if (c->IsDestroying()) continue;
        json ce = json::object();
        ce["type"] = ComponentTypeName(*c);
        if (c->IsBehaviour()) ce["enabled"] = static_cast<Behaviour&>(*c).enabled();
        ce["fields"] = JsonFieldWriter::Write([&](FieldVisitor& v) { c->Fields(v); }, RefByPath);
        // Comes after the standard members because ordered_json keeps insertion order, so members
        // added here follow "fields".
        c->DumpState(ce);
        components.push_back(std::move(ce));
    }
    entry["components"] = std::move(components);
    // The entry goes in before the recursion, which appends to the same list; that puts parents
    // first.
    out.push_back(std::move(entry));
    for (auto& child : object.children()) DumpObject(*child, out);
}

}  // namespace

json DumpState(World& world) {
    json scenes = json::array();
    for (auto& scene : world.scenes()) {
        json objects = json::array();
        for (auto& root : scene->roots()) DumpObject(*root, objects);
        scenes.push_back(json{{"name", scene->name()}, {"objects", std::move(objects)}});
    }
    return json{{"scenes", std::move(scenes)}};
}

bool WriteStateDump(World& world, const std::filesystem::path& file) {
    std::string error;
    if (!WriteOutputFile(file, DumpState(world).dump(2) + '\n', error)) {
        Log::Error("State dump: " + error);
        return false;
    }
    return true;
}

}  // namespace engine
