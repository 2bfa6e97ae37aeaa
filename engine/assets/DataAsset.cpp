/*
 * Keeps the registry of data asset types and fills a DataAsset from JSON through the asset's own
 * Fields. ReadDataAssetFile parses the file and hands it to ReadDataAsset, which checks the outer
 * object and its type name before the fields are visited. Errors are gathered in a list rather
 * than ending the read at the first, except where the rest could not be read sensibly.
 */
#include "engine/assets/DataAsset.h"

#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/assets/JsonFieldReader.h"
#include "engine/assets/JsonFile.h"
#include "engine/log/Log.h"

namespace engine {

using json = nlohmann::ordered_json;

namespace {
std::vector<DataAssetType>& Types() {
    static std::vector<DataAssetType> types;
    return types;
}
std::mutex& TypesMutex() {
    static std::mutex m;
    return m;
}
}  // namespace

void DataAssetTypes::Add(DataAssetType type) {
    std::lock_guard lock(TypesMutex());
    for (auto& t : Types()) {
        // A clash on either one refuses the newcomer, so names and types stay one to one.
        if (t.name == type.name || t.type == type.type) {
            Log::Warning("Data asset type registered twice: " + type.name);
            return;
        }
    }
    Types().push_back(std::move(type));
}

// The pointer leads into the registry's vector, which a later Add may reallocate, so finish
// registering before keeping one.
const DataAssetType* DataAssetTypes::FindByName(const std::string& name) {
    std::lock_guard lock(TypesMutex());
    for (auto& t : Types())
        if (t.name == name) return &t;
    return nullptr;
}

const DataAssetType* DataAssetTypes::Find(std::type_index type) {
    std::lock_guard lock(TypesMutex());
    for (auto& t : Types())
        if (t.type == type) return &t;
    return nullptr;
}

LoadErrors ReadDataAsset(const json& file, const std::string& fileLabel, DataAsset& asset) {
    LoadErrors errors;
    auto error = [&](const std::string& field, const std::string& message) {
        errors.push_back(LoadError{fileLabel, "", "", field, message});
    };
    if (!file.is_object() || !file.contains("asset")) {
        error("", "not a data asset file: expected {\"asset\": \"Type\", \"fields\": {...}}");
        return errors;
    }
    const json& typeName = file["asset"];
    // `asset` is a reference to a polymorphic class, so typeid gives the object's real type, such
    // as Biome, not DataAsset. The result is null for an unregistered type, and the name check is
    // then skipped.
    const DataAssetType* expected = DataAssetTypes::Find(typeid(asset));
    std::string name = expected ? expected->name : "data asset";
    if (!typeName.is_string()) {
        // Reading goes on after this error, with `name` as set above, so faults in the fields are
        // reported in the same pass.
        error("asset", "expected a type name, got " + JsonFieldReader::Describe(typeName));
    } else if (expected && typeName.get<std::string>() != expected->name) {
        // Stops here, since another type's fields would only add misleading errors.
        error("asset", "a " + typeName.get<std::string>() + " file where a " + expected->name + " is expected");
        return errors;
    } else {
        name = typeName.get<std::string>();
    }
    for (auto it = file.begin(); it != file.end(); ++it)
        if (it.key() != "asset" && it.key() != "fields") error(it.key(), "unknown member");

    // Stands in when "fields" is absent or not an object, so the asset's Fields still runs.
    static const json empty = json::object();
    const json* fields = &empty;
    if (file.contains("fields")) {
        if (file["fields"].is_object()) fields = &file["fields"];
        else error("fields", "expected an object {...}, got " + JsonFieldReader::Describe(file["fields"]));
    }
    try {
        JsonFieldReader reader(*fields, FieldContext{fileLabel, "", name}, nullptr, errors);
        asset.Fields(reader);
        reader.Finish();
    } catch (const std::exception& e) {
        // Turns an exception from the asset's Fields into one more error, keeping those already
        // gathered.
        error("", std::string("load failed: ") + e.what());
    }
    return errors;
}

LoadErrors ReadDataAssetFile(const std::filesystem::path& file, DataAsset& asset) {
    const std::string label = DisplayPath(file);
    LoadErrors errors;
    json parsed;
    // A file that can't be read or parsed returns before `asset` is touched.
    if (!ReadJsonFile(file, label, parsed, errors)) return errors;
    return ReadDataAsset(parsed, label, asset);
}

}  // namespace engine
