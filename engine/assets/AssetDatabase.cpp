/*
 * Holds the state behind asset loading: the root folder, the cache with its mutex, and the count
 * that switches on-demand references to immediate loading. Load and CheckPresent both reach files
 * through Present, which has Resolve confine the path to the root and then checks that the file
 * exists. The cache is shared by all asset types and is used under Mutex.
 */
#include "engine/assets/AssetDatabase.h"

#include <atomic>

#include "engine/assets/AssetRef.h"
#include "engine/log/Log.h"

namespace engine {
namespace {
std::filesystem::path& RootPath() {
    static std::filesystem::path root = "assets";
    return root;
}
// A count rather than a flag, so scopes may nest or overlap: with two alive, ending one leaves 1
// and loading stays immediate until the second ends.
std::atomic<int> g_loadEverythingNow{0};
}  // namespace

AssetDatabase::LoadEverythingNow::LoadEverythingNow() { ++g_loadEverythingNow; }
AssetDatabase::LoadEverythingNow::~LoadEverythingNow() { --g_loadEverythingNow; }

bool detail::OnDemandLoadingDeferred() { return g_loadEverythingNow.load() == 0; }

void detail::ReportOnDemandFailure(const std::string& path, const std::string& error) {
    // The same shape as a field's error: one line naming the file, its own lines indented.
    if (error.find('\n') == std::string::npos) {
        Log::Error("cannot load \"" + path + "\": " + error);
        return;
    }
    std::string text = "cannot load \"" + path + "\":";
    size_t start = 0;
    // Blank lines are dropped: "a\n\nb" gives two indented lines. Replacing npos with the size
    // matters, because npos + 1 wraps to 0 and the loop would start over; instead the last piece
    // sets start to size + 1 and ends it.
    while (start <= error.size()) {
        size_t end = error.find('\n', start);
        if (end == std::string::npos) end = error.size();
        if (end > start) text += "\n  " + error.substr(start, end - start);
        start = end + 1;
    }
    Log::Error(text);
}

std::optional<std::filesystem::path> AssetDatabase::Present(const std::string& assetPath, std::string& error) {
    auto file = Resolve(assetPath);
    if (!file) {
        error = "asset path leaves the assets folder: " + assetPath;
        return std::nullopt;
    }
    if (!std::filesystem::exists(*file)) {
        error = "missing asset file: " + assetPath;
        return std::nullopt;
    }
    return file;
}

// Leaves the cache alone: paths already loaded keep giving the old root's assets until Clear.
void AssetDatabase::SetRoot(std::filesystem::path root) { RootPath() = std::move(root); }
const std::filesystem::path& AssetDatabase::Root() { return RootPath(); }

std::optional<std::filesystem::path> AssetDatabase::Confine(const std::filesystem::path& base,
                                                           const std::string& relative) {
    if (relative.empty()) return std::nullopt;
    std::filesystem::path rel(relative);
    // On Windows "C:x" and "/x" are not absolute, yet appending either with operator/ would
    // discard part or all of the base, hence the two extra tests.
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return std::nullopt;
    // Lexical check: no component may climb above the base.
    int depth = 0;
    // Normalizing first cancels inner climbs: "a/../b" becomes "b" and passes, while "a/../../b"
    // becomes "../b", takes depth to -1 and is refused.
    for (auto& part : rel.lexically_normal()) {
        if (part == "..") {
            if (--depth < 0) return std::nullopt;
        } else if (part != "." && !part.empty()) {
            ++depth;
        }
    }
    return base / rel.lexically_normal();
}

std::optional<std::filesystem::path> AssetDatabase::Resolve(const std::string& assetPath) {
    return Confine(Root(), assetPath);
}

std::optional<std::string> AssetDatabase::AssetPathOf(const std::filesystem::path& file) {
    const std::filesystem::path relative = file.lexically_normal().lexically_relative(Root().lexically_normal());
    if (relative.empty() || relative.is_absolute() || *relative.begin() == "..") return std::nullopt;
    if (!Resolve(relative.generic_string())) return std::nullopt;
    return relative.generic_string();
}

// The type is part of the key, so one path loaded as two types has two entries, and Load's cast
// from void always returns to the type that was stored.
std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>>& AssetDatabase::Cache() {
    static std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
    return cache;
}
// Not recursive: Load lets go of it before calling LoadAsset, so an asset may load others while it
// is being read.
std::mutex& AssetDatabase::Mutex() {
    static std::mutex m;
    return m;
}
// Drops only the cache's own references; an asset still held elsewhere lives on, and the next Load
// of its path makes a new object.
void AssetDatabase::Clear() {
    std::lock_guard lock(Mutex());
    Cache().clear();
}
}  // namespace engine
