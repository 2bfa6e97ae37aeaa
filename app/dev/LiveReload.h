#pragma once
// LiveReload (--dev, window runs): template, level and animator files saved while the game
// runs take effect without a restart. Poll, once a frame, looks at the files' modification
// times about twice a second (real time). Changed files are checked as --validate checks
// them; when all are sound the asset cache is emptied and the current level is replaced
// by a new copy of its template, keeping the level's progress and the character with its
// bag (docs/dev-reload.md says what is kept and what restarts). A file with errors has
// each error logged, and what runs is kept.
#include <chrono>
#include <filesystem>
#include <map>
#include <vector>

namespace engine {
class Engine;
}

namespace forgeland::dev {

class LiveReload {
public:
    // The folders under `assetsRoot` whose .json files are watched.
    static constexpr const char* kWatched[] = {"templates", "levels", "animators"};

    // The files as they are now are the baseline: only later saves reload.
    // `intervalSeconds` is the least real time between two looks at the files.
    // While it lives, template copies keep their baselines (see KeepTemplateBaselines), so
    // "write to file" writes only what was tuned.
    LiveReload(engine::Engine& engine, std::filesystem::path assetsRoot, double intervalSeconds = 0.5);
    ~LiveReload();
    LiveReload(const LiveReload&) = delete;
    LiveReload& operator=(const LiveReload&) = delete;

    void Poll();

private:
    using Times = std::map<std::filesystem::path, std::filesystem::file_time_type>;
    Times Look() const;
    void Apply(const std::vector<std::filesystem::path>& changed);
    bool ReloadLevel();

    engine::Engine& engine_;
    std::filesystem::path root_;
    std::chrono::steady_clock::duration interval_;
    std::chrono::steady_clock::time_point next_{};
    Times seen_;
};

}  // namespace forgeland::dev
