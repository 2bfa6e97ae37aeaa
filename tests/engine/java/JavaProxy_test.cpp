/*
 * Checks how a Java interface implemented in C++ routes calls. A subclass registers handlers by
 * method name with On, and Invoke finds the handler by name and passes it the arguments. A name
 * without a handler is skipped with a warning.
 */
#include "engine/java/JavaProxy.h"

#include <gtest/gtest.h>

#include "engine/log/Log.h"

namespace engine::java {
namespace {

// Its handlers capture this, so they must not run once the listener is gone.
class Listener : public JavaProxy {
public:
    Listener() : JavaProxy("com.example.Listener") {
        On("onCount", [this](const std::vector<JavaValue>& args) {
            // ArgAt gives null for an absent argument or one of another type, so such a call
            // leaves the total unchanged.
            if (const auto* n = ArgAt<std::int32_t>(args, 0)) total += *n;
        });
        On("onReset", [this](const std::vector<JavaValue>&) { total = 0; });
    }
    void Replace() {
        On("onReset", [this](const std::vector<JavaValue>&) { total = -1; });
    }
    int total = 0;
};

TEST(JavaProxy, InvokeRoutesByMethodNameWithItsArguments) {
    LogCapture log;
    Listener listener;
    listener.Invoke("onCount", {3});
    listener.Invoke("onCount", {4});
    EXPECT_EQ(listener.total, 7);
    listener.Invoke("onReset", {});
    EXPECT_EQ(listener.total, 0);
    EXPECT_TRUE(listener.Handles("onCount"));
    EXPECT_FALSE(listener.Handles("oncount"));  // names are case-sensitive, as in Java
    EXPECT_TRUE(log.Entries().empty());
}

TEST(JavaProxy, UnknownMethodIsIgnoredWithOneWarning) {
    LogCapture log;
    Listener listener;
    listener.Invoke("onCount", {5});
    EXPECT_NO_THROW(listener.Invoke("onSomethingNew", {"x"}));
    EXPECT_EQ(listener.total, 5);
    const auto warnings = log.Lines(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("com.example.Listener"), std::string::npos);
    EXPECT_NE(warnings[0].find("onSomethingNew"), std::string::npos);
}

TEST(JavaProxy, RegisteringAMethodAgainReplacesItsHandler) {
    Listener listener;
    // Starts at 9 so the outcomes differ: 0 from the old handler, 9 if none ran, -1 from the new
    // one.
    listener.total = 9;
    listener.Replace();
    listener.Invoke("onReset", {});
    EXPECT_EQ(listener.total, -1);
}

}  // namespace
}  // namespace engine::java
