/*
 * Carries calls between C++ and Java over JNI. An outgoing call resolves its class, turns its
 * arguments into Java values plus a list of types, finds a matching static method by reflection
 * and runs it, caching classes and method IDs along the way. A C++ proxy is passed as a Java
 * object holding a numeric id; when Java calls it, the id is looked up in a process-wide table and
 * the call is posted to the main thread. Create must succeed before anything else here is used,
 * since it fills in the shared JDK types. The last part finds or starts a JVM on desktop.
 */
#include "engine/java/jni/JniBackend.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/java/JavaProxy.h"
#include "engine/log/Log.h"

namespace engine::java {
namespace {

// Used both to ask for an environment in EnvOf and to start the desktop JVM, so the two agree on
// the interface version.
constexpr jint kJniVersion = JNI_VERSION_1_6;
// Slashes because FindClass wants them; ClassLoader.loadClass in Create takes the same name with
// dots.
constexpr const char* kSupportClass = "engine/jni/JniSupport";
// A sweep for collected proxies after this many new ones keeps the registry short on a long
// run without walking it on every call.
constexpr std::size_t kSweepEvery = 64;

// Strong global references now held. It stays right because NewGlobal and DeleteGlobal are the
// functions that change it, so references made through JNI directly, such as the proxies' weak
// ones, are not counted.
std::atomic<std::size_t> g_globalRefs{0};

// ---- threads ----

JavaVM* g_vm = nullptr;  // JNI allows one VM per process; set by the first backend

// Detaches, at thread exit, a thread that this layer attached.
struct AttachedThread {
    // Null until EnvOf attaches the thread, so the destructor leaves alone a thread that something
    // else attached.
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};

// The JNI environment of the calling thread, attaching the thread if the VM does not know it yet.
// Null when there is no VM, the version is refused or attaching fails. An environment belongs to
// one thread, so fetch it where it is used rather than storing it or handing it to another thread.
JNIEnv* EnvOf(JavaVM* vm) {
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    const jint got = vm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion);
    if (got == JNI_OK) return env;
    if (got != JNI_EDETACHED) return nullptr;
#if defined(__ANDROID__)
    // Android's jni.h declares the first parameter as JNIEnv**, the JDK's as void**.
    if (vm->AttachCurrentThread(&env, nullptr) != JNI_OK) return nullptr;
#else
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
#endif
    // Reached just when this call did the attaching; later calls on the thread return at JNI_OK
    // above. The thread_local's destructor then detaches at thread exit, which the JVM requires of
    // an attached native thread before it ends.
    thread_local AttachedThread attached;
    attached.vm = vm;
    return env;
}

// Frees every local reference made during its scope. A natively attached thread has no Java caller
// whose return would free them, so they would otherwise pile up until the thread detaches. No
// local reference made inside may be used after the scope; return a copy or a global reference
// instead.
class LocalFrame {
public:
    // A failed push leaves an OutOfMemoryError pending, which the user of the frame has to clear;
    // ok() tells, and the destructor then pops nothing.
    LocalFrame(JNIEnv* env, jint capacity) : env_(env), pushed_(env->PushLocalFrame(capacity) == 0) {}
    ~LocalFrame() {
        if (pushed_) env_->PopLocalFrame(nullptr);
    }
    bool ok() const { return pushed_; }

private:
    JNIEnv* env_;
    bool pushed_;
};

// Returns a new global reference and leaves `local` for the caller to free. Null in gives null
// out, and a failed allocation also gives null without being counted.
jobject NewGlobal(JNIEnv* env, jobject local) {
    if (!local) return nullptr;
    jobject global = env->NewGlobalRef(local);
    if (global) ++g_globalRefs;
    return global;
}

// Pairs with NewGlobal; use it for those references alone, or the count drifts. Null is ignored,
// so callers may pass members that were never set.
void DeleteGlobal(JNIEnv* env, jobject global) {
    if (!global) return;
    env->DeleteGlobalRef(global);
    --g_globalRefs;
}

// ---- strings: the game's UTF-8 and Java's UTF-16 (JNI's "modified UTF-8" mangles emoji) ----

std::u16string Utf16(const std::string& in) {
    std::u16string out;
    // Enough for the worst case: one byte yields at most one unit, and a surrogate pair comes from
    // four bytes.
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size();) {
        const auto c = static_cast<unsigned char>(in[i]);
        // Stays U+FFFD, the replacement character, unless the lead byte is valid. The bit tests
        // read the lead byte's length prefix: 110xxxxx starts two bytes, 1110xxxx three and
        // 11110xxx four, and the mask keeps its payload bits.
        char32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (c < 0x80) cp = c;
        else if ((c >> 5) == 0x6) len = 2, cp = c & 0x1F;
        else if ((c >> 4) == 0xE) len = 3, cp = c & 0x0F;
        else if ((c >> 3) == 0x1E) len = 4, cp = c & 0x07;
        else len = 0;  // a stray continuation byte
        if (len > 1) {
            // The text ends inside a sequence: the bytes that are left become one replacement
            // character.
            if (i + len > in.size()) {
                len = in.size() - i;
                cp = 0xFFFD;
            } else {
                for (std::size_t k = 1; k < len; ++k) {
                    const auto cc = static_cast<unsigned char>(in[i + k]);
                    if ((cc >> 6) != 0x2) {
                        cp = 0xFFFD;
                        // Consumes just the bytes before the bad one, which is then read again as
                        // a lead byte. For E2 41 42, k is 1, so the result is U+FFFD, 'A', 'B' and
                        // the letters survive.
                        len = k;
                        break;
                    }
                    cp = (cp << 6) | (cc & 0x3F);
                }
            }
        }
        // A stray continuation byte has length 0 here, yet one byte must be skipped or the loop
        // would never end.
        i += len ? len : 1;
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            // Code points above U+FFFF need a surrogate pair. U+1F600 minus 0x10000 is 0xF600; its
            // upper ten bits, 0x3D, give D83D and its lower ten, 0x200, give DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            // Four-byte sequences can encode up to 0x1FFFFF, and values past Unicode's limit of
            // 0x10FFFF are replaced.
            out.push_back(cp > 0x10FFFF ? u'\uFFFD' : static_cast<char16_t>(cp));
        }
    }
    return out;
}

