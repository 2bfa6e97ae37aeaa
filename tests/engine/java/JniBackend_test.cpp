// The JNI backend against the process's JVM, through the JDK's own classes only.
#if FORGELAND_HAS_JNI
#include "engine/java/jni/JniBackend.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/java/JavaProxy.h"
#include "engine/log/Log.h"
#include "engine/tasks/MainThreadDispatcher.h"

namespace engine::java {
namespace {

constexpr char kString[] = "java.lang.String";
constexpr char kSystem[] = "java.lang.System";
// invokeAndWait runs a Runnable on the JDK's event thread and returns once it has run.
constexpr char kEventQueue[] = "java.awt.EventQueue";

// Writes down each run() with the thread it ran on.
class RunnableProxy final : public JavaProxy {
public:
    RunnableProxy() : JavaProxy("java.lang.Runnable") {
        On("run", [this](const std::vector<JavaValue>&) { ranOn.push_back(std::this_thread::get_id()); });
    }
    std::vector<std::thread::id> ranOn;
};

class JniBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        if (!DesktopJvmRunsHere(error)) GTEST_SKIP() << error;
        JavaVM* vm = DesktopJvm(FORGELAND_JNI_CLASSPATH, error);
        if (vm) backend = JniBackend::Create(vm, dispatcher, error);
        ASSERT_NE(backend, nullptr) << error;
    }

    std::vector<std::string> Errors() const { return log.Lines(LogLevel::Error); }

    LogCapture log;
    MainThreadDispatcher dispatcher;
    std::shared_ptr<JniBackend> backend;
};

TEST_F(JniBackendTest, StaticCallsPickTheOverloadByArgumentTypesAndCarryTextBothWays) {
    JavaObject out = backend->GetStaticObject(kSystem, "out");
    ASSERT_TRUE(out);
    EXPECT_EQ(out.ClassName(), "java.io.PrintStream");

    struct Case {
        const char* className;
        const char* method;
        std::vector<JavaValue> args;
        std::string expected;  // a prefix for the object's own text
    };
    const Case cases[] = {
        // String.valueOf has an overload per kind: each must reach its own.
        {kString, "valueOf", {2.5}, "2.5"},
        {kString, "valueOf", {true}, "true"},
        {kString, "valueOf", {std::int32_t{-42}}, "-42"},
        {kString, "valueOf", {out}, "java.io.PrintStream@"},
        // Non-ASCII text both ways: JNI's own UTF functions would mangle the emoji.
        {kString, "valueOf", {std::string("Forge \xC3\xA9t\xC3\xA9 \xF0\x9F\x8E\xAE")}, "Forge \xC3\xA9t\xC3\xA9 \xF0\x9F\x8E\xAE"},
        {kString, "join", {",", "only"}, ""},  // no match: join takes a varargs array
        {"java.lang.Integer", "toHexString", {std::int32_t{255}}, "ff"},
        {kSystem, "lineSeparator", {}, "\n"},
    };
    for (const auto& c : cases) {
        auto result = backend->CallStaticString(c.className, c.method, c.args);
        if (c.expected.empty()) {
            EXPECT_FALSE(result) << c.method;
            continue;
        }
        ASSERT_TRUE(result) << c.method << "(" << DescribeArgs(c.args) << ")";
        EXPECT_EQ(result->substr(0, c.expected.size()), c.expected) << c.method << "(" << DescribeArgs(c.args) << ")";
    }
    EXPECT_EQ(Errors().size(), 1u) << "only the unmatched join";
}

TEST_F(JniBackendTest, FailuresAreErrorsNamingTheMethodAndLaterCallsStillWork) {
    struct Case {
        std::function<void()> call;
        std::string inError;
    };
    JavaObject foreign(std::make_shared<int>(0), "com.example.NotFromTheJvm");
    const Case cases[] = {
        // A Java exception: cleared, logged with the method and the exception.
        {[&] { EXPECT_FALSE(backend->CallStaticString(kSystem, "getProperty", {""})); },
         "Java exception in java.lang.System.getProperty: java.lang.IllegalArgumentException"},
        {[&] { backend->CallStatic(kSystem, "noSuchMethod", {}); }, "java.lang.System.noSuchMethod()"},
        // getProperty returns a String: calling it for no result is a mismatch, not a call.
        {[&] { backend->CallStatic(kSystem, "getProperty", {"user.dir"}); }, "returning void; there is public static"},
        {[&] { backend->CallStatic("com.example.Missing", "go", {}); }, "no Java class com.example.Missing"},
        {[&] { EXPECT_FALSE(backend->GetStaticObject(kSystem, "noSuchField")); },
         "java.lang.System.noSuchField: java.lang.NoSuchFieldException"},
        // A handle from another backend is refused instead of being used as a JNI reference.
        {[&] { EXPECT_FALSE(backend->CallStaticString(kString, "valueOf", {foreign})); }, "not a reference from this JVM"},
    };
    for (const auto& c : cases) {
        log.Clear();
        c.call();
        const auto errors = Errors();
        ASSERT_EQ(errors.size(), 1u) << c.inError;
        EXPECT_NE(errors[0].find(c.inError), std::string::npos) << errors[0];
    }
    EXPECT_FALSE(backend->HasClass("com.example.Missing"));
    EXPECT_TRUE(backend->HasClass(kSystem));
    EXPECT_EQ(backend->CallStaticString(kSystem, "getProperty", {"java.awt.headless"}), "true");
}

