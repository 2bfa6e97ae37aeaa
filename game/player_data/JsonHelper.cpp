/*
 * Reads range-limited integers and named members from the player document, and sends repaired
 * values either to the collector alive on this thread or to the log.
 */
#include "game/player_data/JsonHelper.h"

#include <algorithm>
#include <utility>

namespace Tamsky::Player {

// Null means no collector is alive on this thread, so Report logs at once.
thread_local JsonHelper::Repairs* JsonHelper::Repairs::current_ = nullptr;

void JsonHelper::Report(Repair repair) {
    if (Repairs::current_) {
        Repairs::current_->list.push_back(std::move(repair));
        return;
    }
    engine::Log::Warning("Player data: " + repair.what + " is " + repair.value + ", not " +
                         (repair.expected == "int" ? std::string("an int") : repair.expected) + "; read as " +
                         repair.readAs);
}

int JsonHelper::TryParseInRange(const Json* rootToken, const std::string& valueName, int fallback, int min, int max) {
    const Json* token = TryGetChild(rootToken, valueName);
    if (!token || token->is_null()) return fallback;
    int readAs = fallback;
    if (token->is_number_integer()) {  // unsigned ones too
        // Capped before the cast: an unsigned value above LLONG_MAX would turn negative and be
        // read as min instead of max.
        const long long n = token->is_number_unsigned()
                                ? static_cast<long long>(std::min<unsigned long long>(token->get<unsigned long long>(), LLONG_MAX))
                                : token->get<long long>();
        readAs = n > max ? max : n < min ? min : static_cast<int>(n);
        // With a range of 0 to 100, 40 returns here; 250 was clamped to 100, differs from n and
        // goes on to be reported.
        if (readAs == n) return readAs;
    }
    const std::string range = max == INT_MAX ? std::to_string(min) + " or more"
                                             : "from " + std::to_string(min) + " to " + std::to_string(max);
    Report({"member \"" + valueName + "\"", engine::QuoteAtMost(token->dump()), "a whole number " + range,
            std::to_string(readAs)});
    return readAs;
}

const JsonHelper::Json* JsonHelper::TryGetChild(const Json* token, const std::string& name) {
    if (!token || !token->is_object() || token->empty()) return nullptr;
    auto it = token->find(name);
    // Points into the caller's document, so it must not outlive that node.
    return it == token->end() ? nullptr : &*it;
}

}  // namespace Tamsky::Player
