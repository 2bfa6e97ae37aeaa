/*
 * Holds one process-wide backend behind a mutex; readers receive their own shared_ptr copy, so a
 * backend replaced through SetBackend stays alive until the last caller holding it lets go.
 */
#include "engine/java/JavaBackend.h"

#include <mutex>
#include <utility>

namespace engine::java {
namespace {
struct CurrentBackend {
    std::mutex mutex;
    std::shared_ptr<JavaBackend> backend;
};
CurrentBackend& Current() {
    static CurrentBackend current;
    return current;
}
}  // namespace

void SetBackend(std::shared_ptr<JavaBackend> backend) {
    auto& current = Current();
    std::lock_guard lock(current.mutex);
    current.backend = std::move(backend);
}

std::shared_ptr<JavaBackend> Backend() {
    auto& current = Current();
    std::lock_guard lock(current.mutex);
    return current.backend;
}

}  // namespace engine::java
