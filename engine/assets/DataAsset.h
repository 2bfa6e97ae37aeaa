#pragma once
// DataAsset: a plain JSON asset (the level catalogue, biomes, animator controllers, ...)
// that describes its fields with the same Fields visitor components use, so it is read
// with the same value rules and reports the same errors. The file names its type:
//
//   {"asset": "Biome", "fields": {"icon": "Resources/Icons/Forest.png",
//                                 "levels": ["templates/levels/Level1.json"]}}
//
// Write one as
//   class Biome : public engine::DataAssetOf<Biome> {
//   public:
//       void Fields(engine::FieldVisitor& v) override { v("icon", icon); v("levels", levels); }
//       ...
//   };
// and register it once at start-up with DataAssetTypes::Register<Biome>("Biome") so that
// `--validate` can check its files and a file of another asset type is refused.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/LoadError.h"
#include "engine/core/Fields.h"

namespace engine {

class DataAsset {
public:
    virtual ~DataAsset() = default;
    virtual void Fields(FieldVisitor& v) = 0;
};

struct DataAssetType {
    std::string name;  // as the "asset" member of its files says
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<DataAsset>()> create;
};

// The data asset types by name, in registration order.
class DataAssetTypes {
public:
    template <class T>
    static void Register(const std::string& name) {
        Add(DataAssetType{name, typeid(T), [] { return std::unique_ptr<DataAsset>(std::make_unique<T>()); }});
    }
    static const DataAssetType* FindByName(const std::string& name);
    static const DataAssetType* Find(std::type_index type);

private:
    static void Add(DataAssetType type);  // the first registration of a name or type wins
};

// Reads a parsed data asset file into `asset`. When `asset`'s type is registered, the
// file's "asset" member must name it. Returns every error found; `asset` may be partly set
// when there are errors, so callers drop it then.
LoadErrors ReadDataAsset(const nlohmann::ordered_json& file, const std::string& fileLabel, DataAsset& asset);
LoadErrors ReadDataAssetFile(const std::filesystem::path& file, DataAsset& asset);

// Gives a data asset type the LoadAsset entry point AssetDatabase calls.
template <class T>
class DataAssetOf : public DataAsset {
public:
    static std::shared_ptr<T> LoadAsset(const std::filesystem::path& file, std::string& error) {
        auto asset = std::make_shared<T>();
        LoadErrors errors = ReadDataAssetFile(file, *asset);
        if (!errors.empty()) {
            error = JoinErrors(errors);
            return nullptr;
        }
        return asset;
    }
};

}  // namespace engine
