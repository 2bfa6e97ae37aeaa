#pragma once
// What the Java layer calls through: the in-process desktop simulation, or JniBackend
// (engine/java/jni) into a real JVM. Class names are fully qualified with dots
// ("com.example.Foo"); a JNI backend maps them to its own form. All calls come from the
// main thread.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/java/JavaObject.h"
#include "engine/java/JavaValue.h"

namespace engine::java {

class JavaBackend {
public:
    virtual ~JavaBackend() = default;

    // Whether calls through the class can be made; a backend may resolve and cache it here.
    virtual bool HasClass(const std::string& className) = 0;
    // A static method with no result. A failure on the Java side is the backend's to log.
    virtual void CallStatic(const std::string& className, const std::string& method,
                            const std::vector<JavaValue>& args) = 0;
    // A static method returning a Java string; empty when it failed or returned null.
    virtual std::optional<std::string> CallStaticString(const std::string& className, const std::string& method,
                                                        const std::vector<JavaValue>& args) = 0;
    // A static object field; null when there is no such field.
    virtual JavaObject GetStaticObject(const std::string& className, const std::string& field) = 0;
};

// The process-wide backend that JavaClass::Find looks classes up in; nullptr removes it.
// Class handles found earlier keep calling the backend they were found in, and skip their
// calls with a warning once it is gone.
void SetBackend(std::shared_ptr<JavaBackend> backend);
std::shared_ptr<JavaBackend> Backend();

}  // namespace engine::java
