/*
 * The constructor registers one recording handler per method name on the JavaProxy base, and the
 * two Make functions supply the callback names of the ad and exit interfaces.
 */
#pragma once
// A proxy that writes down each call it gets, as "method" or "method(args)", through
// handlers registered per method name.
#include <memory>
#include <string>
#include <vector>

#include "game/platform_bridge/BridgeNames.h"
#include "engine/java/JavaProxy.h"

namespace game::bridge::testing {

class RecordingProxy : public JavaProxy {
public:
    RecordingProxy(std::string interfaceName, const std::vector<std::string>& methods)
        : JavaProxy(std::move(interfaceName)) {
        // The handler keeps a copy of the name, since the loop variable is gone when the call
        // comes, and a plain pointer to this proxy, which must therefore stay at one address.
        for (const auto& method : methods)
            On(method, [this, method](const std::vector<JavaValue>& args) {
                calls.push_back(args.empty() ? method : method + "(" + DescribeArgs(args) + ")");
            });
    }
    // Holds the calls in order of arrival, repeats included.
    std::vector<std::string> calls;
};

inline std::shared_ptr<RecordingProxy> MakeAdCallback() {
    using namespace bridge::callback;
    return std::make_shared<RecordingProxy>(
        bridge::kAdCallbackInterface,
        std::vector<std::string>{kOnAdLoaded, kOnAdLoadFailed, kOnAdShowed, kOnAdShowFailed, kOnAdClicked,
                                 kOnAdReward, kOnAdClosed});
}

inline std::shared_ptr<RecordingProxy> MakeExitListener() {
    return std::make_shared<RecordingProxy>(bridge::kExitListenerInterface,
                                            std::vector<std::string>{bridge::callback::kOnExit});
}

}  // namespace game::bridge::testing
