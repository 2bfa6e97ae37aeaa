#pragma once
// One argument of a call across the Java boundary: null, boolean, int, double, string, an
// object reference or a C++ proxy standing for a Java interface.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/java/JavaObject.h"

namespace engine::java {

class JavaProxy;

// Java's int is 32 bits: pass enums as std::int32_t. A string literal converts to std::string.
using JavaValue =
    std::variant<std::nullptr_t, bool, std::int32_t, double, std::string, JavaObject, std::shared_ptr<JavaProxy>>;

// Short text of a value for call records and log lines: null, true, 3, 2.5, "text",
// the object's class name, or "proxy " and the interface name.
std::string Describe(const JavaValue& value);
// The values described and joined with ", ".
std::string DescribeArgs(const std::vector<JavaValue>& args);

// The argument at `index` when it holds a T; null when it is missing or of another kind.
template <class T>
const T* ArgAt(const std::vector<JavaValue>& args, std::size_t index) {
    return index < args.size() ? std::get_if<T>(&args[index]) : nullptr;
}

}  // namespace engine::java
