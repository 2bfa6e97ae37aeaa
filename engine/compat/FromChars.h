#pragma once
// std::from_chars, with the floating-point overloads from fast_float where the standard
// library has only the integer ones (the browser build's libc++ 14). fast_float parses
// exactly (correctly rounded, as the standard asks), so both give the same value.
// Use engine::compat::from_chars.
#include <charconv>
#include <system_error>

#if !defined(__cpp_lib_to_chars)
#include <fast_float/fast_float.h>
#endif

namespace engine::compat {
using std::from_chars;
#if !defined(__cpp_lib_to_chars)
// The general format, as std::from_chars(first, last, value) reads it.
inline std::from_chars_result from_chars(const char* first, const char* last, float& value) {
    auto r = fast_float::from_chars(first, last, value);
    return {r.ptr, r.ec};
}
inline std::from_chars_result from_chars(const char* first, const char* last, double& value) {
    auto r = fast_float::from_chars(first, last, value);
    return {r.ptr, r.ec};
}
#endif
}  // namespace engine::compat
