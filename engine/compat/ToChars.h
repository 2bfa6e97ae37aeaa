#pragma once
// std::to_chars, with the shortest round-trip floating-point overloads from ShortestChars
// where the standard library has only the integer ones (the browser build's libc++ 14).
// Use engine::compat::to_chars.
#include <charconv>

namespace engine::compat {

// The shortest text that reads back as exactly `value`, laid out as std::to_chars(first,
// last, value) lays it out: plain or scientific, whichever is shorter (plain on a tie),
// "inf", "-inf", "nan", "-0". Fails with std::errc::value_too_large when it does not fit.
std::to_chars_result ShortestChars(char* first, char* last, float value);
std::to_chars_result ShortestChars(char* first, char* last, double value);

using std::to_chars;
#if !defined(__cpp_lib_to_chars)
inline std::to_chars_result to_chars(char* first, char* last, float value) { return ShortestChars(first, last, value); }
inline std::to_chars_result to_chars(char* first, char* last, double value) { return ShortestChars(first, last, value); }
#endif

}  // namespace engine::compat