TEST_F(JniBackendTest, ProxyCalledOnAJavaThreadRunsOnTheMainThreadAtTheNextDrain) {
    auto runnable = std::make_shared<RunnableProxy>();
    backend->CallStatic(kEventQueue, "invokeAndWait", {runnable});
    ASSERT_TRUE(Errors().empty()) << Errors()[0];
    EXPECT_TRUE(runnable->ranOn.empty()) << "the event thread's call must wait for the main thread";
    dispatcher.Drain();
    ASSERT_EQ(runnable->ranOn.size(), 1u);
    EXPECT_EQ(runnable->ranOn[0], std::this_thread::get_id());
}

TEST_F(JniBackendTest, GlobalReferencesAndProxiesStayFlatOverTenThousandCalls) {
    auto round = [&](int i) {
        // An object handed out and dropped, a string both ways, a proxy called from Java.
        JavaObject out = backend->GetStaticObject(kSystem, "out");
        backend->CallStaticString(kString, "valueOf", {out});
        backend->CallStaticString(kString, "valueOf", {std::string(static_cast<std::size_t>(i % 50), 'x')});
        backend->CallStatic(kEventQueue, "invokeAndWait", {std::make_shared<RunnableProxy>()});
        dispatcher.Drain();
    };
    auto collect = [&] {
        backend->CallStatic(kSystem, "gc", {});
        backend->ReleaseCollectedProxies();
    };
    for (int i = 0; i < 250; ++i) round(i);  // 1,000 calls: every cache is warm
    collect();
    const std::size_t globalRefs = JniBackend::GlobalRefCount();
    const std::size_t proxies = backend->LiveProxyCount();
    for (int i = 0; i < 2250; ++i) round(i);  // 9,000 more
    collect();
    EXPECT_EQ(JniBackend::GlobalRefCount(), globalRefs);
    EXPECT_LE(backend->LiveProxyCount(), proxies) << "proxies Java dropped are let go";
    EXPECT_LT(backend->LiveProxyCount(), 64u);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(JniBackendTest, AnObjectDroppedOnAThreadTheJvmNeverSawReleasesItsReference) {
    backend->GetStaticObject(kSystem, "out");  // the class is cached now
    const std::size_t before = JniBackend::GlobalRefCount();
    JavaObject out = backend->GetStaticObject(kSystem, "out");
    ASSERT_EQ(JniBackend::GlobalRefCount(), before + 1);
    // The thread is attached to release it, and detached again when it ends.
    std::thread([object = std::move(out)]() mutable { object = JavaObject(); }).join();
    EXPECT_EQ(JniBackend::GlobalRefCount(), before);
}

// A phone hands over its activity's class loader; the system's stands in for it here.
TEST_F(JniBackendTest, ABackendGivenAClassLoaderLooksUpThroughItAndLetsGoOfAllItHeldWhenDestroyed) {
    std::string error;
    JavaVM* vm = DesktopJvm(FORGELAND_JNI_CLASSPATH, error);
    JNIEnv* env = nullptr;
    ASSERT_EQ(vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6), JNI_OK);
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    jmethodID system = env->GetStaticMethodID(loaderClass, "getSystemClassLoader", "()Ljava/lang/ClassLoader;");
    jobject loader = env->CallStaticObjectMethod(loaderClass, system);
    ASSERT_FALSE(env->ExceptionCheck());
    ASSERT_NE(loader, nullptr);

    const std::size_t before = JniBackend::GlobalRefCount();
    {
        auto second = JniBackend::Create(vm, dispatcher, error, loader);
        ASSERT_NE(second, nullptr) << error;
        EXPECT_TRUE(second->HasClass("engine.jni.JniSupport"));
        EXPECT_EQ(second->CallStaticString(kString, "valueOf", {true}), "true");
        JavaObject out = second->GetStaticObject(kSystem, "out");
        EXPECT_GT(JniBackend::GlobalRefCount(), before);
    }
    EXPECT_EQ(JniBackend::GlobalRefCount(), before);
    env->DeleteLocalRef(loader);
    env->DeleteLocalRef(loaderClass);
}

}  // namespace
}  // namespace engine::java
#endif
