#pragma once
// A C++ object standing for an implementation of a Java interface: the Java side calls its
// methods by name. Backends hand every call to the main thread before Invoke runs, so
// handlers may touch game state without locking.
//
// Proxies are held by shared_ptr: the caller creates one, passes it as a call argument and
// drops its own reference; the backend then keeps it alive for as long as Java may call it.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/java/JavaValue.h"

namespace engine::java {

class JavaProxy {
public:
    // `interfaceName` is the fully qualified Java interface, e.g. "com.example.Listener".
    explicit JavaProxy(std::string interfaceName);
    virtual ~JavaProxy() = default;
    JavaProxy(const JavaProxy&) = delete;
    JavaProxy& operator=(const JavaProxy&) = delete;

    const std::string& InterfaceName() const { return interfaceName_; }

    // Runs the handler registered for `method` (the Java method's simple name). A method
    // with no handler is ignored with a warning: Java may call methods we do not care about.
    virtual void Invoke(const std::string& method, const std::vector<JavaValue>& args);
    bool Handles(const std::string& method) const;

protected:
    using Handler = std::function<void(const std::vector<JavaValue>& args)>;
    // Registers the handler for `method`; registering a method again replaces its handler.
    void On(const std::string& method, Handler handler);

private:
    std::string interfaceName_;
    std::map<std::string, Handler, std::less<>> handlers_;
};

}  // namespace engine::java
