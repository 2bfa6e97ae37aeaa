#pragma once
// LogBuffer: the last log entries, kept for the overlay's log panel through a sink of its
// own (the console keeps printing as before). Entries may come from any thread.
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log/Log.h"

namespace forgeland::dev {

struct LogFilter {
    bool info = true;
    bool warning = true;
    bool error = true;
    std::string text;  // kept when the entry contains it; empty keeps all

    bool Keeps(const engine::LogEntry& entry) const;
};

class LogBuffer {
public:
    explicit LogBuffer(size_t capacity = 2000);
    ~LogBuffer();
    LogBuffer(const LogBuffer&) = delete;
    LogBuffer& operator=(const LogBuffer&) = delete;

    // The kept entries the filter lets through, oldest first.
    std::vector<engine::LogEntry> Matching(const LogFilter& filter) const;
    // The last `count` entries starting with one of `prefixes`, oldest first.
    std::vector<std::string> LastStartingWith(const std::vector<std::string_view>& prefixes, size_t count) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::deque<engine::LogEntry> entries_;
    size_t capacity_;
    int token_ = 0;
};

}  // namespace forgeland::dev
