// libFuzzer target: arbitrary bytes as a replay file. The reader must never crash, leak
// or trip a sanitizer; whatever it accepts must survive the writer: parse -> write ->
// parse gives no error and writes the same text again. Build and run with scripts/fuzz.sh.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/input/ReplayFile.h"

namespace {
[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "replay_fuzz: %s\n%s\n", what, detail.c_str());
    __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto events = engine::ParseReplay(text, error);
    if (!events) {
        if (error.empty()) Fail("a refused replay without a message", "");
        return 0;
    }
    const std::string written = engine::WriteReplay(*events);
    std::string again;
    auto reread = engine::ParseReplay(written, again);
    if (!reread) Fail("a written replay does not parse", again + "\n" + written);
    if (engine::WriteReplay(*reread) != written) Fail("a written replay reads back as other events", written);
    return 0;
}
