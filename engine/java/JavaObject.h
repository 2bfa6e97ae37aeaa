#pragma once
// An opaque reference to an object on the Java side; default-constructed it is Java's null.
#include <memory>
#include <string>
#include <utility>

namespace engine::java {

class JavaObject {
public:
    JavaObject() = default;
    // `handle` is the backend's own reference (later a JNI global reference whose deleter
    // releases it); it is shared by copies and released with the last one. `className` is
    // the fully qualified name, used in call summaries and log lines.
    JavaObject(std::shared_ptr<void> handle, std::string className)
        : handle_(std::move(handle)), className_(std::move(className)) {}

    bool IsNull() const { return handle_ == nullptr; }
    explicit operator bool() const { return !IsNull(); }
    void* Handle() const { return handle_.get(); }
    // Empty for a null reference.
    const std::string& ClassName() const { return className_; }

    // Identity, as Java's `==`: two copies of one reference are equal.
    friend bool operator==(const JavaObject& a, const JavaObject& b) { return a.handle_ == b.handle_; }

private:
    std::shared_ptr<void> handle_;
    std::string className_;
};

}  // namespace engine::java