// Picks the shortest encoding by range, with six payload bits in each byte after the first. U+20AC
// takes the three-byte branch: 0xE0|2, 0x80|2 and 0x80|0x2C make E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Returns a local reference, or null with an exception pending when Java has no memory for it. The
// length is passed explicitly, so a zero character inside the text does not cut it short.
jstring NewJavaString(JNIEnv* env, const std::string& text) {
    const std::u16string utf16 = Utf16(text);
    return env->NewString(reinterpret_cast<const jchar*>(utf16.data()), static_cast<jsize>(utf16.size()));
}

// Gives an empty string for a Java null; a caller that must tell null from empty has to test the
// reference first, as Call does. The characters are copied out, so the result does not depend on
// `text` staying alive.
std::string FromJava(JNIEnv* env, jstring text) {
    if (!text) return {};
    const jsize len = env->GetStringLength(text);
    std::u16string utf16(static_cast<std::size_t>(len), u'\0');
    env->GetStringRegion(text, 0, len, reinterpret_cast<jchar*>(utf16.data()));
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t cp = utf16[i];
        // A high surrogate followed by a low one is joined, and ++i consumes the second unit: D83D
        // DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A surrogate without its partner has
        // no UTF-8 form and becomes U+FFFD.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] < 0xE000)
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[++i] - 0xDC00);
        else if (cp >= 0xD800 && cp < 0xE000)
            cp = 0xFFFD;
        AppendUtf8(out, cp);
    }
    return out;
}

// ---- what every backend shares: the JDK's own classes, resolved once per process ----

struct Shared {
    // Global references, so they hold on every thread and keep the classes loaded, which in turn
    // keeps the method IDs below valid.
    jclass object, string, boolean, integer, dbl, flt, clazz, classNotFound;
    // The primitive types int, boolean, double and void, which reflection treats as different from
    // the box classes above: a parameter declared int does not match Integer.class.
    jclass intType, booleanType, doubleType, voidType;
    jmethodID booleanValue, intValue, doubleValue, floatValue, getClass, getName, describe;
};
// Set once by SharedTypes and not changed afterwards. The helpers below read it without the lock,
// which works because Create fills it before it returns a backend or registers the native method.
Shared* g_shared = nullptr;
std::mutex g_sharedMutex;

// `name` uses slashes. Null when the class is not found, with Java's exception left pending for
// the caller to clear.
jclass GlobalClass(JNIEnv* env, const char* name) {
    jclass local = env->FindClass(name);
    if (!local) return nullptr;
    auto global = static_cast<jclass>(NewGlobal(env, local));
    env->DeleteLocalRef(local);
    return global;
}

// Reads the static TYPE field of a box class; Integer.TYPE, for instance, is the Class object for
// int.
jclass PrimitiveClass(JNIEnv* env, jclass box) {
    jfieldID type = env->GetStaticFieldID(box, "TYPE", "Ljava/lang/Class;");
    if (!type) return nullptr;
    jobject local = env->GetStaticObjectField(box, type);
    auto global = static_cast<jclass>(NewGlobal(env, local));
    env->DeleteLocalRef(local);
    return global;
}

