#pragma once
// The process-wide preference store the game reads and writes. The app (or a test)
// installs the store with Use; until then, calls go to a store that lives in memory
// only and is never written, and the first such call logs one warning.
#include <string>

#include "engine/prefs/PrefStore.h"

namespace engine {

class PlayerPrefs {
public:
    // Does not take ownership: `store` must outlive its use here. nullptr uninstalls it
    // and starts a fresh in-memory store (which warns again on first use); so does
    // destroying the installed store.
    static void Use(PrefStore* store);
    // The installed store, or the in-memory one.
    static PrefStore& Current();

    static int GetInt(const std::string& key, int def = 0) { return Current().GetInt(key, def); }
    static void SetInt(const std::string& key, int value) { Current().SetInt(key, value); }
    // See PrefStore::GetIntInRange: a stored value out of [min, max] is repaired and named.
    static int GetIntInRange(const std::string& key, int def, int min, int max) {
        return Current().GetIntInRange(key, def, min, max);
    }
    static std::string GetString(const std::string& key, const std::string& def = "") {
        return Current().GetString(key, def);
    }
    static void SetString(const std::string& key, const std::string& value) {
        Current().SetString(key, value);
    }
    static bool HasKey(const std::string& key) { return Current().HasKey(key); }
    static bool HoldsString(const std::string& key) { return Current().HoldsString(key); }
    // See PrefStore::KeepAside: returns the key the text went under.
    static std::string KeepAside(const std::string& key, const std::string& text) {
        return Current().KeepAside(key, text);
    }
    static void DeleteKey(const std::string& key) { Current().DeleteKey(key); }
    static void DeleteAll() { Current().DeleteAll(); }
    // Flushes the current store; false when nothing was written.
    static bool Save() { return Current().Flush(); }

private:
    friend class PrefStore;
    static void Forget(const PrefStore* store);
};

}  // namespace engine
