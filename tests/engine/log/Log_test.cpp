/*
 * Checks what the log hands to its three outlets: captures that store entries, sinks added by
 * hand, and the console. Each test writes a few messages and compares what came out, in exact text
 * and order. Sinks and the console switch belong to the namespace functions and not to an object,
 * so a test removes the sinks it adds, while a capture works for its own scope.
 */
#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using engine::LogCapture;
using engine::LogEntry;
using engine::LogLevel;
namespace Log = engine::Log;

namespace {

TEST(LogCapture, KeepsEntriesInOrderWithTheirSeverity) {
    LogCapture log;
    Log::Info("loaded scene");
    Log::Warning("missing icon ore");
    Log::Error("bad field speed");
    Log::Info("level 2");

    auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 4u);
    const std::pair<LogLevel, const char*> expected[] = {
        {LogLevel::Info, "loaded scene"},
        {LogLevel::Warning, "missing icon ore"},
        {LogLevel::Error, "bad field speed"},
        {LogLevel::Info, "level 2"},
    };
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].level, expected[i].first) << i;
        EXPECT_EQ(entries[i].text, expected[i].second) << i;
    }
    EXPECT_EQ(log.Lines(LogLevel::Info), (std::vector<std::string>{"loaded scene", "level 2"}));
    EXPECT_EQ(log.Lines(LogLevel::Warning), (std::vector<std::string>{"missing icon ore"}));
    EXPECT_EQ(log.Lines(LogLevel::Error), (std::vector<std::string>{"bad field speed"}));
    // "loaded scene", "bad field speed" and "level 2" match; an entry counts once even if the text
    // occurs in it twice, as in "level 2".
    EXPECT_EQ(log.Count("l"), 3u);  // a substring, in any severity
    EXPECT_TRUE(log.Contains("icon"));
    EXPECT_FALSE(log.Contains("Icon"));

    log.Clear();
    EXPECT_TRUE(log.Entries().empty());
}

TEST(LogSink, SinksSeeEveryEntryInOrderAndInInstallOrder) {
    // Keeps the messages off the console; the sinks below must still receive them.
    LogCapture quiet;
    std::vector<std::string> seen;
    int first = Log::AddSink([&](const LogEntry& e) { seen.push_back("first:" + e.text); });
    int second = Log::AddSink([&](const LogEntry& e) { seen.push_back("second:" + e.text); });
    Log::Info("a");
    Log::Error("b");
    // Removal goes by the id that AddSink returned. After it "c" reaches the second sink alone and
    // "d" reaches neither, which makes five lines.
    Log::RemoveSink(first);
    Log::Warning("c");
    Log::RemoveSink(second);
    Log::Info("d");
    EXPECT_EQ(seen, (std::vector<std::string>{"first:a", "second:a", "first:b", "second:b", "second:c"}));
}

TEST(LogConsole, InformationGoesToStdoutAndTheRestToStderrAsExactLines) {
    Log::SetConsoleEnabled(true);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Log::Info("two\nlines");
    Log::Warning("careful");
    // The percent sign must come out as written, which fails if the text is ever used as a format
    // string.
    Log::Error("broken: 100%");
    std::string err = testing::internal::GetCapturedStderr();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "two\nlines\n");
    EXPECT_EQ(err, "careful\nbroken: 100%\n");
}

TEST(LogConsole, ACaptureSilencesTheConsoleUntilItEnds) {
    Log::SetConsoleEnabled(true);
    testing::internal::CaptureStderr();
    {
        LogCapture log;
        Log::Error("captured only");
        LogCapture echo(true);  // an echoing capture does not switch the console back on
        Log::Error("still captured only");
        // The outer capture holds both messages, so the nested one did not take the second away
        // from it.
        EXPECT_EQ(log.Count("captured only"), 2u);
    }
    Log::Error("on the console");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "on the console\n");
}

}  // namespace