// Null when the JDK's basic classes are not there: not a JVM we can use.
Shared* SharedTypes(JNIEnv* env, jclass support) {
    // Held through the whole lookup, so backends created at the same time on two threads resolve
    // the classes once. Nothing is published on failure, and a later Create tries again.
    std::lock_guard lock(g_sharedMutex);
    if (g_shared) return g_shared;
    Shared s{};
    s.object = GlobalClass(env, "java/lang/Object");
    s.string = GlobalClass(env, "java/lang/String");
    s.boolean = GlobalClass(env, "java/lang/Boolean");
    s.integer = GlobalClass(env, "java/lang/Integer");
    s.dbl = GlobalClass(env, "java/lang/Double");
    s.flt = GlobalClass(env, "java/lang/Float");
    s.clazz = GlobalClass(env, "java/lang/Class");
    s.classNotFound = GlobalClass(env, "java/lang/ClassNotFoundException");
    jclass voidBox = env->FindClass("java/lang/Void");
    if (!s.object || !s.string || !s.boolean || !s.integer || !s.dbl || !s.flt || !s.clazz || !s.classNotFound ||
        !voidBox) {
        env->ExceptionClear();
        return nullptr;
    }
    s.intType = PrimitiveClass(env, s.integer);
    s.booleanType = PrimitiveClass(env, s.boolean);
    s.doubleType = PrimitiveClass(env, s.dbl);
    s.voidType = PrimitiveClass(env, voidBox);
    env->DeleteLocalRef(voidBox);
    s.booleanValue = env->GetMethodID(s.boolean, "booleanValue", "()Z");
    s.intValue = env->GetMethodID(s.integer, "intValue", "()I");
    s.doubleValue = env->GetMethodID(s.dbl, "doubleValue", "()D");
    s.floatValue = env->GetMethodID(s.flt, "floatValue", "()F");
    s.getClass = env->GetMethodID(s.object, "getClass", "()Ljava/lang/Class;");
    s.getName = env->GetMethodID(s.clazz, "getName", "()Ljava/lang/String;");
    s.describe = env->GetStaticMethodID(support, "describe", "(Ljava/lang/Throwable;)Ljava/lang/String;");
    if (env->ExceptionCheck() || !s.intType || !s.booleanType || !s.doubleType || !s.voidType || !s.describe) {
        env->ExceptionClear();
        return nullptr;
    }
    g_shared = new Shared(s);  // lives as long as the process, as the VM does
    return g_shared;
}

// The runtime class's name in dotted form, as Class.getName gives it. Needs a non-null `obj` and
// g_shared set. If Java throws on the way, the exception is cleared and java.lang.Object is
// returned, so callers always get a usable name.
std::string ClassNameOf(JNIEnv* env, jobject obj) {
    std::string out = "java.lang.Object";
    jobject cls = env->CallObjectMethod(obj, g_shared->getClass);
    if (env->ExceptionCheck() || !cls) {
        env->ExceptionClear();
        return out;
    }
    auto name = static_cast<jstring>(env->CallObjectMethod(cls, g_shared->getName));
    if (env->ExceptionCheck()) env->ExceptionClear();
    else if (name) out = FromJava(env, name);
    env->DeleteLocalRef(name);
    env->DeleteLocalRef(cls);
    return out;
}

// Logs `thrown` (no exception pending) as an error naming `where`.
void LogThrowable(JNIEnv* env, jclass support, jthrowable thrown, const std::string& where) {
    std::string text = "(no description)";
    // Describing the exception runs Java code that can itself throw. That second exception is
    // dropped and the placeholder text logged, so that nothing is left pending.
    if (thrown && g_shared) {
        auto described = static_cast<jstring>(env->CallStaticObjectMethod(support, g_shared->describe, thrown));
        if (env->ExceptionCheck()) env->ExceptionClear();
        else if (described) text = FromJava(env, described);
        env->DeleteLocalRef(described);
    }
    Log::Error("Java exception in " + where + ": " + text);
}

// Clears a pending exception and logs it as an error naming `where`; false if none.
bool TakeException(JNIEnv* env, jclass support, const std::string& where) {
    if (!env->ExceptionCheck()) return false;
    // The order matters: the throwable has to be fetched before clearing, which forgets it, and
    // cleared before LogThrowable, because JNI forbids calling Java methods while an exception is
    // pending.
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    LogThrowable(env, support, thrown, where);
    env->DeleteLocalRef(thrown);
    return true;
}

// ---- objects handed to the game ----

// The handles of live JavaObjects made here, so a handle from another backend is refused
// instead of being used as a JNI reference.
std::mutex g_handlesMutex;
// Holds the global references themselves as addresses. MakeObject adds one and the handle's
// deleter removes it.
std::unordered_set<void*> g_handles;

// Wraps a local reference in a JavaObject backed by a global one, so it outlives the current frame
// and may move between threads. `local` still belongs to the caller. A null, or a failure to make
// the global reference, gives a null JavaObject.
JavaObject MakeObject(JNIEnv* env, jobject local) {
    if (!local) return {};
    jobject global = NewGlobal(env, local);
    if (!global) return {};
    {
        std::lock_guard lock(g_handlesMutex);
        g_handles.insert(global);
    }
    // The deleter captures the VM and not a backend, so a JavaObject may outlive the backend that
    // made it. It runs on whichever thread drops the last copy, hence EnvOf there.
    JavaVM* vm = g_vm;
    std::shared_ptr<void> handle(global, [vm](void* ref) {
        {
            // Erased before the reference is deleted. Once deleted, its address can be given to a
            // new reference on another thread, and erasing late would remove that one's entry.
            std::lock_guard lock(g_handlesMutex);
            g_handles.erase(ref);
        }
        if (JNIEnv* e = EnvOf(vm)) DeleteGlobal(e, static_cast<jobject>(ref));
    });
    return JavaObject(std::move(handle), ClassNameOf(env, local));
}

// Compares the address without using it as a reference, so a foreign handle can be tested. A null
// object is never in the set.
bool IsOurObject(const JavaObject& object) {
    std::lock_guard lock(g_handlesMutex);
    return g_handles.contains(object.Handle());
}

// ---- proxies ----

