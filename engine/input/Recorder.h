#pragma once
// Recorder: keeps every event the Input service applies (pointer events aside) and writes
// them as a replay file, so a live session can be played again with ReplaySource.
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/input/InputEvent.h"

namespace engine {

class Input;

class Recorder {
public:
    explicit Recorder(Input& input);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    const std::vector<InputEvent>& events() const { return events_; }
    std::string Text() const;
    // Writes the replay file; false with `error` set when it cannot be written.
    bool Save(const std::string& path, std::string& error) const;

private:
    Input& input_;
    EventToken token_ = 0;
    std::vector<InputEvent> events_;
};

}  // namespace engine
