#pragma once
// AssetRef<T>: an editor-set reference to an asset by path (a template, a sprite, a clip,
// a controller, a data asset). Copies share the loaded asset.
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Fields.h"

namespace engine {

// AssetPath: the path of an asset reference, one string that copies of the reference share.
// Every copy of a template copies its references; a path is longer than a string keeps in
// place, so a plain string cost each copy an allocation. Reads as a const std::string&.
class AssetPath {
public:
    AssetPath() = default;
    AssetPath(const std::string& text)  // NOLINT: set from a string, as the plain member was
        : text_(text.empty() ? nullptr : std::make_shared<const std::string>(text)) {}
    AssetPath(const char* text) : AssetPath(std::string(text)) {}  // NOLINT

    const std::string& str() const { return text_ ? *text_ : Empty(); }
    operator const std::string&() const { return str(); }  // NOLINT
    bool empty() const { return text_ == nullptr; }

    friend bool operator==(const AssetPath& a, std::string_view b) { return std::string_view(a.str()) == b; }
    friend std::string operator+(const std::string& a, const AssetPath& b) { return a + b.str(); }
    friend std::string operator+(const char* a, const AssetPath& b) { return a + b.str(); }
    friend std::string operator+(const AssetPath& a, const std::string& b) { return a.str() + b; }
    friend std::string operator+(const AssetPath& a, const char* b) { return a.str() + b; }

private:
    static const std::string& Empty() {
        static const std::string empty;
        return empty;
    }
    std::shared_ptr<const std::string> text_;
};

template <class T>
struct AssetRef final : AssetField {
    AssetPath path;
    std::shared_ptr<T> asset;

    AssetRef() = default;
    AssetRef(const AssetRef&) = default;
    AssetRef& operator=(const AssetRef&) = default;

    T* get() const { return asset.get(); }
    T* operator->() const { return asset.get(); }
    explicit operator bool() const { return asset != nullptr; }

    const std::string& Path() const override { return path.str(); }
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

// OnDemandAssetRef<T>: an AssetRef whose asset is read the first time it is asked for
// rather than when the field is read, for lists of assets a run may never need all of (a
// catalogue's levels). Reading the field checks only that the file is there, so a missing
// or out-of-folder path is still a load error of the field. Anything else wrong with the
// file shows when it is first asked for: logged as errors, and the reference reads as
// absent from then on. Asked for on the main thread.
namespace detail {
void ReportOnDemandFailure(const std::string& path, const std::string& error);
bool OnDemandLoadingDeferred();
}  // namespace detail

template <class T>
struct OnDemandAssetRef final : AssetField {
    std::string path;
    std::shared_ptr<T> asset;  // set once read (or by code that hands one over)

    T* get() const {
        Fetch();
        return asset.get();
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

    const std::string& Path() const override { return path; }
    bool Load(const std::string& p, std::string& error) override {
        path = p;
        asset.reset();
        failed_ = false;
        // --validate wants every error now, not on a day the asset is asked for.
        if (!detail::OnDemandLoadingDeferred()) {
            asset = AssetDatabase::Load<T>(p, error);
            return asset != nullptr;
        }
        return AssetDatabase::CheckPresent(p, error);
    }
    std::type_index Type() const override { return typeid(T); }
    void CopyFrom(const AssetField& other) override {
        if (auto* o = dynamic_cast<const OnDemandAssetRef<T>*>(&other)) *this = *o;
    }

private:
    void Fetch() const {
        if (asset || failed_ || path.empty()) return;
        std::string error;
        auto* self = const_cast<OnDemandAssetRef*>(this);
        self->asset = AssetDatabase::Load<T>(path, error);
        if (!asset) {
            self->failed_ = true;
            detail::ReportOnDemandFailure(path, error);
        }
    }
    bool failed_ = false;
};

}  // namespace engine