struct Peer {
    // The table is shared by the whole process, so this tells which backend's sweep, count and
    // destructor an entry belongs to.
    JniBackend* owner;
    MainThreadDispatcher* dispatcher;
    std::shared_ptr<JavaProxy> proxy;
    // Weak, so that this table does not keep the Java object alive; its collection is the signal
    // that `proxy` can go. Null between registering the peer and storing the reference in
    // NewProxy.
    jweak javaSide;
};
// Guards g_peers and g_nextPeer. It is not recursive, so code that may run a proxy's destructor
// does so after releasing it.
std::mutex g_peersMutex;
std::unordered_map<jlong, Peer> g_peers;
jlong g_nextPeer = 1;  // never reused: a stale Java handler can never reach a newer proxy

// Java hands proxy arguments over boxed, so each box is opened to the matching JavaValue kind; a
// Float widens to double. Other types, Long included, stay Java objects behind a global reference.
// Null becomes the null value.
JavaValue FromJavaArg(JNIEnv* env, jobject arg) {
    if (!arg) return nullptr;
    const Shared& s = *g_shared;
    if (env->IsInstanceOf(arg, s.boolean)) return env->CallBooleanMethod(arg, s.booleanValue) == JNI_TRUE;
    if (env->IsInstanceOf(arg, s.integer)) return static_cast<std::int32_t>(env->CallIntMethod(arg, s.intValue));
    if (env->IsInstanceOf(arg, s.dbl)) return static_cast<double>(env->CallDoubleMethod(arg, s.doubleValue));
    if (env->IsInstanceOf(arg, s.flt)) return static_cast<double>(env->CallFloatMethod(arg, s.floatValue));
    if (env->IsInstanceOf(arg, s.string)) return FromJava(env, static_cast<jstring>(arg));
    return MakeObject(env, arg);
}

// engine.jni.JniSupport.invokeNative: Java calls a proxy method, on any of its threads.
void JNICALL InvokeNative(JNIEnv* env, jclass, jlong peer, jstring method, jobjectArray args) {
    // Nothing may unwind into the JVM.
    try {
        std::string name = FromJava(env, method);
        // Arguments are converted here, on the calling Java thread, because `args` and its
        // elements are local references that die when this function returns. The values built from
        // them hold copies or global references and can travel to the main thread.
        std::vector<JavaValue> values;
        // Java passes a null array for a method without parameters.
        const jsize count = args ? env->GetArrayLength(args) : 0;
        for (jsize i = 0; i < count; ++i) {
            jobject arg = env->GetObjectArrayElement(args, i);
            if (!env->ExceptionCheck()) values.push_back(FromJavaArg(env, arg));
            // Freed in each round so a long argument list does not fill the local reference table.
            env->DeleteLocalRef(arg);
            if (env->ExceptionCheck()) {
                env->ExceptionClear();
                Log::Error("Java proxy call " + name + ": its arguments could not be read; call dropped");
                return;
            }
        }
        // Taken after the conversion, so Java is not called under the lock. It is held through
        // Post, which keeps the peer entry from being erased while its dispatcher and proxy are
        // read.
        std::lock_guard lock(g_peersMutex);
        auto it = g_peers.find(peer);
        if (it == g_peers.end()) {
            // Its backend is gone: the game no longer listens.
            Log::Warning("Java called " + name + " on a proxy whose backend is gone; call dropped");
            return;
        }
        // The posted call keeps the proxy alive until it has run.
        it->second.dispatcher->Post([proxy = it->second.proxy, name = std::move(name), values = std::move(values)] {
            proxy->Invoke(name, values);
        });
    } catch (const std::exception& e) {
        Log::Error(std::string("Java proxy call failed: ") + e.what());
    } catch (...) {
        Log::Error("Java proxy call failed");
    }
}

}  // namespace

// ---- the backend ----

struct JniBackend::Prepared {
    // One entry per argument, in step with `types`. References inside are local ones or borrowed
    // from the caller's JavaObjects, so use them within the LocalFrame of the same Call.
    std::vector<jvalue> values;
    std::vector<jobject> types;  // local class refs; null for a Java null
    std::string key;             // argument types, for the method cache
    // Peers registered while preparing, so that Call can remove them if Java never receives the
    // proxies.
    std::vector<jlong> madePeers;
};

JniBackend::JniBackend(JavaVM* vm, MainThreadDispatcher& dispatcher) : vm_(vm), dispatcher_(dispatcher) {}

