// The whole game, headless, frame by frame, set up the way a `forgeland --headless` run is:
//   replay    the committed recording of the first two levels, without the bot;
//   idle      no input at all for 600 simulated seconds;
//   autoplay  the bot plays the first two levels.
// Each run prints simulated seconds per wall second (over the frames' own time), the mean
// and p99 cost of a frame, the cost of the frames where a level loads or goes or a region
// starts, and heap allocations per steady frame (counted by this program's own operator
// new, only inside frames, from a warm-up on and away from those switch frames).
//
// Every run is a child process of its own: the game keeps a little state per process
// (levels completed in this run, the registered types), and each run must start clean.
//
//   game_bench [--run replay|idle|autoplay|all] [--recording FILE] [--assets DIR]
//              [--seconds S] [--levels N] [--trace-allocs [N]]
// --trace-allocs prints the N (default 25) commonest call stacks of the steady frames'
// allocations, to find where they come from.
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "app/BridgeChoice.h"
#include "engine/EngineTypes.h"
#include "app/Options.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/LoadError.h"
#include "engine/assets/SceneLoader.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SoundHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/ReplaySource.h"
#include "engine/java/JavaBackend.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"
#include "engine/loop/Engine.h"
#include "game/bot/InstallAutoplay.h"
#include "game/core/RunProgress.h"
#include "game/core/Level.h"
#include "game/registry.h"

// ---- allocation counting -------------------------------------------------------------

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};

// Call stacks of counted allocations, when traced: noted for the frame under way, then
// kept in a fixed open-addressed table if the frame turns out steady. Neither allocates.
constexpr int kStackDepth = 14;
constexpr int kSkipFrames = 2;  // Note and operator new
constexpr size_t kTableSize = 1 << 14;
constexpr size_t kFrameRecords = 1 << 13;
struct StackEntry {
    void* frames[kStackDepth];
    int depth;
    long count;
};
StackEntry* gTable = nullptr;    // set when tracing
StackEntry* gPending = nullptr;  // this frame's
std::atomic<size_t> gPendingCount{0};
std::atomic<bool> gTracing{false};
thread_local bool tInTrace = false;

void TraceStack() {
    if (tInTrace) return;
    tInTrace = true;
    const size_t slot = gPendingCount.fetch_add(1, std::memory_order_relaxed);
    if (slot < kFrameRecords) {
        void* frames[kStackDepth + kSkipFrames];
        const int n = backtrace(frames, kStackDepth + kSkipFrames);
        StackEntry& e = gPending[slot];
        e.depth = std::max(0, n - kSkipFrames);
        std::memcpy(e.frames, frames + kSkipFrames, sizeof(void*) * e.depth);
        e.count = 1;
    }
    tInTrace = false;
}

// Keeps (or drops) the stacks noted during the frame just run.
void EndFrameStacks(bool keep) {
    const size_t n = std::min(gPendingCount.load(std::memory_order_relaxed), kFrameRecords);
    for (size_t i = 0; keep && i < n; ++i) {
        const StackEntry& r = gPending[i];
        size_t hash = 1469598103934665603ull;
        for (int k = 0; k < r.depth; ++k) hash = (hash ^ reinterpret_cast<size_t>(r.frames[k])) * 1099511628211ull;
        for (size_t probe = 0; probe < kTableSize; ++probe) {
            StackEntry& e = gTable[(hash + probe) & (kTableSize - 1)];
            if (e.count == 0) {
                std::memcpy(e.frames, r.frames, sizeof(void*) * r.depth);
                e.depth = r.depth;
            } else if (e.depth != r.depth || std::memcmp(e.frames, r.frames, sizeof(void*) * r.depth) != 0) {
                continue;
            }
            ++e.count;
            break;
        }
    }
    gPendingCount.store(0, std::memory_order_relaxed);
}

inline void Note() {
    if (!gCounting.load(std::memory_order_relaxed)) return;
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (gTracing.load(std::memory_order_relaxed)) TraceStack();
}

