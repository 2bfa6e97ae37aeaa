/*
 * Checks how a JavaClass handle is found and how its calls travel to the backend. Find asks the
 * backend installed with SetBackend whether it has the class, and the handle it returns passes
 * field reads and calls on to that same backend. A recording backend stands at the far end, so the
 * tests can compare what arrived with what was sent. The installed backend is shared state, which
 * the fixture clears after each test, and LogCapture counts the warnings that replace exceptions
 * when something is absent.
 */
#include "engine/java/JavaClass.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/java/JavaBackend.h"
#include "engine/log/Log.h"

namespace engine::java {
namespace {

// A backend that knows a fixed set of classes, answers string calls with "<method>!",
// holds one static object field and writes down every call.
class TableBackend final : public JavaBackend {
public:
    // The arguments are kept as the text from DescribeArgs, so tests compare them as one string.
    struct Call {
        std::string className, method, args;
    };

    bool HasClass(const std::string& className) override { return classes.count(className) > 0; }
    void CallStatic(const std::string& className, const std::string& method,
                    const std::vector<JavaValue>& args) override {
        calls.push_back({className, method, DescribeArgs(args)});
    }
    std::optional<std::string> CallStaticString(const std::string& className, const std::string& method,
                                                const std::vector<JavaValue>& args) override {
        calls.push_back({className, method, DescribeArgs(args)});
        return method + "!";
    }
    JavaObject GetStaticObject(const std::string& className, const std::string& field) override {
        // Any other class or field gives a null object. Field reads are not added to the list of
        // calls, which matters to tests that count it.
        return className == kHolder && field == kField ? activity : JavaObject{};
    }

    static constexpr const char* kHolder = "com.example.Holder";
    static constexpr const char* kField = "current";
    static constexpr const char* kManager = "com.example.Manager";
    static constexpr const char* kUtils = "com.example.Utils";
    std::set<std::string> classes{kHolder, kManager, kUtils};
    // The fresh allocation gives each backend a non-null object of its own to hand out.
    JavaObject activity{std::make_shared<char>(), "com.example.Activity"};
    std::vector<Call> calls;
};

class JavaClassTest : public ::testing::Test {
protected:
    // Without this, a backend installed by one test would still be found by the next, and the test
    // that needs none would fail.
    void TearDown() override { SetBackend(nullptr); }

    // The returned pointer is a second owner beside the installed one, so a test that wants the
    // backend gone has to let go of both.
    std::shared_ptr<TableBackend> Install() {
        auto backend = std::make_shared<TableBackend>();
        SetBackend(backend);
        return backend;
    }
};

TEST_F(JavaClassTest, FindWithoutABackendIsNullWithOneWarning) {
    LogCapture log;
    std::shared_ptr<JavaClass> cls;
    EXPECT_NO_THROW(cls = JavaClass::Find(TableBackend::kManager));
    EXPECT_EQ(cls, nullptr);
    EXPECT_EQ(log.Lines(LogLevel::Warning).size(), 1u);
    EXPECT_TRUE(log.Lines(LogLevel::Error).empty());
}

TEST_F(JavaClassTest, FindOfAnUnknownClassIsNullWithOneWarningNamingIt) {
    // With a backend in place the warning can only be about the class, and it has to carry the
    // class's name.
    Install();
    LogCapture log;
    std::shared_ptr<JavaClass> cls;
    EXPECT_NO_THROW(cls = JavaClass::Find("com.example.NoSuchManager"));
    EXPECT_EQ(cls, nullptr);
    const auto warnings = log.Lines(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("com.example.NoSuchManager"), std::string::npos);
    EXPECT_TRUE(log.Lines(LogLevel::Error).empty());
}

TEST_F(JavaClassTest, FoundClassesReachTheBackendForFieldsAndCalls) {
    auto backend = Install();
    LogCapture log;
    auto holder = JavaClass::Find(TableBackend::kHolder);
    auto utils = JavaClass::Find(TableBackend::kUtils);
    auto ads = JavaClass::Find(TableBackend::kManager);
    // Stops before the handles are used, since a null one would crash the test.
    ASSERT_TRUE(holder && utils && ads);
    EXPECT_EQ(ads->Name(), TableBackend::kManager);

    JavaObject activity = holder->GetStaticObject(TableBackend::kField);
    EXPECT_FALSE(activity.IsNull());
    EXPECT_TRUE(activity == backend->activity);

    EXPECT_EQ(utils->CallStaticString("name", {activity}), "name!");
    ads->CallStatic("preload", {activity, 3});
    // Two and not three, because the field read above is not recorded.
    ASSERT_EQ(backend->calls.size(), 2u);
    EXPECT_EQ(backend->calls[0].className, TableBackend::kUtils);
    EXPECT_EQ(backend->calls.back().className, TableBackend::kManager);
    EXPECT_EQ(backend->calls.back().method, "preload");
    EXPECT_EQ(backend->calls.back().args, "com.example.Activity, 3");
    EXPECT_TRUE(log.Entries().empty());
}

// Installing a second backend must not redirect handles found earlier. The first one is still
// owned by the local variable, so the call has somewhere to go.
TEST_F(JavaClassTest, HandleKeepsTheBackendItWasFoundIn) {
    auto first = Install();
    auto ads = JavaClass::Find(TableBackend::kManager);
    ASSERT_TRUE(ads);
    auto second = Install();
    ads->CallStatic("hide", {first->activity});
    EXPECT_EQ(first->calls.size(), 1u);
    EXPECT_TRUE(second->calls.empty());
}

TEST_F(JavaClassTest, HandleOutlivingItsBackendSkipsCallsWithAWarning) {
    auto backend = Install();
    auto ads = JavaClass::Find(TableBackend::kManager);
    auto utils = JavaClass::Find(TableBackend::kUtils);
    auto holder = JavaClass::Find(TableBackend::kHolder);
    ASSERT_TRUE(ads && utils && holder);
    SetBackend(nullptr);
    // The installed pointer and this one were the two owners, so the backend is destroyed here
    // while the three handles live on.
    backend.reset();

    // Capturing starts only now, so the three warnings counted below belong to the three skipped
    // operations, one each.
    LogCapture log;
    EXPECT_NO_THROW(ads->CallStatic("hide", {nullptr}));
    EXPECT_EQ(utils->CallStaticString("name", {nullptr}), std::nullopt);
    EXPECT_TRUE(holder->GetStaticObject(TableBackend::kField).IsNull());
    EXPECT_EQ(log.Lines(LogLevel::Warning).size(), 3u);
}

}  // namespace
}  // namespace engine::java