// Returns null with `error` set when any step fails. `classLoader` is for threads attached from
// native code: there FindClass searches the system loader, which on Android does not see the app's
// own classes. Without one, FindClass must be able to find the support class itself.
std::shared_ptr<JniBackend> JniBackend::Create(JavaVM* vm, MainThreadDispatcher& dispatcher, std::string& error,
                                               jobject classLoader) {
    JNIEnv* env = EnvOf(vm);
    if (!env) {
        error = "no JNI environment for this thread";
        return nullptr;
    }
    if (g_vm && g_vm != vm) {
        error = "a second JavaVM in one process";
        return nullptr;
    }
    g_vm = vm;
    LocalFrame frame(env, 16);
    std::shared_ptr<JniBackend> backend(new JniBackend(vm, dispatcher));

    jclass support = nullptr;
    if (classLoader) {
        jclass loaderClass = env->GetObjectClass(classLoader);
        jmethodID loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
        if (loadClass)
            support = static_cast<jclass>(env->CallObjectMethod(classLoader, loadClass,
                                                                NewJavaString(env, "engine.jni.JniSupport")));
    } else {
        support = env->FindClass(kSupportClass);
    }
    if (!support || env->ExceptionCheck()) {
        env->ExceptionClear();
        error = "the engine's JNI support class engine.jni.JniSupport is not on the class path";
        return nullptr;
    }
    if (!SharedTypes(env, support)) {
        error = "the JVM's basic classes could not be resolved";
        return nullptr;
    }
    // The local references end with the frame, so the backend keeps global ones; its destructor
    // releases them, also when a check further down fails.
    backend->support_ = static_cast<jclass>(NewGlobal(env, support));
    if (classLoader) backend->loader_ = NewGlobal(env, classLoader);

    auto& b = *backend;
    b.findClass_ = env->GetStaticMethodID(support, "findClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    b.findStatic_ = env->GetStaticMethodID(
        support, "findStatic",
        "(Ljava/lang/Class;Ljava/lang/String;[Ljava/lang/Class;Ljava/lang/Class;)Ljava/lang/reflect/Method;");
    b.describeStatics_ =
        env->GetStaticMethodID(support, "describeStatics", "(Ljava/lang/Class;Ljava/lang/String;)Ljava/lang/String;");
    b.staticField_ =
        env->GetStaticMethodID(support, "staticField", "(Ljava/lang/Class;Ljava/lang/String;)Ljava/lang/Object;");
    b.newProxy_ = env->GetStaticMethodID(support, "newProxy", "(Ljava/lang/Class;J)Ljava/lang/Object;");
    // Binds the Java method by name and signature, so no exported symbol is needed. The signature
    // reads long, String, Object[] and returns void, which has to match InvokeNative's parameters
    // after the first two.
    const JNINativeMethod natives[] = {
        {const_cast<char*>("invokeNative"), const_cast<char*>("(JLjava/lang/String;[Ljava/lang/Object;)V"),
         reinterpret_cast<void*>(&InvokeNative)},
    };
    if (!b.findClass_ || !b.findStatic_ || !b.describeStatics_ || !b.staticField_ || !b.newProxy_ ||
        env->RegisterNatives(support, natives, 1) != 0) {
        env->ExceptionClear();
        error = "engine.jni.JniSupport does not match this engine: rebuild its jar";
        return nullptr;
    }
    return backend;
}

// Removes this backend's peers first, so a later Java call on one of its proxies finds no entry
// and is dropped. The proxies are released even without an environment, but the Java references
// can then not be deleted.
JniBackend::~JniBackend() {
    std::vector<std::shared_ptr<JavaProxy>> released;  // destroyed outside the lock
    JNIEnv* env = EnvOf(vm_);
    {
        std::lock_guard lock(g_peersMutex);
        for (auto it = g_peers.begin(); it != g_peers.end();) {
            if (it->second.owner != this) {
                ++it;
                continue;
            }
            if (env) env->DeleteWeakGlobalRef(it->second.javaSide);
            released.push_back(std::move(it->second.proxy));
            it = g_peers.erase(it);
        }
    }
    if (!env) return;
    for (auto& [name, cls] : classes_) DeleteGlobal(env, cls);
    DeleteGlobal(env, support_);
    DeleteGlobal(env, loader_);
}

// Returns a global reference owned by classes_; callers must not delete it. Just successes are
// cached, so a missing class is asked for again next time. Null means failure with no exception
// left pending. `logMissing` silences a class that does not exist, while other loading failures
// are logged regardless.
jclass JniBackend::ClassFor(JNIEnv* env, const std::string& className, bool logMissing) {
    if (auto it = classes_.find(className); it != classes_.end()) return it->second;
    jstring name = NewJavaString(env, className);
    jobject found = env->CallStaticObjectMethod(support_, findClass_, name);
    env->DeleteLocalRef(name);
    if (env->ExceptionCheck()) {
        jthrowable thrown = env->ExceptionOccurred();
        env->ExceptionClear();
        if (env->IsInstanceOf(thrown, g_shared->classNotFound)) {
            if (logMissing) Log::Error("JNI: no Java class " + className);
        } else {
            // A class that is there but fails to initialise is worth its own line.
            LogThrowable(env, support_, thrown, className + " (loading the class)");
        }
        env->DeleteLocalRef(thrown);
        return nullptr;
    }
    auto global = static_cast<jclass>(NewGlobal(env, found));
    env->DeleteLocalRef(found);
    if (global) classes_.emplace(className, global);
    return global;
}

// A class that is found stays in the cache, so asking first costs a later call nothing extra.
bool JniBackend::HasClass(const std::string& className) {
    JNIEnv* env = EnvOf(vm_);
    if (!env) return false;
    LocalFrame frame(env, 8);
    return ClassFor(env, className, false) != nullptr;
}

void JniBackend::CallStatic(const std::string& className, const std::string& method,
                            const std::vector<JavaValue>& args) {
    Call(className, method, args, false);
}

std::optional<std::string> JniBackend::CallStaticString(const std::string& className, const std::string& method,
                                                        const std::vector<JavaValue>& args) {
    return Call(className, method, args, true);
}

