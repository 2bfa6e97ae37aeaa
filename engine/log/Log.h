#pragma once
// Logging: three severities, each entry written as its exact text.
// Information goes to standard output, warnings and errors to standard error.
// Tests install a capture sink to read entries with their severity.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

namespace Log {
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(LogLevel level, std::string_view text);

// A sink sees every entry; the console sink is on unless switched off.
using Sink = std::function<void(const LogEntry&)>;
int AddSink(Sink sink);
void RemoveSink(int token);
void SetConsoleEnabled(bool enabled);
}  // namespace Log

// Collects entries while alive; the console stays quiet unless `echo` is set.
class LogCapture {
public:
    explicit LogCapture(bool echo = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> Entries() const;
    std::vector<std::string> Lines(LogLevel level) const;
    bool Contains(std::string_view text) const;
    size_t Count(std::string_view text) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
    int token_ = 0;
    bool wasConsoleEnabled_ = true;
};

}  // namespace engine
