#pragma once
// AssetDatabase: loads assets by their path under the assets folder, once per type and path.
// An asset type T provides
//   static std::shared_ptr<T> LoadAsset(const std::filesystem::path& file, std::string& error);
// Paths are confined to the assets folder: an absolute path or one that climbs out ("../")
// finds nothing.
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <typeindex>

namespace engine {

class AssetDatabase {
public:
    static void SetRoot(std::filesystem::path root);
    static const std::filesystem::path& Root();
    // The file for an asset path, or none when the path would leave the assets folder.
    static std::optional<std::filesystem::path> Resolve(const std::string& assetPath);
    // The asset path of a file under the assets folder (what Resolve turns back into it), or
    // none for a file outside it.
    static std::optional<std::string> AssetPathOf(const std::filesystem::path& file);
    // Confines `relative` to `base`: none for absolute paths and paths that climb out.
    static std::optional<std::filesystem::path> Confine(const std::filesystem::path& base,
                                                        const std::string& relative);

    template <class T>
    static std::shared_ptr<T> Load(const std::string& assetPath, std::string& error) {
        auto key = std::make_pair(std::type_index(typeid(T)), assetPath);
        {
            std::lock_guard lock(Mutex());
            auto it = Cache().find(key);
            if (it != Cache().end()) return std::static_pointer_cast<T>(it->second);
        }
        auto file = Present(assetPath, error);
        if (!file) return nullptr;
        std::shared_ptr<T> asset = T::LoadAsset(*file, error);
        if (!asset) return nullptr;
        std::lock_guard lock(Mutex());
        Cache()[key] = asset;
        return asset;
    }
    // Forgets every cached asset (tests, and after editing files).
    static void Clear();
    // Whether Load could find the file at all; `error` says why not, as Load would.
    static bool CheckPresent(const std::string& assetPath, std::string& error) {
        return Present(assetPath, error).has_value();
    }
    // While one lives, on-demand references load when their field is read (--validate).
    class LoadEverythingNow {
    public:
        LoadEverythingNow();
        ~LoadEverythingNow();
        LoadEverythingNow(const LoadEverythingNow&) = delete;
        LoadEverythingNow& operator=(const LoadEverythingNow&) = delete;
    };

private:
    static std::optional<std::filesystem::path> Present(const std::string& assetPath, std::string& error);
    static std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>>& Cache();
    static std::mutex& Mutex();
};

}  // namespace engine
