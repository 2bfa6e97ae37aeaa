#pragma once
// A handle on a Java class, found by its fully qualified name, for static calls and fields.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/java/JavaBackend.h"
#include "engine/java/JavaObject.h"
#include "engine/java/JavaValue.h"

namespace engine::java {

class JavaClass {
public:
    // Null, with one warning, when no backend is installed or it has no such class: the
    // caller keeps the null handle and skips its calls. Never throws.
    static std::shared_ptr<JavaClass> Find(const std::string& fullyQualifiedName);

    const std::string& Name() const { return name_; }

    // The arguments are only read: a caller may keep one list and refill it call after call.
    void CallStatic(const std::string& method, const std::vector<JavaValue>& args = {});
    // Empty when the call failed or Java returned null.
    std::optional<std::string> CallStaticString(const std::string& method, const std::vector<JavaValue>& args = {});
    // Null when there is no such field.
    JavaObject GetStaticObject(const std::string& field);

private:
    JavaClass(std::string name, std::weak_ptr<JavaBackend> backend);
    // The backend the class was found in; null, with a warning naming `member`, once it is gone.
    std::shared_ptr<JavaBackend> LockBackend(const std::string& member) const;

    std::string name_;
    std::weak_ptr<JavaBackend> backend_;
};

}  // namespace engine::java
