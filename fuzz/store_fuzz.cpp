// libFuzzer target: arbitrary bytes as the stored preferences and as the player document.
//  - as the text of prefs.json: reading never crashes; what it accepts is written as text
//    that reads back and writes the same text again (wrong-typed members kept aside);
//  - as the text under "p": loading never crashes or changes the store, no negative
//    level comes out, and the next save writes a document that is a JSON object.
// The file itself (moving an unreadable one aside, the atomic write) does not depend on
// the bytes and is left to the tests and the kill test. Build and run with scripts/fuzz.sh.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/io/JsonParse.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"
#include "game/player_data/Player.h"
#include "game/player_data/ProgressHolder.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "store_fuzz: %s\n%s\n", what, detail.c_str());
    __builtin_trap();
}

void FuzzPrefsText(const std::string& bytes) {
    engine::PrefStore store;
    std::string why;
    if (!store.ReadText(bytes, "fuzz", why)) {
        if (why.empty()) Fail("refused stored text without a reason", bytes);
        return;
    }
    const std::string written = store.Text();
    engine::PrefStore reread;
    if (!reread.ReadText(written, "written", why)) Fail("written store text does not read back", why + "\n" + written);
    if (reread.Text() != written) Fail("written store text reads back as other values", written);
}

void FuzzPlayerDocument(const std::string& bytes) {
    engine::PrefStore store;  // in memory: the document's handling is what is fuzzed here
    engine::PlayerPrefs::Use(&store);
    store.SetString(Tamsky::Player::Player::DocumentKey, bytes);
    {
        Tamsky::Player::Player player;
        auto progress = std::make_shared<Tamsky::Player::ProgressHolder>(0, 4, 0);
        player.AddHolders({progress});
        if (store.GetString(Tamsky::Player::Player::DocumentKey) != bytes) Fail("loading changed the stored document", bytes);
        if (progress->GetCurrentLevel() < 0) Fail("a negative level index was loaded", bytes);
        progress->NextGame();
        progress->IncrementLevelProgress();
        nlohmann::json saved;
        std::string why;
        if (!engine::ParseJson(store.GetString(Tamsky::Player::Player::DocumentKey), saved, why) || !saved.is_object())
            Fail("the saved document is not an object", bytes);
    }
    engine::PlayerPrefs::Use(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    FuzzPrefsText(bytes);
    FuzzPlayerDocument(bytes);
    return 0;
}
