#include "engine/ui/Resources.h"

#include <map>
#include <mutex>
#include <system_error>

#include "engine/assets/AssetDatabase.h"
#include "engine/log/Log.h"

namespace engine {
namespace {

std::mutex& CacheMutex() {
    static std::mutex m;
    return m;
}
// Keyed by the assets folder too, so a test that moves the root never sees stale results.
// A null entry remembers a miss, so a missing icon warns once, not once per counter.
std::map<std::pair<std::string, std::string>, std::shared_ptr<Sprite>>& Cache() {
    static std::map<std::pair<std::string, std::string>, std::shared_ptr<Sprite>> cache;
    return cache;
}

// The lexical check cannot see symbolic links; a link inside the folder that points out of
// it must find nothing either.
bool StaysInside(const std::filesystem::path& base, const std::filesystem::path& file) {
    std::error_code ec;
    auto realBase = std::filesystem::weakly_canonical(base, ec);
    if (ec) return false;
    auto realFile = std::filesystem::weakly_canonical(file, ec);
    if (ec) return false;
    auto rel = realFile.lexically_relative(realBase);
    return !rel.empty() && *rel.begin() != "..";
}

std::shared_ptr<Sprite> Find(const std::string& name) {
    const std::filesystem::path base = AssetDatabase::Root() / Resources::kFolder;
    auto confined = AssetDatabase::Confine(base, name);
    if (!confined) {
        Log::Warning("Resources: refused a name outside the " + std::string(Resources::kFolder) + " folder: " + name);
        return nullptr;
    }
    std::filesystem::path file = *confined;
    file += ".png";
    if (!StaysInside(base, file)) {
        Log::Warning("Resources: refused a name outside the " + std::string(Resources::kFolder) + " folder: " + name);
        return nullptr;
    }
    std::string assetPath = (std::filesystem::path(Resources::kFolder) / file.lexically_relative(base)).generic_string();
    std::string error;
    auto sprite = AssetDatabase::Load<Sprite>(assetPath, error);
    if (!sprite) Log::Warning("Resources: no sprite " + name + " (" + error + ")");
    return sprite;
}

}  // namespace

std::shared_ptr<Sprite> Resources::LoadSprite(const std::string& name) {
    auto key = std::make_pair(AssetDatabase::Root().string(), name);
    {
        std::lock_guard lock(CacheMutex());
        auto it = Cache().find(key);
        if (it != Cache().end()) return it->second;
    }
    auto sprite = Find(name);
    std::lock_guard lock(CacheMutex());
    Cache()[key] = sprite;
    return sprite;
}

void Resources::ClearCache() {
    std::lock_guard lock(CacheMutex());
    Cache().clear();
}

}  // namespace engine
