/*
 * Checks the class handles that code uses to reach Java through the installed backend. Find asks
 * the backend set by SetBackend and gives null with a warning when there is none or it lacks the
 * class. A found handle passes field reads and static calls on to the backend it came from, even
 * after another is installed. It does not keep that backend alive, so later calls may be skipped
 * with a warning.
 */
#include "engine/java/JavaClass.h"

#include <gtest/gtest.h>

#include "engine/java/BridgeNames.h"
#include "engine/java/DesktopBridgeBackend.h"
#include "engine/log/Log.h"
#include "engine/tasks/MainThreadDispatcher.h"

namespace engine::java {
namespace {

class JavaClassTest : public ::testing::Test {
protected:
    // The installed backend is global, so it is cleared to keep it from reaching the next test.
    // This runs before the fixture's dispatcher, which the backend was built with, is destroyed.
    void TearDown() override { SetBackend(nullptr); }

    // Installs a new backend in place of any earlier one and returns it, so a test can inspect its
    // recorded calls.
    std::shared_ptr<DesktopBridgeBackend> Install() {
        auto backend = std::make_shared<DesktopBridgeBackend>(dispatcher);
        SetBackend(backend);
        return backend;
    }

    MainThreadDispatcher dispatcher;
};

TEST_F(JavaClassTest, FindWithoutABackendIsNullWithOneWarning) {
    LogCapture log;
    std::shared_ptr<JavaClass> cls;
    // A missing backend is an expected state: a null handle and a warning, with no exception and
    // no error entry.
    EXPECT_NO_THROW(cls = JavaClass::Find(bridge::kAdManagerClass));
    EXPECT_EQ(cls, nullptr);
    EXPECT_EQ(log.Lines(LogLevel::Warning).size(), 1u);
    EXPECT_TRUE(log.Lines(LogLevel::Error).empty());
}

TEST_F(JavaClassTest, FindOfAnUnknownClassIsNullWithOneWarningNamingIt) {
    Install();
    LogCapture log;
    std::shared_ptr<JavaClass> cls;
    EXPECT_NO_THROW(cls = JavaClass::Find("com.forgeland.bridge.NoSuchManager"));
    EXPECT_EQ(cls, nullptr);
    const auto warnings = log.Lines(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("com.forgeland.bridge.NoSuchManager"), std::string::npos);
    EXPECT_TRUE(log.Lines(LogLevel::Error).empty());
}

TEST_F(JavaClassTest, FoundClassesReachTheBackendForFieldsAndCalls) {
    auto backend = Install();
    LogCapture log;
    auto holder = JavaClass::Find(bridge::kActivityHolderClass);
    auto utils = JavaClass::Find(bridge::kAppUtilsClass);
    auto ads = JavaClass::Find(bridge::kAdManagerClass);
    ASSERT_TRUE(holder && utils && ads);
    EXPECT_EQ(ads->Name(), bridge::kAdManagerClass);

    JavaObject activity = holder->GetStaticObject(bridge::kCurrentActivityField);
    EXPECT_FALSE(activity.IsNull());
    // Compares references, so this must be the very activity the backend holds.
    EXPECT_TRUE(activity == backend->Activity());

    for (const char* query : {bridge::method::kGetPkgName, bridge::method::kGetPrivacyUrl,
                              bridge::method::kGetShareInfo, bridge::method::kGetScoreUrl}) {
        SCOPED_TRACE(query);
        auto text = utils->CallStaticString(query, {activity});
        ASSERT_TRUE(text.has_value());
        EXPECT_FALSE(text->empty());
    }

    ads->CallStatic(bridge::method::kPreloadAd, {activity, 3});
    // Four string queries and one preload. Find and the field read are not recorded as calls.
    ASSERT_EQ(backend->Calls().size(), 5u);
    EXPECT_EQ(backend->Calls().back().className, bridge::kAdManagerClass);
    EXPECT_EQ(backend->Calls().back().method, "preloadAd");
    EXPECT_EQ(backend->Calls().back().args, "com.forgeland.app.GameActivity, 3");
    // The whole path must be silent, so no entry of any level is allowed.
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(JavaClassTest, HandleKeepsTheBackendItWasFoundIn) {
    auto first = Install();
    auto ads = JavaClass::Find(bridge::kAdManagerClass);
    ASSERT_TRUE(ads);
    // Replaces the installed backend after the handle was found. The call below must still go to
    // the first, which the test keeps alive.
    auto second = Install();
    ads->CallStatic(bridge::method::kHideBannerAd, {first->Activity()});
    EXPECT_EQ(first->Calls().size(), 1u);
    EXPECT_TRUE(second->Calls().empty());
}

TEST_F(JavaClassTest, HandleOutlivingItsBackendSkipsCallsWithAWarning) {
    auto backend = Install();
    auto ads = JavaClass::Find(bridge::kAdManagerClass);
    auto utils = JavaClass::Find(bridge::kAppUtilsClass);
    auto holder = JavaClass::Find(bridge::kActivityHolderClass);
    ASSERT_TRUE(ads && utils && holder);
    // Both the installed reference and the test's own must go before the backend is destroyed;
    // with either left, the calls below would still reach it.
    SetBackend(nullptr);
    backend.reset();

    LogCapture log;
    EXPECT_NO_THROW(ads->CallStatic(bridge::method::kHideBannerAd, {nullptr}));
    // A skipped call gives the empty result of its kind: no string here, a null object for the
    // field below.
    EXPECT_EQ(utils->CallStaticString(bridge::method::kGetPkgName, {nullptr}), std::nullopt);
    EXPECT_TRUE(holder->GetStaticObject(bridge::kCurrentActivityField).IsNull());
    // One warning for each of the three skipped uses.
    EXPECT_EQ(log.Lines(LogLevel::Warning).size(), 3u);
}

}  // namespace
}  // namespace engine::java
