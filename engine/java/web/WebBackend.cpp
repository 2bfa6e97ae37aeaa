/*
 * Turns calls on Java classes into JSON requests for the page's JavaScript and reads its JSON
 * answers back. Outgoing calls go through Encode and Ask and have their answer before they return.
 * Calls from the page enter by the exported C functions at the end, reach the backend held in
 * g_backend, and are posted to the dispatcher. The proxy map joins the two directions: Encode
 * files a proxy under a new id, Deliver looks it up, and Release drops it.
 */
#include "engine/java/web/WebBackend.h"

#include <cstdlib>
#include <utility>

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include "engine/java/JavaProxy.h"
#include "engine/log/Log.h"

namespace engine::java {
namespace {

using json = nlohmann::json;

// The one backend the page's callbacks reach.
WebBackend* g_backend = nullptr;

// The page's half (platform/web/forgeland.js installs Module.forgelandBridge). Strings come
// back malloc'ed; null when the page has no answer.
// clang-format off
EM_JS(char*, fl_bridge_call, (const char* request), {
    const answer = Module.forgelandBridge.call(UTF8ToString(request));
    if (answer === null || answer === undefined) return 0;
    const size = lengthBytesUTF8(answer) + 1;
    const out = _malloc(size);
    stringToUTF8(answer, out, size);
    return out;
});
EM_JS(void, fl_bridge_update, (double now), { Module.forgelandBridge.update(now); });
EM_JS(void, fl_bridge_configure, (const char* settings), {
    Module.forgelandBridge.configure(UTF8ToString(settings));
});
// clang-format on

std::optional<json> Ask(const json& request) {
    // The dumped string is a temporary that lives until this statement ends, long enough because
    // the script copies it with UTF8ToString.
    char* answer = fl_bridge_call(request.dump().c_str());
    if (!answer) return std::nullopt;
    // With exceptions switched off, malformed JSON gives a discarded value, which callers then see
    // as no answer.
    json parsed = json::parse(answer, nullptr, false);
    // The script allocated this buffer with _malloc, so it is freed here, once parsing has copied
    // what it needs.
    std::free(answer);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

// Integers are tested before numbers in general, because is_number is true for both: 3 becomes an
// int32 and 3.5 a double. Null, arrays and objects all come out as null.
JavaValue Decode(const json& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number_integer()) return static_cast<std::int32_t>(v.get<long long>());
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) return v.get<std::string>();
    return nullptr;
}

}  // namespace

// The backend constructed last receives the page's callbacks.
WebBackend::WebBackend(MainThreadDispatcher& dispatcher) : dispatcher_(dispatcher) { g_backend = this; }

WebBackend::~WebBackend() {
    // A newer backend may have taken the pointer over, and its registration must outlive this one.
    if (g_backend == this) g_backend = nullptr;
}

// Encoding has a side effect: each non-null proxy argument is registered under a fresh id, even
// one passed before. Encode must therefore run just once per call, or extra entries would hold the
// proxy until the page released them.
std::string WebBackend::Encode(const std::vector<JavaValue>& args) {
    json out = json::array();
    for (const JavaValue& arg : args) {
        struct Visitor {
            WebBackend& self;
            json operator()(std::nullptr_t) const { return nullptr; }
            json operator()(bool b) const { return b; }
            json operator()(std::int32_t i) const { return i; }
            json operator()(double d) const { return d; }
            json operator()(const std::string& s) const { return s; }
            json operator()(const JavaObject& o) const {
                if (!o) return nullptr;
                // The cast relies on the handle pointing to an int32 id, as in the objects
                // GetStaticObject makes.
                return {{"object", *static_cast<const std::int32_t*>(o.Handle())}, {"class", o.ClassName()}};
            }
            json operator()(const std::shared_ptr<JavaProxy>& p) const {
                if (!p) return nullptr;
                const std::int32_t id = self.nextProxy_++;
                self.proxies_[id] = p;
                return {{"proxy", id}, {"interface", p->InterfaceName()}};
            }
        };
        out.push_back(std::visit(Visitor{*this}, arg));
    }
    return out.dump();
}

bool WebBackend::HasClass(const std::string& className) {
    auto answer = Ask({{"op", "hasClass"}, {"class", className}});
    // No answer, or one that is not a boolean, counts as the class being absent.
    return answer && answer->is_boolean() && answer->get<bool>();
}

std::optional<std::string> WebBackend::Call(const std::string& className, const std::string& method,
                                            const std::vector<JavaValue>& args, bool wantsString) {
    // Encode returns text, so it is parsed again to nest the arguments as a JSON array instead of
    // a quoted string.
    auto answer = Ask({{"op", "callStatic"},
                       {"class", className},
                       {"method", method},
                       {"args", json::parse(Encode(args))},
                       {"wantsString", wantsString}});
    // The page logs its own errors (a call that matches no method), as a JVM would throw.
    if (!answer || !answer->is_string()) return std::nullopt;
    return answer->get<std::string>();
}

void WebBackend::CallStatic(const std::string& className, const std::string& method,
                            const std::vector<JavaValue>& args) {
    Call(className, method, args, false);
}

std::optional<std::string> WebBackend::CallStaticString(const std::string& className, const std::string& method,
                                                        const std::vector<JavaValue>& args) {
    return Call(className, method, args, true);
}

JavaObject WebBackend::GetStaticObject(const std::string& className, const std::string& field) {
    auto answer = Ask({{"op", "getStaticObject"}, {"class", className}, {"field", field}});
    if (!answer || !answer->is_object() || !answer->contains("object")) return {};
    // The id goes into a shared int32, which Encode reads back when the object is passed as an
    // argument. If the answer names no class, the requested one is used.
    return JavaObject(std::make_shared<std::int32_t>(answer->value("object", 0)),
                      answer->value("class", className));
}

void WebBackend::Configure(const std::string& settingsJson) { fl_bridge_configure(settingsJson.c_str()); }

void WebBackend::Update(double realTimeSeconds) { fl_bridge_update(realTimeSeconds); }

void WebBackend::Deliver(std::int32_t id, const std::string& method, const std::string& argsJson) {
    auto it = proxies_.find(id);
    if (it == proxies_.end()) {
        Log::Warning("Web bridge: a call of " + method + " on proxy " + std::to_string(id) + ", which is gone");
        return;
    }
    std::vector<JavaValue> args;
    // Text that does not parse to an array leaves the argument list empty, and the method is still
    // invoked.
    json parsed = json::parse(argsJson, nullptr, false);
    if (parsed.is_array())
        for (const json& v : parsed) args.push_back(Decode(v));
    // The posted call keeps the proxy alive after the page lets go of it.
    dispatcher_.Post([proxy = it->second, method, args = std::move(args)] { proxy->Invoke(method, args); });
}

// Calls already posted hold their own reference, so they still run after this; erasing an unknown
// id does nothing.
void WebBackend::Release(std::int32_t id) { proxies_.erase(id); }

}  // namespace engine::java

extern "C" {
// C linkage and EMSCRIPTEN_KEEPALIVE keep this function exported under its plain name for the
// script. With no backend alive the call is dropped.
EMSCRIPTEN_KEEPALIVE void forgeland_bridge_deliver(std::int32_t id, const char* method, const char* argsJson) {
    if (engine::java::g_backend) engine::java::g_backend->Deliver(id, method, argsJson);
}
EMSCRIPTEN_KEEPALIVE void forgeland_bridge_release(std::int32_t id) {
    if (engine::java::g_backend) engine::java::g_backend->Release(id);
}
}