void* Allocate(size_t size) {
    Note();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* AllocateAligned(size_t size, std::align_val_t align) {
    Note();
    const size_t a = static_cast<size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    Note();
    return std::malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    Note();
    return std::malloc(size ? size : 1);
}
void* operator new(size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }

// ---- the runs -------------------------------------------------------------------------

namespace {

using Clock = std::chrono::steady_clock;

struct Settings {
    std::string run = "all";
    std::string recording = FORGELAND_BENCH_DATA "/levels12.json";
    std::string assets;
    std::optional<double> seconds;
    std::optional<int> levels;
    int traceTop = 0;
};

// Allocation figures leave out the first seconds and the frames around a switch.
constexpr long kWarmUpFrames = 120;
constexpr long kSettleFrames = 30;

struct Frame {
    double ms = 0;
    long allocations = 0;
    const char* switchKind = nullptr;  // set on a frame where a level loads or goes, or a region starts
    bool steady = false;               // after the warm-up and not within a few frames after a switch
};

// Watches which level and region are in play, from outside the frames.
class SwitchWatch {
public:
    // What started or went during the frame just run, or null.
    const char* Look(engine::World& world) {
        const char* kind = nullptr;
        if (hadLevel_ && !level_) {
            hadLevel_ = false;
            region_ = nullptr;
            kind = "level goes";
        }
        if (!level_) {
            if (Core::Level* found = FindLevel(world)) {
                level_ = found;
                hadLevel_ = true;
                kind = "level loads";
            }
        }
        if (level_) {
            Core::Region* now = level_->CurrentRegion();
            if (now && now != region_.Get()) {
                region_ = now;
                if (!kind) kind = "region starts";
            }
        }
        return kind;
    }

private:
    static Core::Level* FindLevel(const engine::GameObject& o) {
        if (!o.activeInHierarchy() || o.IsDestroying()) return nullptr;
        if (auto* level = o.GetComponent<Core::Level>(); level && level->enabled()) return level;
        for (auto& child : o.children())
            if (auto* level = FindLevel(*child)) return level;
        return nullptr;
    }
    static Core::Level* FindLevel(engine::World& world) {
        for (auto& scene : world.scenes())
            for (auto& root : scene->roots())
                if (auto* level = FindLevel(*root)) return level;
        return nullptr;
    }
    engine::Ref<Core::Level> level_;  // reads absent once destroyed
    bool hadLevel_ = false;
    engine::Ref<Core::Region> region_;
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

// Names a code address: "function (module)". The symbol tables of the program's own
// files hold its local and inline-less names too, so addr2line reads them; dladdr is the
// fallback for what it cannot name.
class Symbolizer {
public:
    std::string Name(void* address) {
        for (auto& [a, n] : known_)
            if (a == address) return n;
        known_.emplace_back(address, Find(address));
        return known_.back().second;
    }

private:
    std::string Find(void* address) {
        Dl_info info{};
        if (!dladdr(address, &info) || !info.dli_fname) return "?";
        // Addresses in a position-independent file count from where it was loaded.
        const uintptr_t offset = reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(info.dli_fbase);
        std::string file = info.dli_fname;
        if (file.empty() || file.find('/') == std::string::npos) file = "/proc/self/exe";
        std::string name = Lookup(file, offset - 1);  // the call, not the return address
        if (name.empty() || name == "??") {
            if (info.dli_sname) {
                int status = 0;
                char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
                name = status == 0 && demangled ? demangled : info.dli_sname;
                std::free(demangled);
            } else {
                name = "?";
            }
        }
        const std::string base = file.substr(file.rfind('/') + 1);
        return name + "  [" + base + "]";
    }

    static std::string Lookup(const std::string& file, uintptr_t offset) {
        char command[4096];
        std::snprintf(command, sizeof command, "addr2line -f -C -e '%s' 0x%lx 2>/dev/null", file.c_str(),
                      static_cast<unsigned long>(offset));
        FILE* pipe = popen(command, "r");
        if (!pipe) return {};
        char line[4096] = {0};
        std::string name;
        if (std::fgets(line, sizeof line, pipe)) {
            name = line;
            while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
        }
        pclose(pipe);
        return name;
    }
    std::vector<std::pair<void*, std::string>> known_;
};

void PrintStacks(int top) {
    std::vector<const StackEntry*> used;
    long total = 0;
    for (size_t i = 0; i < kTableSize; ++i)
        if (gTable[i].count > 0) {
            used.push_back(&gTable[i]);
            total += gTable[i].count;
        }
    std::sort(used.begin(), used.end(), [](auto* a, auto* b) { return a->count > b->count; });
    Symbolizer names;
    // By the function that asked: the innermost frame outside the standard library.
    std::vector<std::pair<std::string, long>> byCaller;
    for (const StackEntry* e : used) {
        std::string caller = "?";
        for (int i = 0; i < e->depth; ++i) {
            std::string name = names.Name(e->frames[i]);
            if (name.rfind("std::", 0) == 0 || name.rfind("operator new", 0) == 0 || name.rfind("__gnu_cxx", 0) == 0 ||
                name.rfind("void std::", 0) == 0 || name[0] == '?')
                continue;
            caller = name.substr(0, name.find('('));
            break;
        }
        auto it = std::find_if(byCaller.begin(), byCaller.end(), [&](auto& c) { return c.first == caller; });
        if (it == byCaller.end()) byCaller.emplace_back(caller, e->count);
        else it->second += e->count;
    }
    std::sort(byCaller.begin(), byCaller.end(), [](auto& a, auto& b) { return a.second > b.second; });
    std::printf("  allocations by the function that asked (%ld in all):\n", total);
    for (auto& [caller, count] : byCaller) std::printf("  %9ld  %s\n", count, caller.c_str());
    std::printf("  allocation stacks (%zu distinct), commonest first:\n", used.size());
    for (int k = 0; k < top && k < static_cast<int>(used.size()); ++k) {
        const StackEntry& e = *used[k];
        std::printf("  [%ld]\n", e.count);
        for (int i = 0; i < e.depth; ++i) {
            const std::string name = names.Name(e.frames[i]);
            std::printf("      %s\n", name.c_str());
            // Past the frame loop the stack is the same for every allocation.
            if (name.rfind("engine::Engine::Tick()", 0) == 0) break;
        }
    }
}

std::filesystem::path ScenePath() {
    const std::string scene = forgeland::Options{}.scene;
    if (auto resolved = engine::AssetDatabase::Resolve(scene)) return *resolved;
    return engine::AssetDatabase::Root() / scene;
}

// One run, in this process. 0 when it reached its end.
int RunOne(const std::string& run, const Settings& settings) {
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();
    engine::AssetDatabase::SetRoot(settings.assets.empty() ? std::filesystem::path(FORGELAND_SOURCE_ASSETS)
                                                           : std::filesystem::path(settings.assets));
    engine::Log::SetConsoleEnabled(false);

    // A fresh data folder: the first level, as a new player sees it.
    const auto dataDir =
        std::filesystem::temp_directory_path() / ("game_bench." + std::to_string(getpid()) + "." + run);
    std::filesystem::remove_all(dataDir);
    int result = 0;
    {
        engine::PrefStore prefs(dataDir);
        engine::PlayerPrefs::Use(&prefs);

        forgeland::Options options;
        options.headless = true;
        engine::EngineConfig config;
        config.simulatedClock = true;
        config.fps = options.fps;
        engine::Engine engine(config);
        engine::NullAudioBackend audio;
        engine::SoundHelper::Use(&audio);
        auto bridge = forgeland::MakeBridge(options, engine);
        if (!bridge) return 1;
        engine::java::SetBackend(bridge->backend);
        engine.AddHook(engine::Phase::FrameStart,
                       [&engine, step = bridge->step] { step(engine.clock().NowSeconds()); });

        auto& input = engine.Service<engine::Input>();
        // Standing still finishes no level: the idle run goes by time alone. 0 is no goal.
        int levels = run == "idle" ? 0 : settings.levels.value_or(0);
        std::optional<double> seconds = settings.seconds;
        if (run == "replay") {
            std::string error;
            auto replay = engine::ReplaySource::Load(settings.recording, error);
            if (!replay) {
                std::fprintf(stderr, "game_bench: %s\n", error.c_str());
                return 1;
            }
            input.SetSource(std::move(replay));
            if (!levels && !seconds) levels = 2;
        } else if (run == "autoplay") {
            game::InstallAutoplay(engine);
            if (!levels && !seconds) levels = 2;
        } else if (!seconds) {
            seconds = 600;
        }

        const auto loadStart = Clock::now();
        auto loaded = engine::SceneLoader::LoadScene(ScenePath());
        if (!loaded.ok()) {
            engine::Log::SetConsoleEnabled(true);
            engine::LogErrors(loaded.errors);
            return 1;
        }
        engine.world().AddScene(std::move(loaded.scene));
        engine.MarkSceneLoaded();
        const double loadMs = std::chrono::duration<double, std::milli>(Clock::now() - loadStart).count();

        SwitchWatch watch;
        long lastSwitch = -1;
        std::vector<Frame> frames;
        frames.reserve(1 << 16);
        const double start = engine.clock().NowSeconds();
        while (!engine.quitRequested()) {
            if (seconds && engine.clock().NowSeconds() - start >= *seconds - 1e-9) break;
            if (levels > 0 && game::LevelsCompleted(engine) >= levels) break;
            Frame f;
            const long before = gAllocations.load(std::memory_order_relaxed);
            gTracing.store(gTable != nullptr, std::memory_order_relaxed);
            gCounting.store(true, std::memory_order_relaxed);
            const auto t0 = Clock::now();
            engine.Tick();
            const auto t1 = Clock::now();
            gCounting.store(false, std::memory_order_relaxed);
            f.allocations = gAllocations.load(std::memory_order_relaxed) - before;
            f.ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
            f.switchKind = watch.Look(engine.world());
            const long index = static_cast<long>(frames.size());
            if (f.switchKind) lastSwitch = index;
            f.steady = index >= kWarmUpFrames && (lastSwitch < 0 || index >= lastSwitch + kSettleFrames);
            if (gTable) EndFrameStacks(f.steady);
            frames.push_back(f);
        }
        const double simulated = engine.clock().NowSeconds() - start;
        const int levelsDone = game::LevelsCompleted(engine);
        const bool failed = game::AutoplayFailed(engine);

        std::vector<double> costs;
        for (const Frame& f : frames) costs.push_back(f.ms);
        double total = 0;
        for (double c : costs) total += c;
        long steadyFrames = 0, steadyAllocs = 0, steadyMax = 0, zeroFrames = 0;
        for (size_t i = 0; i < frames.size(); ++i) {
            if (!frames[i].steady) continue;
            ++steadyFrames;
            steadyAllocs += frames[i].allocations;
            steadyMax = std::max(steadyMax, frames[i].allocations);
            if (frames[i].allocations == 0) ++zeroFrames;
        }

        std::printf("== %s: %zu frames, %.1f simulated s, %d levels completed%s\n", run.c_str(), frames.size(),
                    simulated, levelsDone, failed ? ", THE BOT GOT STUCK" : "");
        std::printf("  scene load (before the first frame): %.1f ms\n", loadMs);
        std::printf("  simulated s per wall s: %.0f (%.1f ms of frames)\n", total > 0 ? simulated * 1000.0 / total : 0.0,
                    total);
        std::printf("  frame cost: mean %.4f ms, p99 %.4f ms, max %.3f ms\n",
                    frames.empty() ? 0.0 : total / static_cast<double>(frames.size()), Percentile(costs, 0.99),
                    Percentile(costs, 1.0));
        double switchMax = 0;
        int switches = 0;
        for (size_t i = 0; i < frames.size(); ++i) {
            if (!frames[i].switchKind) continue;
            ++switches;
            const double next = i + 1 < frames.size() ? frames[i + 1].ms : 0.0;
            switchMax = std::max(switchMax, frames[i].ms);
            std::printf("  switch at frame %zu (%.2f s), %s: %.3f ms (next frame %.3f ms), %ld allocations\n", i,
                        static_cast<double>(i + 1) / config.fps, frames[i].switchKind, frames[i].ms, next,
                        frames[i].allocations);
        }
        std::printf("  switch frames: %d, heaviest %.3f ms\n", switches, switchMax);
        std::printf("  allocations per steady frame (%ld frames): mean %.2f, max %ld, %ld frames with none\n",
                    steadyFrames, steadyFrames ? static_cast<double>(steadyAllocs) / steadyFrames : 0.0, steadyMax,
                    zeroFrames);
        if (gTable) PrintStacks(settings.traceTop);

        if (run == "autoplay" && failed) result = 1;
        if (levels > 0 && levelsDone < levels) {
            std::printf("  did not reach its end: %d of %d levels\n", levelsDone, levels);
            result = 1;
        }
        engine::java::SetBackend(nullptr);
        engine::SoundHelper::Use(nullptr);
        engine::PlayerPrefs::Use(nullptr);
    }
    std::filesystem::remove_all(dataDir);
    return result;
}

bool Parse(int argc, char** argv, Settings& s) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--run" && hasValue) s.run = argv[++i];
        else if (arg == "--recording" && hasValue) s.recording = argv[++i];
        else if (arg == "--assets" && hasValue) s.assets = argv[++i];
        else if (arg == "--seconds" && hasValue) s.seconds = std::atof(argv[++i]);
        else if (arg == "--levels" && hasValue) s.levels = std::atoi(argv[++i]);
        else if (arg == "--trace-allocs") {
            s.traceTop = 25;
            if (hasValue && argv[i + 1][0] != '-') s.traceTop = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "game_bench: unknown argument %s\n", arg.c_str());
            return false;
        }
    }
    if (s.run != "all" && s.run != "replay" && s.run != "idle" && s.run != "autoplay") {
        std::fprintf(stderr, "game_bench: --run takes replay, idle, autoplay or all\n");
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    if (!Parse(argc, argv, settings)) return 2;
    if (settings.traceTop > 0) {
        gTable = static_cast<StackEntry*>(std::calloc(kTableSize, sizeof(StackEntry)));
        gPending = static_cast<StackEntry*>(std::calloc(kFrameRecords, sizeof(StackEntry)));
        void* warm[4];
        backtrace(warm, 4);  // loads the unwinder now, not inside a counted frame
    }
    std::vector<std::string> runs;
    if (settings.run == "all") runs = {"replay", "idle", "autoplay"};
    else runs = {settings.run};
    int result = 0;
    for (const std::string& run : runs) {
        std::fflush(stdout);
        const pid_t child = fork();
        if (child < 0) {
            std::perror("game_bench: fork");
            return 1;
        }
        if (child == 0) {
            const int code = RunOne(run, settings);
            std::fflush(stdout);
            _exit(code);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) result = 1;
    }
    return result;
}
