#pragma once
// The namespaced name of a C++ type with its template arguments, as the compiler spells it:
// TypeName<Tamsky::Leveling::LevelLoader<Core::Level>>() == "Tamsky::Leveling::LevelLoader<Core::Level>".
// Used in log lines, so it must not depend on the mangling scheme.
#include <string>
#include <string_view>

namespace engine {
namespace detail {
template <class T>
constexpr std::string_view RawTypeName() {
#if defined(__clang__) || defined(__GNUC__)
    return __PRETTY_FUNCTION__;
#else
#error "TypeName needs __PRETTY_FUNCTION__"
#endif
}
std::string CleanPrettyName(std::string_view pretty);
}  // namespace detail

template <class T>
const std::string& TypeName() {
    static const std::string name = detail::CleanPrettyName(detail::RawTypeName<T>());
    return name;
}
}  // namespace engine