// Returns a local reference to a new Java object for `proxy`, or null on failure. The id goes into
// `made` before Java is called, so the caller can undo the registration with ForgetPeers even when
// creation throws.
jobject JniBackend::NewProxy(JNIEnv* env, const std::shared_ptr<JavaProxy>& proxy, std::vector<jlong>& made) {
    jclass iface = ClassFor(env, proxy->InterfaceName(), true);
    if (!iface) return nullptr;
    jlong id = 0;
    {
        std::lock_guard lock(g_peersMutex);
        id = g_nextPeer++;
        // Registered before the Java object exists, because that object carries the id and the
        // lookup must already succeed when it is used. With no weak reference yet, the sweep
        // leaves the entry alone.
        g_peers.emplace(id, Peer{this, &dispatcher_, proxy, nullptr});
    }
    made.push_back(id);
    jobject javaSide = env->CallStaticObjectMethod(support_, newProxy_, iface, id);
    if (TakeException(env, support_, "java.lang.reflect.Proxy for " + proxy->InterfaceName())) return nullptr;
    jweak weak = env->NewWeakGlobalRef(javaSide);
    {
        std::lock_guard lock(g_peersMutex);
        g_peers.at(id).javaSide = weak;
    }
    // The sweep cannot take the proxy just made, as the local reference `javaSide` still holds it.
    if (++proxiesSinceSweep_ >= kSweepEvery) ReleaseCollectedProxies();
    return javaSide;
}

// Drops peers whose Java objects were never handed over, without waiting for the garbage
// collector. Ids that are already gone are skipped.
void JniBackend::ForgetPeers(const std::vector<jlong>& peers) {
    if (peers.empty()) return;
    JNIEnv* env = EnvOf(vm_);
    // Declared before the lock and so destroyed after it is released: a proxy's destructor may run
    // code that needs g_peersMutex again.
    std::vector<std::shared_ptr<JavaProxy>> released;
    std::lock_guard lock(g_peersMutex);
    for (jlong id : peers) {
        auto it = g_peers.find(id);
        if (it == g_peers.end()) continue;
        if (env && it->second.javaSide) env->DeleteWeakGlobalRef(it->second.javaSide);
        released.push_back(std::move(it->second.proxy));
        g_peers.erase(it);
    }
}

// Fills `out` with one value and one type per argument. On false the reason is already logged and
// the call must not be made, but `out.madePeers` may hold entries from earlier arguments, which
// the caller has to forget.
bool JniBackend::Prepare(JNIEnv* env, const std::vector<JavaValue>& args, Prepared& out, const std::string& call) {
    const Shared& s = *g_shared;
    out.values.resize(args.size());
    out.types.resize(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
        jvalue& v = out.values[i];
        // The value Java sees when no branch below matches: an explicit null, a null JavaObject or
        // an empty proxy pointer. Its type stays null and its name "null".
        v.l = nullptr;
        const JavaValue& arg = args[i];
        std::string type = "null";
        if (const auto* b = std::get_if<bool>(&arg)) {
            v.z = *b ? JNI_TRUE : JNI_FALSE;
            out.types[i] = s.booleanType;
            type = "boolean";
        } else if (const auto* n = std::get_if<std::int32_t>(&arg)) {
            v.i = *n;
            out.types[i] = s.intType;
            type = "int";
        } else if (const auto* d = std::get_if<double>(&arg)) {
            v.d = *d;
            out.types[i] = s.doubleType;
            type = "double";
        } else if (const auto* text = std::get_if<std::string>(&arg)) {
            v.l = NewJavaString(env, *text);
            out.types[i] = s.string;
            type = "String";
        } else if (const auto* object = std::get_if<JavaObject>(&arg); object && *object) {
            if (!IsOurObject(*object)) {
                Log::Error("JNI: " + call + ": argument " + std::to_string(i + 1) +
                           " is not a reference from this JVM; call skipped");
                return false;
            }
            v.l = static_cast<jobject>(object->Handle());
            // The object's runtime class, which may be a subclass of the parameter's declared
            // type, so finding a match is left to findStatic on the Java side.
            out.types[i] = env->GetObjectClass(v.l);
            type = object->ClassName();
        } else if (const auto* proxy = std::get_if<std::shared_ptr<JavaProxy>>(&arg); proxy && *proxy) {
            v.l = NewProxy(env, *proxy, out.madePeers);
            if (!v.l) {
                Log::Error("JNI: " + call + ": no Java proxy for " + (*proxy)->InterfaceName() + "; call skipped");
                return false;
            }
            // The interface rather than the generated proxy class. at() finds it because NewProxy
            // has just succeeded, and that went through ClassFor, which caches the class.
            out.types[i] = classes_.at((*proxy)->InterfaceName());
            type = (*proxy)->InterfaceName();
        }
        // The arguments true, 3 and "hi" give the key "boolean,int,String".
        out.key += (i ? "," : "") + type;
    }
    return true;
}

