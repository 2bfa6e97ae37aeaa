#include "app/dev/LiveReload.h"

#include <system_error>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/LoadError.h"
#include "engine/assets/Template.h"
#include "engine/assets/Validate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "game/core/GameLoop.h"
#include "game/core/InjectionMasterSetup.h"

namespace forgeland::dev {
namespace {

template <class T>
T* FindInWorld(engine::World& world) {
    for (auto& scene : world.scenes())
        for (auto& root : scene->roots())
            if (T* found = root->GetComponentInChildren<T>()) return found;
    return nullptr;
}

}  // namespace

LiveReload::LiveReload(engine::Engine& engine, std::filesystem::path assetsRoot, double intervalSeconds)
    : engine_(engine),
      root_(std::move(assetsRoot)),
      interval_(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double>(intervalSeconds))),
      seen_(Look()) {
    next_ = std::chrono::steady_clock::now() + interval_;
    engine::KeepTemplateBaselines(true);
}

LiveReload::~LiveReload() { engine::KeepTemplateBaselines(false); }

LiveReload::Times LiveReload::Look() const {
    Times times;
    for (const char* folder : kWatched) {
        std::error_code ec;
        std::filesystem::recursive_directory_iterator it(root_ / folder, ec), end;
        // A folder that is missing or unreadable just has nothing to watch.
        for (; !ec && it != end; it.increment(ec)) {
            if (it->path().extension() != ".json" || !it->is_regular_file(ec)) continue;
            auto time = it->last_write_time(ec);
            if (!ec) times[it->path()] = time;
        }
    }
    return times;
}

void LiveReload::Poll() {
    const auto now = std::chrono::steady_clock::now();
    if (now < next_) return;
    next_ = now + interval_;
    Times now_times = Look();
    std::vector<std::filesystem::path> changed;
    for (auto& [file, time] : now_times) {
        auto it = seen_.find(file);
        if (it == seen_.end() || it->second != time) changed.push_back(file);
    }
    // A deleted file is not reloaded: what it gave stays in play until the level changes
    // or the file comes back. Said once, when it goes.
    for (auto& [file, time] : seen_)
        if (!now_times.count(file))
            engine::Log::Warning("[dev] " + engine::DisplayPath(file) +
                                 " was deleted; the running level keeps what it loaded from it");
    // Each save is looked at once: a file with errors is not reported again until saved again.
    seen_ = std::move(now_times);
    if (!changed.empty()) Apply(changed);
}

void LiveReload::Apply(const std::vector<std::filesystem::path>& changed) {
    bool sound = true;
    for (auto& file : changed) {
        engine::LoadErrors errors = engine::ValidateFile(file.string());
        if (errors.empty()) continue;
        sound = false;
        engine::LogErrors(errors);
        engine::Log::Error("[dev] " + engine::DisplayPath(file) + " not reloaded: " + std::to_string(errors.size()) +
                           " error(s); the running level is kept");
    }
    if (!sound) return;
    // Every asset is read again from its file; what runs keeps what it holds until replaced.
    engine::AssetDatabase::Clear();
    if (!ReloadLevel()) return;
    for (auto& file : changed) engine::Log::Info("[dev] reloaded " + engine::DisplayPath(file));
}

bool LiveReload::ReloadLevel() {
    auto* setup = FindInWorld<Core::InjectionMasterSetup>(engine_.world());
    auto* loop = FindInWorld<Core::GameLoop>(engine_.world());
    if (!setup || !loop) {
        engine::Log::Warning("[dev] the scene has no game loop with a level catalogue: nothing to reload");
        return false;
    }
    const std::string path = setup->levelsScriptable.Path();
    std::string error;
    if (path.empty() || !setup->levelsScriptable.Load(path, error)) {
        engine::Log::Error("[dev] the level catalogue could not be loaded again" +
                           (error.empty() ? std::string(": it names no file") : ": " + error));
        return false;
    }
    // Between two levels there is nothing to replace: the next level comes from the new files.
    loop->ReloadLevelInPlace(setup->levelsScriptable.asset);
    return true;
}

}  // namespace forgeland::dev
