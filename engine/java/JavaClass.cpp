/*
 * Looks Java classes up in the process-wide backend and forwards static calls and field reads to
 * it. Find asks the backend about the class once, then hands out a handle with the name and a weak
 * reference; each later call locks that reference first, so a handle never keeps its backend
 * alive.
 */
#include "engine/java/JavaClass.h"

#include <utility>

#include "engine/log/Log.h"

namespace engine::java {

JavaClass::JavaClass(std::string name, std::weak_ptr<JavaBackend> backend)
    : name_(std::move(name)), backend_(std::move(backend)) {}

std::shared_ptr<JavaClass> JavaClass::Find(const std::string& fullyQualifiedName) {
    auto backend = Backend();
    if (!backend) {
        Log::Warning("Java class " + fullyQualifiedName + " not found: no Java backend is installed");
        return nullptr;
    }
    if (!backend->HasClass(fullyQualifiedName)) {
        Log::Warning("Java class " + fullyQualifiedName + " not found; calls through it are skipped");
        return nullptr;
    }
    // Not make_shared: the constructor is private so that every handle comes from Find.
    return std::shared_ptr<JavaClass>(new JavaClass(fullyQualifiedName, backend));
}

std::shared_ptr<JavaBackend> JavaClass::LockBackend(const std::string& member) const {
    // The returned pointer holds the backend until the caller's forwarded call ends, even if
    // SetBackend replaces it meanwhile.
    auto backend = backend_.lock();
    if (!backend) Log::Warning("Java backend of class " + name_ + " is gone; " + member + " skipped");
    return backend;
}

void JavaClass::CallStatic(const std::string& method, const std::vector<JavaValue>& args) {
    if (auto backend = LockBackend(method)) backend->CallStatic(name_, method, args);
}

std::optional<std::string> JavaClass::CallStaticString(const std::string& method,
                                                       const std::vector<JavaValue>& args) {
    if (auto backend = LockBackend(method)) return backend->CallStaticString(name_, method, args);
    // To the caller a gone backend looks like a failed call or a Java null; LockBackend has
    // already logged the difference.
    return std::nullopt;
}

JavaObject JavaClass::GetStaticObject(const std::string& field) {
    if (auto backend = LockBackend(field)) return backend->GetStaticObject(name_, field);
    return {};
}

}  // namespace engine::java
