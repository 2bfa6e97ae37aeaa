#pragma once
// Where the program finds what ships with it, so that a copied or installed build runs
// without the folder it was built in:
//   <prefix>/bin/forgeland
//   <prefix>/share/forgeland/assets/       scenes, levels, sounds, fonts
//   <prefix>/share/forgeland/java/*.jar    the JVM bridge's classes (--bridge jvm)
// A build tree keeps the program and the jars in the build folder and the assets in the
// sources; that layout is looked for after the installed one.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace forgeland {

// The folder of the running program (from /proc/self/exe), or empty when it cannot be told.
std::filesystem::path ProgramDir();

// The shipped assets folder: the installed one beside the program, else none.
std::optional<std::filesystem::path> InstalledAssets();

// The class path of the JVM bridge: each of `jars` (file names) in the installed java
// folder, joined with ':'. A build tree (no installed layout around the program) finds
// them beside the program, else takes `fallback`. `searched` gets the folder looked in,
// for the message when the JVM finds nothing there.
std::string FindClassPath(const std::vector<std::string>& jars, const std::string& fallback, std::string& searched);

}  // namespace forgeland
