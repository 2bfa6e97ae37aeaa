/*
 * Locates shipped files relative to the running executable, trying the installed layout first.
 * Failed lookups give empty results instead of exceptions, because the filesystem queries take an
 * error code.
 */
#include "app/InstallLayout.h"

#include <system_error>

namespace forgeland {
namespace fs = std::filesystem;

fs::path ProgramDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

namespace {
fs::path ShareDir() {
    const fs::path dir = ProgramDir();
    // A program at /opt/x/bin/forgeland gives /opt/x/share/forgeland.
    return dir.empty() ? fs::path() : (dir.parent_path() / "share" / "forgeland");
}
}  // namespace

std::optional<fs::path> InstalledAssets() {
    const fs::path share = ShareDir();
    std::error_code ec;
    if (share.empty() || !fs::is_directory(share / "assets" / "scenes", ec)) return std::nullopt;
    return share / "assets";
}

std::string FindClassPath(const std::vector<std::string>& jars, const std::string& fallback, std::string& searched) {
    // An installed copy uses its own jars only; a build tree those beside the program, or
    // where the build put them.
    const fs::path share = ShareDir();
    std::error_code ec;
    const bool installed = !share.empty() && fs::is_directory(share, ec);
    const fs::path folder = installed ? share / "java" : ProgramDir();
    searched = folder.string();
    std::string path;
    for (const std::string& jar : jars) {
        // The first missing jar ends the search and drops the path built so far. An installed copy
        // returns that jar's expected path, so the caller's error message can name it.
        if (!fs::is_regular_file(folder / jar, ec)) return installed ? (folder / jar).string() : fallback;
        path += (path.empty() ? "" : ":") + (folder / jar).string();
    }
    return path;
}

}  // namespace forgeland
