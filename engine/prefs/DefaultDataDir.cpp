/*
 * Picks the data folder from the environment, falling back from HOME to the user's password entry,
 * then the current directory, then ".", so a path comes out even when every lookup fails.
 */
#include "engine/prefs/DefaultDataDir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

namespace engine {
namespace fs = std::filesystem;

namespace {
fs::path HomeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // A service started without HOME still has an entry in the password database.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A missing entry leaves `found` null even on success; its strings live in `buffer`, so the
    // path is copied out here.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && *found->pw_dir)
        return found->pw_dir;
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    return ec ? fs::path(".") : cwd;
}
}  // namespace

fs::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        fs::path base(xdg);
        if (base.is_absolute()) return base / "forgeland";
    }
    return HomeDir() / ".local" / "share" / "forgeland";
}

}  // namespace engine
