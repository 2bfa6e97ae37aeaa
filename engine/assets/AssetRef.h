#pragma once
// AssetRef<T>: an editor-set reference to an asset by path (a template, a sprite, a clip,
// a controller, a data asset). Copies share the loaded asset.
#include <memory>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Fields.h"

namespace engine {

template <class T>
struct AssetRef final : AssetField {
    std::string path;
    std::shared_ptr<T> asset;

    AssetRef() = default;
    AssetRef(const AssetRef&) = default;
    AssetRef& operator=(const AssetRef&) = default;

    T* get() const { return asset.get(); }
    T* operator->() const { return asset.get(); }
    explicit operator bool() const { return asset != nullptr; }

    const std::string& Path() const override { return path; }
    bool Load(const std::string& p, std::string& error) override {
        path = p;
        asset = AssetDatabase::Load<T>(p, error);
        return asset != nullptr;
    }
    std::type_index Type() const override { return typeid(T); }
    void CopyFrom(const AssetField& other) override {
        if (auto* o = dynamic_cast<const AssetRef<T>*>(&other)) *this = *o;
    }
};

}  // namespace engine
