#pragma once
// The replay file: a JSON object {"events": [...]}, each event with "t" (seconds since the
// start on the engine's clock) and exactly one of
//   "stick": [h, v]                 joystick axes from then on, each in [-1, 1]
//   "key": "E", "down": true|false  (key names in Key.h)
//   "click": "<object name>"
//   "pause": true|false             the application goes to the background or returns
//   "quit": true
// Events with equal t keep their file order. Pointer events are never written.
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputEvent.h"

namespace engine {

// Parses replay text. On failure returns nothing and sets `error` to a message that names
// the bad event by its index ("events[3]: ...").
std::optional<std::vector<InputEvent>> ParseReplay(std::string_view text, std::string& error);
// Reads and parses a file as it streams in, holding only the events (a deque: it grows
// without copying them); the error starts with the path.
std::optional<std::deque<InputEvent>> LoadReplayFile(const std::string& path, std::string& error);

// The replay text of `events` (indented JSON); pointer events are left out.
std::string WriteReplay(const std::vector<InputEvent>& events);
// Writes the file through an OutputFile; false with `error` (the file and the system's
// reason) when it cannot be written, the file that was there then left as it was.
bool SaveReplayFile(const std::string& path, const std::vector<InputEvent>& events, std::string& error);

}  // namespace engine
