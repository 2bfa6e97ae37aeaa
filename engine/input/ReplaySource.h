#pragma once
// ReplaySource: plays the events of a replay file, each at the first frame whose clock time
// has reached its t.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/InputSource.h"

namespace engine {

class ReplaySource final : public InputSource {
public:
    explicit ReplaySource(std::vector<InputEvent> events);
    explicit ReplaySource(std::deque<InputEvent> events);

    // Loads a replay file; null with `error` set (path and event index) when it is
    // malformed, in which case the run must not start.
    static std::unique_ptr<ReplaySource> Load(const std::string& path, std::string& error);

    void Poll(double now, std::vector<InputEvent>& out) override;

    bool finished() const { return next_ >= events_.size(); }
    const std::deque<InputEvent>& events() const { return events_; }

private:
    std::deque<InputEvent> events_;  // by t, file order among equals
    size_t next_ = 0;
};

}  // namespace engine
