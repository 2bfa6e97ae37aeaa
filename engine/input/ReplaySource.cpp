#include "engine/input/ReplaySource.h"

#include <algorithm>
#include <iterator>

#include "engine/input/ReplayFile.h"

namespace engine {

ReplaySource::ReplaySource(std::vector<InputEvent> events)
    : ReplaySource(std::deque<InputEvent>(std::make_move_iterator(events.begin()), std::make_move_iterator(events.end()))) {}

ReplaySource::ReplaySource(std::deque<InputEvent> events) : events_(std::move(events)) {
    auto earlier = [](const InputEvent& a, const InputEvent& b) { return a.t < b.t; };
    // A recording is in order already; sorting it anyway would take a second copy.
    if (!std::is_sorted(events_.begin(), events_.end(), earlier))
        std::stable_sort(events_.begin(), events_.end(), earlier);
}

std::unique_ptr<ReplaySource> ReplaySource::Load(const std::string& path, std::string& error) {
    auto events = LoadReplayFile(path, error);
    if (!events) return nullptr;
    return std::make_unique<ReplaySource>(std::move(*events));
}

void ReplaySource::Poll(double now, std::vector<InputEvent>& out) {
    // The clock sums frame lengths, so frame k reads k/fps give or take rounding: an event
    // written at a frame's time must land on that frame, not the next.
    constexpr double kSlack = 1e-6;
    while (next_ < events_.size() && events_[next_].t <= now + kSlack) out.push_back(events_[next_++]);
}

}  // namespace engine
