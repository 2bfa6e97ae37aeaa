#pragma once
// JniBackend: the Java layer over JNI, into a real JVM: the host's on a phone, OpenJDK on
// the desktop (DesktopJvm). Built only where a JDK was found (FORGELAND_HAS_JNI).
//
// - Classes are looked up through one class loader and cached as global references; static
//   methods are matched by name and argument types (reflection, once) and their ids cached.
// - Every call runs in a local reference frame, so a long run on a thread that never returns
//   to Java leaks no local references.
// - A Java exception is cleared and logged as an error naming the class and method; the call
//   then returns nothing, as a failed call does in the desktop backend.
// - A JavaProxy argument becomes a java.lang.reflect.Proxy whose invocation handler is
//   native. Java may call it on any thread: every call is posted to the main-thread
//   dispatcher and runs at its next drain, never inside the Java thread or a static call.
//   The backend keeps the C++ proxy alive while its Java side is reachable; once the JVM has
//   collected it, ReleaseCollectedProxies (also run every few proxy creations) lets it go.
// - JavaObjects it hands out hold a global reference, released with their last copy on any
//   thread.
//
// The public calls are main-thread only; the native invocation handler is thread-safe.
#include <jni.h>

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/java/JavaBackend.h"
#include "engine/java/JavaObject.h"
#include "engine/java/JavaValue.h"
#include "engine/tasks/MainThreadDispatcher.h"

namespace engine::java {

class JniBackend final : public JavaBackend {
public:
    // Null, with the reason in `error`, when the VM has no usable environment or the engine's
    // JNI support classes (engine.jni.JniSupport) cannot be found. `classLoader` is where
    // classes are looked up; null means the one that finds the support class through
    // FindClass from this thread. On a phone pass the activity's class loader: FindClass on
    // a native thread sees only the system's classes. The backend keeps its own reference.
    static std::shared_ptr<JniBackend> Create(JavaVM* vm, MainThreadDispatcher& dispatcher, std::string& error,
                                              jobject classLoader = nullptr);
    ~JniBackend() override;
    JniBackend(const JniBackend&) = delete;
    JniBackend& operator=(const JniBackend&) = delete;

    bool HasClass(const std::string& className) override;
    void CallStatic(const std::string& className, const std::string& method,
                    const std::vector<JavaValue>& args) override;
    std::optional<std::string> CallStaticString(const std::string& className, const std::string& method,
                                                const std::vector<JavaValue>& args) override;
    JavaObject GetStaticObject(const std::string& className, const std::string& field) override;

    // Lets go of the proxies whose Java side the JVM has collected; returns how many.
    std::size_t ReleaseCollectedProxies();
    // C++ proxies this backend keeps alive for Java.
    std::size_t LiveProxyCount() const;
    // JNI global references held now by every JniBackend and the JavaObjects they handed out,
    // counted as they are made and deleted.
    static std::size_t GlobalRefCount();

private:
    JniBackend(JavaVM* vm, MainThreadDispatcher& dispatcher);
    struct Prepared;  // one call's arguments, converted
    jclass ClassFor(JNIEnv* env, const std::string& className, bool logMissing);
    std::optional<std::string> Call(const std::string& className, const std::string& method,
                                    const std::vector<JavaValue>& args, bool wantsString);
    bool Prepare(JNIEnv* env, const std::vector<JavaValue>& args, Prepared& out, const std::string& call);
    jmethodID MethodFor(JNIEnv* env, jclass cls, const std::string& className, const std::string& method,
                        const Prepared& prepared, bool wantsString);
    jobject NewProxy(JNIEnv* env, const std::shared_ptr<JavaProxy>& proxy, std::vector<jlong>& made);
    void ForgetPeers(const std::vector<jlong>& peers);

    JavaVM* vm_;
    MainThreadDispatcher& dispatcher_;
    jobject loader_ = nullptr;   // global
    jclass support_ = nullptr;   // global: engine.jni.JniSupport
    jmethodID findClass_ = nullptr;
    jmethodID findStatic_ = nullptr;
    jmethodID describeStatics_ = nullptr;
    jmethodID staticField_ = nullptr;
    jmethodID newProxy_ = nullptr;
    std::map<std::string, jclass, std::less<>> classes_;        // global references
    std::map<std::string, jmethodID, std::less<>> methods_;     // null: known to be missing
    std::size_t proxiesSinceSweep_ = 0;
};

// The desktop's JVM, created on first use with `classPath` and kept for the life of the
// process (JNI allows one VM per process: later calls return it whatever they pass). The
// JVM library is opened at run time (JAVA_HOME's first, then the one found at build time),
// so a game without a JVM installed runs as long as nothing asks for this. Null, with the
// reason in `error`, when no JVM can be started.
JavaVM* DesktopJvm(const std::string& classPath, std::string& error);

// False, with the reason, where DesktopJvm refuses to start one: under AddressSanitizer,
// whose leak check at exit cannot stop the JVM's threads and kills the process.
bool DesktopJvmRunsHere(std::string& why);

}  // namespace engine::java
