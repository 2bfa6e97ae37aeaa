/*
 * Sends each log entry to the console and then to the installed sinks, all through one
 * process-wide state guarded by a mutex. Info, Warning and Error go through Write, which copies
 * what it needs from that state under the lock and does its output after releasing it. LogCapture
 * builds on the same calls: its sink stores entries, and its destructor puts back the console
 * setting it found, so overlapping captures must end in reverse order.
 */
#include "engine/log/Log.h"

#include <atomic>
#include <cstdio>
#include <map>

namespace engine {
namespace {
struct LogState {
    std::mutex mutex;
    std::map<int, Log::Sink> sinks;  // ordered by token: sinks see entries in install order
    int nextToken = 1;
    bool console = true;
};
// Built on first use, so code that logs during static initialisation finds it ready.
LogState& State() {
    static LogState state;
    return state;
}
}  // namespace

namespace Log {
void Write(LogLevel level, std::string_view text) {
    auto& s = State();
    // Sinks run outside the lock, so a sink may log without deadlocking.
    std::vector<Sink> sinks;
    bool console;
    {
        std::lock_guard lock(s.mutex);
        console = s.console;
        for (auto& [token, sink] : s.sinks) sinks.push_back(sink);
    }
    if (console) {
        // A lock of its own keeps a text and its newline together when threads log at once, while
        // sinks can still be added or removed.
        static std::mutex consoleMutex;
        std::lock_guard lock(consoleMutex);
        FILE* out = level == LogLevel::Info ? stdout : stderr;
        std::fwrite(text.data(), 1, text.size(), out);
        std::fputc('\n', out);
        std::fflush(out);
    }
    if (!sinks.empty()) {
        LogEntry entry{level, std::string(text)};
        for (auto& sink : sinks) sink(entry);
    }
}
void Info(std::string_view text) { Write(LogLevel::Info, text); }
void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Error(std::string_view text) { Write(LogLevel::Error, text); }

int AddSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Tokens count up and are not reused, so a stale token cannot remove a newer sink.
    int token = s.nextToken++;
    s.sinks.emplace(token, std::move(sink));
    return token;
}
void RemoveSink(int token) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(token);
}
void SetConsoleEnabled(bool enabled) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.console = enabled;
}
}  // namespace Log

namespace {
bool ConsoleEnabled() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.console;
}
}  // namespace

LogCapture::LogCapture(bool echo) {
    // Must be read before the console is switched off, or the destructor would restore the wrong
    // setting.
    wasConsoleEnabled_ = ConsoleEnabled();
    if (!echo) Log::SetConsoleEnabled(false);
    token_ = Log::AddSink([this](const LogEntry& e) {
        std::lock_guard lock(mutex_);
        entries_.push_back(e);
    });
}
LogCapture::~LogCapture() {
    Log::RemoveSink(token_);
    Log::SetConsoleEnabled(wasConsoleEnabled_);
}
std::vector<LogEntry> LogCapture::Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}
std::vector<std::string> LogCapture::Lines(LogLevel level) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (auto& e : entries_)
        if (e.level == level) out.push_back(e.text);
    return out;
}
bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }
// Counts entries, not occurrences: "a a" searched for "a" adds 1.
size_t LogCapture::Count(std::string_view text) const {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (auto& e : entries_)
        if (e.text.find(text) != std::string::npos) ++n;
    return n;
}
void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}
}  // namespace engine
