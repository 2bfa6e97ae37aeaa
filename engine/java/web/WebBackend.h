#pragma once
// The Java layer's backend in the browser: every call goes to the page's JavaScript, where a
// stand-in of the ad and exit bridge library answers (platform/web/bridge-standin.js).
//
// Arguments cross as JSON: null, booleans, numbers, strings, {"object": id, "class": name}
// for object references and {"proxy": id, "interface": name} for proxies. A proxy stays
// alive here, by its id, until the page releases it; the page calls back through
// forgeland_bridge_deliver, and each call is posted to the main-thread dispatcher, to run
// at its next drain, as the other backends do.
//
// Browser build only (engine/java/web is built with Emscripten). Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/java/JavaBackend.h"
#include "engine/tasks/MainThreadDispatcher.h"

namespace engine::java {

class WebBackend final : public JavaBackend {
public:
    explicit WebBackend(MainThreadDispatcher& dispatcher);
    ~WebBackend() override;

    bool HasClass(const std::string& className) override;
    void CallStatic(const std::string& className, const std::string& method,
                    const std::vector<JavaValue>& args) override;
    std::optional<std::string> CallStaticString(const std::string& className, const std::string& method,
                                                const std::vector<JavaValue>& args) override;
    JavaObject GetStaticObject(const std::string& className, const std::string& field) override;

    // Hands the page's stand-in its settings (a JSON object) and steps it to
    // `realTimeSeconds`, the Clock's real time, at the start of every frame.
    void Configure(const std::string& settingsJson);
    void Update(double realTimeSeconds);

    // From the page: a call of `method` on proxy `id` with JSON-array arguments, and the end
    // of the page's hold on a proxy. Unknown ids are ignored with a warning.
    void Deliver(std::int32_t id, const std::string& method, const std::string& argsJson);
    void Release(std::int32_t id);

private:
    std::string Encode(const std::vector<JavaValue>& args);
    std::optional<std::string> Call(const std::string& className, const std::string& method,
                                    const std::vector<JavaValue>& args, bool wantsString);

    MainThreadDispatcher& dispatcher_;
    std::map<std::int32_t, std::shared_ptr<JavaProxy>> proxies_;
    std::int32_t nextProxy_ = 1;
};

}  // namespace engine::java
