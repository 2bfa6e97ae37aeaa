/*
 * Dispatches calls arriving from Java by method name to handlers kept in a map, which subclasses
 * fill through On; the arguments are passed on unchanged.
 */
#include "engine/java/JavaProxy.h"

#include <utility>

#include "engine/log/Log.h"

namespace engine::java {

JavaProxy::JavaProxy(std::string interfaceName) : interfaceName_(std::move(interfaceName)) {}

void JavaProxy::Invoke(const std::string& method, const std::vector<JavaValue>& args) {
    auto it = handlers_.find(method);
    if (it == handlers_.end()) {
        // For a call of onDone with 3 and "ok" the log names onDone(3, "ok").
        Log::Warning("Java proxy " + interfaceName_ + " has no handler for " + method + "(" +
                     DescribeArgs(args) + "); call ignored");
        return;
    }
    it->second(args);
}

bool JavaProxy::Handles(const std::string& method) const { return handlers_.contains(method); }

void JavaProxy::On(const std::string& method, Handler handler) { handlers_[method] = std::move(handler); }

}  // namespace engine::java
