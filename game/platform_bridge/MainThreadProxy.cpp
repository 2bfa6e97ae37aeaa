/*
 * Compares the calling thread with the one that built the proxy, then either runs the handler
 * directly or queues the call.
 */
#include "game/platform_bridge/MainThreadProxy.h"

#include <utility>

#include "engine/log/Assert.h"
#include "engine/loop/Engine.h"

MainThreadProxy::MainThreadProxy(std::string interfaceName)
    : JavaProxy(std::move(interfaceName)),
      mainThread_(std::this_thread::get_id()),
      dispatcher_(&engine::Engine::Current().dispatcher()) {}

void MainThreadProxy::Invoke(const std::string& method, const std::vector<engine::java::JavaValue>& args) {
    if (std::this_thread::get_id() == mainThread_) {
        JavaProxy::Invoke(method, args);
        return;
    }
    // The posted call keeps the proxy alive until it has run.
    auto self = weak_from_this().lock();
    // Null when no shared_ptr owns the proxy; shared_from_this would throw here instead.
    FL_ASSERT(self, "a MainThreadProxy called off the main thread must be held by shared_ptr: use make_shared");
    // Copies method and args, since the caller's references may be gone by the drain.
    dispatcher_->Post([self = std::move(self), method, args] { self->JavaProxy::Invoke(method, args); });
}
