// "Write to file" in the inspector: the writer is called with the object, and what it
// reports is both shown under the button and logged, a failure as an error naming the file.
#include "app/dev/Inspector.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

namespace {

using engine::LogLevel;

// One outcome of a write: how the writer is set up, then the text returned and the single log
// entry expected.
struct WriteCase {
    const char* name;
    // When false, writeBack stays unset, so succeeds and error are not used.
    bool writerSet;
    bool succeeds;
    const char* error;  // what the writer reports when it fails
    const char* shown;
    LogLevel level;
    const char* logged;
};

TEST(Inspector, WriteToFileShowsAndLogsWhatTheWriterSaid) {
    const std::vector<WriteCase> cases = {
        {"written", true, true, "", "written to templates/Crate.json", LogLevel::Info,
         "dev: Level/Crate written to templates/Crate.json"},
        {"refused", true, false, "the file changed on disk", "not written: the file changed on disk", LogLevel::Error,
         "dev: Level/Crate not written to templates/Crate.json: the file changed on disk"},
        {"refused silently", true, false, "", "not written: the writer gave no reason", LogLevel::Error,
         "dev: Level/Crate not written to templates/Crate.json: the writer gave no reason"},
        {"no writer", false, false, "", "not written: nothing can write template files in this build", LogLevel::Error,
         "dev: Level/Crate not written to templates/Crate.json: nothing can write template files in this build"},
    };
    engine::GameObject level("Level");
    auto owned = std::make_unique<engine::GameObject>("Crate");
    // Taken before the move below, which leaves owned null.
    engine::GameObject& crate = *owned;
    // Adoption makes the crate's path Level/Crate, which the writer and the log lines are checked
    // against.
    level.AdoptDetached(std::move(owned));
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // New for each row, so the "no writer" row does not inherit the writeBack of the row
        // before.
        forgeland::dev::Inspector inspector;
        std::vector<std::string> asked;
        if (c.writerSet)
            inspector.writeBack = [&](const engine::GameObject& o, std::string& error) {
                asked.push_back(o.Path());
                // Empty in "refused silently": false with no text must still yield a stated
                // reason.
                error = c.error;
                return c.succeeds;
            };
        engine::LogCapture log;
        EXPECT_EQ(inspector.WriteToFile(crate, "templates/Crate.json"), c.shown);
        // Compares the whole list, so a second call to the writer fails as surely as a missing
        // one.
        EXPECT_EQ(asked, c.writerSet ? std::vector<std::string>{"Level/Crate"} : std::vector<std::string>{});
        const auto entries = log.Entries();
        // ASSERT rather than EXPECT, since entries[0] must exist below; a failure here also skips
        // the remaining rows.
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].level, c.level);
        EXPECT_EQ(entries[0].text, c.logged);
    }
}

}  // namespace