// Finds the method through findStatic and turns the reflected Method into an ID, which stays valid
// as long as classes_ holds the class. Returns null when there is no match.
jmethodID JniBackend::MethodFor(JNIEnv* env, jclass cls, const std::string& className, const std::string& method,
                                const Prepared& prepared, bool wantsString) {
    // The suffix separates lookups that want a String from those that want void: show with an int
    // and a string in com.example.Ads gives "com.example.Ads.show(int,String)V".
    const std::string key = className + "." + method + "(" + prepared.key + ")" + (wantsString ? "S" : "V");
    if (auto it = methods_.find(key); it != methods_.end()) return it->second;

    const Shared& s = *g_shared;
    auto types = env->NewObjectArray(static_cast<jsize>(prepared.types.size()), s.clazz, nullptr);
    for (std::size_t i = 0; i < prepared.types.size(); ++i)
        env->SetObjectArrayElement(types, static_cast<jsize>(i), prepared.types[i]);
    jstring name = NewJavaString(env, method);
    jobject found = env->CallStaticObjectMethod(support_, findStatic_, cls, name, types,
                                                wantsString ? s.string : s.voidType);
    jmethodID id = nullptr;
    if (!TakeException(env, support_, className + "." + method + " (finding the method)") && found)
        id = env->FromReflectedMethod(found);
    env->DeleteLocalRef(found);
    env->DeleteLocalRef(name);
    env->DeleteLocalRef(types);
    // A null is stored as well, so a method that was not found is not searched for again by this
    // backend.
    methods_.emplace(key, id);
    return id;
}

// The one path behind CallStatic and CallStaticString. Empty for a void call, for a skipped or
// throwing call and for a Java null; an empty Java string comes back as an empty string instead.
// Failures are logged here, and no Java exception is left pending.
std::optional<std::string> JniBackend::Call(const std::string& className, const std::string& method,
                                            const std::vector<JavaValue>& args, bool wantsString) {
    JNIEnv* env = EnvOf(vm_);
    const std::string call = className + "." + method + "(" + DescribeArgs(args) + ")";
    if (!env) {
        Log::Error("JNI: " + call + " skipped: this thread has no JNI environment");
        return std::nullopt;
    }
    // Room for two references per argument, its value and its class, plus 16 for the rest: three
    // arguments ask for 22.
    LocalFrame frame(env, static_cast<jint>(16 + 2 * args.size()));
    if (!frame.ok()) {
        env->ExceptionClear();
        Log::Error("JNI: " + call + " skipped: no room for local references");
        return std::nullopt;
    }
    jclass cls = ClassFor(env, className, true);
    if (!cls) return std::nullopt;

    Prepared prepared;
    if (!Prepare(env, args, prepared, call)) {
        ForgetPeers(prepared.madePeers);
        return std::nullopt;
    }
    jmethodID id = MethodFor(env, cls, className, method, prepared, wantsString);
    if (!id) {
        // Java never saw these proxies, so their peers can go at once. After a call that was made,
        // even one that threw, they stay, since Java may have kept a proxy; the sweep releases
        // them later.
        ForgetPeers(prepared.madePeers);
        jstring name = NewJavaString(env, method);
        auto others = static_cast<jstring>(env->CallStaticObjectMethod(support_, describeStatics_, cls, name));
        std::string known = env->ExceptionCheck() ? std::string() : FromJava(env, others);
        // Does nothing when no exception is pending. The list of similar methods is just a help in
        // the log, so failing to get it is not reported.
        env->ExceptionClear();
        Log::Error("JNI: no static method " + call + (wantsString ? " returning String" : " returning void") +
                   (known.empty() ? "" : "; there is " + known));
        return std::nullopt;
    }

    const std::string where = className + "." + method;
    if (!wantsString) {
        env->CallStaticVoidMethodA(cls, id, prepared.values.data());
        TakeException(env, support_, where);
        return std::nullopt;
    }
    auto result = static_cast<jstring>(env->CallStaticObjectMethodA(cls, id, prepared.values.data()));
    // The exception is checked first, because a result is meaningless while one is pending.
    if (TakeException(env, support_, where) || !result) return std::nullopt;
    return FromJava(env, result);
}

// Reads a static field through the Java helper. A null JavaObject can mean no environment, an
// unknown class, an exception or a field that holds null. The result has its own global reference,
// made before the frame frees `value`.
JavaObject JniBackend::GetStaticObject(const std::string& className, const std::string& field) {
    JNIEnv* env = EnvOf(vm_);
    if (!env) return {};
    LocalFrame frame(env, 8);
    jclass cls = ClassFor(env, className, true);
    if (!cls) return {};
    jstring name = NewJavaString(env, field);
    jobject value = env->CallStaticObjectMethod(support_, staticField_, cls, name);
    if (TakeException(env, support_, className + "." + field)) return {};
    return MakeObject(env, value);
}

// Lets go of the proxies whose Java objects have been garbage collected and returns how many. An
// entry goes just when Java can no longer call it; calls already posted hold their own reference
// to the proxy.
std::size_t JniBackend::ReleaseCollectedProxies() {
    proxiesSinceSweep_ = 0;
    JNIEnv* env = EnvOf(vm_);
    if (!env) return 0;
    std::vector<std::shared_ptr<JavaProxy>> released;  // destroyed outside the lock
    {
        std::lock_guard lock(g_peersMutex);
        for (auto it = g_peers.begin(); it != g_peers.end();) {
            Peer& peer = it->second;
            // A weak reference to a collected object compares equal to null.
            if (peer.owner != this || !peer.javaSide || !env->IsSameObject(peer.javaSide, nullptr)) {
                ++it;
                continue;
            }
            env->DeleteWeakGlobalRef(peer.javaSide);
            released.push_back(std::move(peer.proxy));
            it = g_peers.erase(it);
        }
    }
    return released.size();
}

