#include "engine/prefs/PlayerPrefs.h"

#include <memory>
#include <mutex>
#include <utility>

#include "engine/log/Log.h"

namespace engine {
namespace {
struct Installed {
    std::mutex mutex;
    PrefStore* store = nullptr;
    std::unique_ptr<PrefStore> fallback = std::make_unique<PrefStore>();
    bool warned = false;
};
// Never destroyed: a store that outlives main (a static in the app) still uninstalls
// itself safely.
Installed& State() {
    static Installed* state = new Installed();
    return *state;
}
}  // namespace

void PlayerPrefs::Use(PrefStore* store) {
    auto& s = State();
    std::unique_ptr<PrefStore> old;  // destroyed outside the lock: its destructor calls Forget
    std::lock_guard lock(s.mutex);
    s.store = store;
    if (!store) {
        old = std::exchange(s.fallback, std::make_unique<PrefStore>());
        s.warned = false;
    }
}

void PlayerPrefs::Forget(const PrefStore* store) {
    auto& s = State();
    {
        std::lock_guard lock(s.mutex);
        if (!s.store || s.store != store) return;
    }
    Use(nullptr);
}

PrefStore& PlayerPrefs::Current() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.store) return *s.store;
    if (!s.warned) {
        s.warned = true;
        Log::Warning("Preferences: no store installed; values are kept in memory and never saved");
    }
    return *s.fallback;
}

}  // namespace engine
