/*
 * Runs a program through the shell and hands back its exit code and both output streams.
 * RunProgram quotes each piece into one command line, blocks in std::system, and collects the
 * streams from files in a TempDir that lives only for that call; RunGame is the same with the
 * game's binary. The remaining helpers read and write files for tests and search a parsed dump.
 */
#include "support/RunGame.h"

#include <sys/wait.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace testing_support {
namespace {
// Nothing expands inside single quotes; an embedded quote closes the string, adds an escaped one
// and reopens it, so it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'') q += "'\\''";
        else q += c;
    }
    return q + "'";
}
// A file that cannot be opened reads as an empty string, which ReadJson then rejects with a parse
// exception.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
}  // namespace

std::vector<std::string> GameRunResult::OutLines() const {
    std::vector<std::string> lines;
    std::stringstream ss(out);
    std::string line;
    while (std::getline(ss, line)) lines.push_back(line);
    return lines;
}

GameRunResult RunGame(const std::vector<std::string>& args) { return RunProgram(FORGELAND_BINARY, args); }

GameRunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::filesystem::path& workingDir) {
    TempDir tmp;
    // If the cd fails, && skips the program and the shell's non-zero status becomes the exit code.
    std::string cmd = (workingDir.empty() ? std::string() : "cd " + Quote(workingDir.string()) + " && ") +
                      "env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 " +
                      Quote(program);
    for (auto& a : args) cmd += " " + Quote(a);
    auto outFile = tmp.path() / "out.txt";
    auto errFile = tmp.path() / "err.txt";
    cmd += " >" + Quote(outFile.string()) + " 2>" + Quote(errFile.string()) + " </dev/null";
    int status = std::system(cmd.c_str());
    GameRunResult r;
    // std::system returns a wait status, so the code must be unpacked; -1 means the shell itself
    // did not exit normally.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadAll(outFile);
    r.err = ReadAll(errFile);
    return r;
}

TempDir::TempDir() {
    // The counter separates folders within one process, the random number those of parallel test
    // processes.
    static std::atomic<int> counter{0};
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("forgeland-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
}
TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

nlohmann::ordered_json ReadJson(const std::filesystem::path& file) {
    return nlohmann::ordered_json::parse(ReadAll(file));
}
// The result points into `dump`, which must outlive it; the keys read here must exist, as const
// operator[] cannot add them.
const nlohmann::ordered_json* FindDumpObject(const nlohmann::ordered_json& dump, const std::string& path) {
    for (auto& scene : dump["scenes"])
        for (auto& o : scene["objects"])
            if (o["path"] == path) return &o;
    return nullptr;
}

void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

}  // namespace testing_support