// Counts table entries, so a proxy whose Java object is already collected is included until the
// next sweep.
std::size_t JniBackend::LiveProxyCount() const {
    std::lock_guard lock(g_peersMutex);
    std::size_t n = 0;
    for (const auto& [id, peer] : g_peers) n += peer.owner == this;
    return n;
}

// Covers all backends in the process and the JavaObjects still held by the game.
std::size_t JniBackend::GlobalRefCount() { return g_globalRefs.load(); }

// ---- the desktop's JVM ----

bool DesktopJvmRunsHere(std::string& why) {
#if defined(__SANITIZE_ADDRESS__)
    // GCC announces AddressSanitizer with a macro, Clang through __has_feature. The answer is
    // fixed at compile time.
    constexpr bool sanitized = true;
#elif defined(__has_feature)
    constexpr bool sanitized = __has_feature(address_sanitizer);
#else
    constexpr bool sanitized = false;
#endif
    // `why` is left untouched when the JVM can run.
    if (sanitized) why = "the desktop JVM does not run under AddressSanitizer (its leak check cannot stop the JVM's threads)";
    return !sanitized;
}

// Returns the process's one JVM, starting it on first use. `classPath` counts just for the call
// that starts it; later calls, or a JVM made by the host, ignore it. On failure `error` is set and
// nothing is remembered, so another call tries again.
JavaVM* DesktopJvm(const std::string& classPath, std::string& error) {
    static std::mutex mutex;
    static JavaVM* vm = nullptr;
    // Held while the JVM starts, so two threads cannot both try to create one.
    std::lock_guard lock(mutex);
    if (vm) return vm;
    if (!DesktopJvmRunsHere(error)) return nullptr;

    std::vector<std::string> candidates;
    // JAVA_HOME comes first so the user's choice wins; set but empty counts as unset.
    if (const char* home = std::getenv("JAVA_HOME"); home && *home)
        candidates.push_back(std::string(home) + "/lib/server/libjvm.so");
#ifdef FORGELAND_LIBJVM
    candidates.push_back(FORGELAND_LIBJVM);
#endif
    // Where Debian's default JDK or JRE puts it, for a program built against another one.
    candidates.push_back("/usr/lib/jvm/default-java/lib/server/libjvm.so");
    // A bare name leaves the search to the dynamic loader's own paths.
    candidates.push_back("libjvm.so");
    void* lib = nullptr;
    std::string tried;
    std::string opened;
    for (const auto& path : candidates) {
        // RTLD_NOW makes a library with unresolved symbols fail here, where the next candidate can
        // still be tried, and not in the middle of a call.
        lib = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
        if (lib) {
            opened = path;
            break;
        }
        tried += (tried.empty() ? "" : ", ") + path;
    }
    if (!lib) {
        error = "no JVM library could be opened (tried " + tried + "); install a JDK or set JAVA_HOME";
        return nullptr;
    }
    using GetCreated = jint(JNICALL*)(JavaVM**, jsize, jsize*);
    using CreateVm = jint(JNICALL*)(JavaVM**, void**, void*);
    auto getCreated = reinterpret_cast<GetCreated>(dlsym(lib, "JNI_GetCreatedJavaVMs"));
    auto create = reinterpret_cast<CreateVm>(dlsym(lib, "JNI_CreateJavaVM"));
    if (!getCreated || !create) {
        error = "the JVM library " + opened + " has no JNI_CreateJavaVM";
        return nullptr;
    }
    jsize count = 0;
    if (getCreated(&vm, 1, &count) == JNI_OK && count == 1) return vm;  // the host made one already
    // The query may have written to the static `vm`, and a leftover value would be returned by the
    // next call as a running JVM.
    vm = nullptr;

    std::vector<std::string> texts = {
        "-Djava.class.path=" + classPath,
        "-Djava.awt.headless=true",
        // Small and quick to start: the bridge is a handful of objects.
        "-Xmx64m",
        "-XX:+UseSerialGC",
        "-XX:TieredStopAtLevel=1",
        "-XX:-UsePerfData",
        // The game, not the JVM, answers the process's signals (Ctrl-C, SIGTERM).
        "-Xrs",
    };
    std::vector<JavaVMOption> options(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Points into `texts`, so that vector must stay alive and unchanged until the JVM has been
        // created.
        options[i].optionString = texts[i].data();
        options[i].extraInfo = nullptr;
    }
    JavaVMInitArgs init{};
    init.version = kJniVersion;
    init.nOptions = static_cast<jint>(options.size());
    init.options = options.data();
    // An option the JVM does not know makes creation fail with a code instead of being skipped
    // silently.
    init.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* env = nullptr;
    // The thread that creates the JVM is attached by it, so EnvOf finds an environment there and
    // does not attach or later detach it.
    const jint created = create(&vm, reinterpret_cast<void**>(&env), &init);
    if (created != JNI_OK) {
        vm = nullptr;
        error = "JNI_CreateJavaVM of " + opened + " failed with code " + std::to_string(created);
        return nullptr;
    }
    return vm;
}

}  // namespace engine::java
