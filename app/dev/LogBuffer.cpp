/*
 * Entries come in through a log sink and go out as copies, so a caller can work on them after the
 * lock is released. The sink, both queries and Clear share one mutex.
 */
#include "app/dev/LogBuffer.h"

namespace forgeland::dev {

bool LogFilter::Keeps(const engine::LogEntry& entry) const {
    using engine::LogLevel;
    const bool level = (entry.level == LogLevel::Info && info) || (entry.level == LogLevel::Warning && warning) ||
                       (entry.level == LogLevel::Error && error);
    return level && (text.empty() || entry.text.find(text) != std::string::npos);
}

LogBuffer::LogBuffer(size_t capacity) : capacity_(capacity) {
    token_ = engine::Log::AddSink([this](const engine::LogEntry& entry) {
        std::lock_guard lock(mutex_);
        entries_.push_back(entry);
        // Trimming after the push drops the oldest: with a capacity of 2000, entry 2001 pushes out
        // the first.
        if (entries_.size() > capacity_) entries_.pop_front();
    });
}

// The sink captures this, so it has to go before the members do.
LogBuffer::~LogBuffer() { engine::Log::RemoveSink(token_); }

std::vector<engine::LogEntry> LogBuffer::Matching(const LogFilter& filter) const {
    std::lock_guard lock(mutex_);
    std::vector<engine::LogEntry> out;
    for (auto& entry : entries_)
        if (filter.Keeps(entry)) out.push_back(entry);
    return out;
}

std::vector<std::string> LogBuffer::LastStartingWith(const std::vector<std::string_view>& prefixes,
                                                     size_t count) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (auto it = entries_.rbegin(); it != entries_.rend() && out.size() < count; ++it)
        for (auto prefix : prefixes)
            if (std::string_view(it->text).starts_with(prefix)) {
                out.push_back(it->text);
                // One match is enough: an entry that starts with two of the prefixes counts once.
                break;
            }
    // Gathered newest first, so turned round here.
    return {out.rbegin(), out.rend()};
}

void LogBuffer::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace forgeland::dev
