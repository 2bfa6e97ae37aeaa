#pragma once
// MainThreadProxy: a Java interface proxy whose handlers only ever run on the main thread.
//
// Both backends post every callback through the main-thread dispatcher (the JNI backend
// receives them on Java threads), but the handlers touch game state and start frame tasks
// without locking, so the game does not rely on that: a call that arrives on any other
// thread is posted to the dispatcher and runs at its next drain. A call on the main thread
// runs at once.
//
// Hazard: the proxy keeps the dispatcher of the engine it was created under. An off-thread
// call after that engine is gone would post into freed memory; the Java side stops calling
// once the activity, which outlives no engine, is gone.
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/java/JavaProxy.h"
#include "engine/tasks/MainThreadDispatcher.h"

class MainThreadProxy : public engine::java::JavaProxy, public std::enable_shared_from_this<MainThreadProxy> {
public:
    void Invoke(const std::string& method, const std::vector<engine::java::JavaValue>& args) override;

protected:
    // Create on the main thread, under a running engine, and hold it by shared_ptr (the
    // backend does): that thread is the one handlers run on.
    explicit MainThreadProxy(std::string interfaceName);

private:
    std::thread::id mainThread_;
    engine::MainThreadDispatcher* dispatcher_;
};
