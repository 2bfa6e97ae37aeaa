#pragma once
// Misuse of an engine API is a programming error: say what to do instead.
// Both macros act the same in every build type (NDEBUG changes nothing): FL_ASSERT logs
// and aborts, FL_CHECK logs an error and lets the caller bail out.
#include <cassert>
#include <string>

#include "engine/log/Log.h"

namespace engine::detail {
[[noreturn]] void AssertFailed(const char* expr, const std::string& message, const char* file, int line);
void CheckFailed(const char* expr, const std::string& message, const char* file, int line);
}  // namespace engine::detail

// FL_ASSERT: an invariant that must hold; violating it aborts even in release.
#define FL_ASSERT(cond, message) \
    do { if (!(cond)) ::engine::detail::AssertFailed(#cond, (message), __FILE__, __LINE__); } while (0)

// FL_CHECK: misuse that the engine can survive; logs an error and evaluates to false.
#define FL_CHECK(cond, message) \
    ((cond) ? true : (::engine::detail::CheckFailed(#cond, (message), __FILE__, __LINE__), false))
