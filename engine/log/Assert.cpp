/*
 * Logs failed assertions and checks with their expression and place in the source.
 */
#include "engine/log/Assert.h"

#include <cstdlib>

namespace engine::detail {
void AssertFailed(const char* expr, const std::string& message, const char* file, int line) {
    Log::Error(std::string("Assertion failed: ") + expr + " (" + file + ":" + std::to_string(line) + "): " + message);
    // The declaration is [[noreturn]], so control must not get back to the caller.
    std::abort();
}
void CheckFailed(const char* expr, const std::string& message, const char* file, int line) {
    Log::Error(message + " [" + expr + " at " + file + ":" + std::to_string(line) + "]");
}
}  // namespace engine::detail
