/*
 * Subscribes to the input service's applied events for its whole lifetime and passes the collected
 * list to the replay writer.
 */
#include "engine/input/Recorder.h"

#include "engine/input/Input.h"
#include "engine/input/ReplayFile.h"

namespace engine {

Recorder::Recorder(Input& input) : input_(input) {
    token_ = input_.Applied.Subscribe([this](const InputEvent& e) {
        if (e.kind != InputEventKind::Pointer) events_.push_back(e);
    });
}

// The handler captures this, so the Input must outlive the recorder.
Recorder::~Recorder() { input_.Applied.Unsubscribe(token_); }

std::string Recorder::Text() const { return WriteReplay(events_); }

bool Recorder::Save(const std::string& path, std::string& error) const {
    return SaveReplayFile(path, events_, error);
}

}  // namespace engine
