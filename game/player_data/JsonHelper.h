#pragma once
// JsonHelper: tolerant readers for the player document. A node that is absent (null
// pointer), a JSON null, a root without members or a missing member reads as the caller's
// fallback, silently. A value the JSON library cannot convert to T (letters where an int is
// read, a number outside T's range) also reads as the fallback, with a warning.
//
// Conversions are the JSON library's own (nlohmann get<T>): a float read as an int is
// truncated toward zero, a bool read as an int gives 0 or 1.
//
// While a Repairs is alive on this thread (the container's load keeps one), what would be
// warned about is collected there instead, for the container to name the stored document
// and keep it aside.
#include <climits>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/TypeName.h"
#include "engine/io/JsonParse.h"
#include "engine/log/Log.h"

namespace Tamsky::Player {

class JsonHelper {
public:
    using Json = nlohmann::ordered_json;

    JsonHelper() = delete;

    // A value read as something else than what was stored: `what` names it ("member
    // \"cl\""), `value` quotes the stored JSON (at most 200 characters).
    struct Repair {
        std::string what;
        std::string value;
        std::string expected;  // "int", "a whole number 0 or more"
        std::string readAs;
    };
    // Collects the repairs of this thread for as long as it lives.
    class Repairs {
    public:
        Repairs() : outer_(current_) { current_ = this; }
        ~Repairs() { current_ = outer_; }
        Repairs(const Repairs&) = delete;
        Repairs& operator=(const Repairs&) = delete;
        std::vector<Repair> list;

    private:
        friend class JsonHelper;
        Repairs* outer_;
        static thread_local Repairs* current_;
    };

    // A whole number in [min, max] from member `valueName`. Missing or null reads as
    // `fallback`, silently; an integer out of the range (however large) as the nearest end
    // of it; anything else (a fraction, text, true, a list) as `fallback`. Either repair is
    // reported (see Repairs).
    static int TryParseInRange(const Json* rootToken, const std::string& valueName, int fallback, int min, int max);

    // The value of `token`, or `fallback`.
    template <class T>
    static T TryParse(const Json* token, const T& fallback) {
        return ValueOr(token, fallback, "value");
    }
    // The value of member `valueName` of `rootToken`, or `fallback`.
    template <class T>
    static T TryParse(const Json* rootToken, const std::string& valueName, const T& fallback) {
        return ValueOr(TryGetChild(rootToken, valueName), fallback, "member \"" + valueName + "\"");
    }
    // As above, through `result`; true when the member exists (also when it holds null or
    // a value that cannot be converted, which both leave `result` at `fallback`).
    template <class T>
    static bool TryParse(const Json* rootToken, const std::string& valueName, const T& fallback, T& result) {
        const Json* member = TryGetChild(rootToken, valueName);
        result = ValueOr(member, fallback, "member \"" + valueName + "\"");
        return member != nullptr;
    }
    // Member `name` of `token`, or null when `token` is absent, has no members or lacks it.
    // Only objects have named members: an array yields null.
    static const Json* TryGetChild(const Json* token, const std::string& name);

    // Adds member `name` to the object `token`. A second write of the same member is a
    // fault of the holders (two holders own one key): it throws std::invalid_argument,
    // so the save fails instead of silently keeping one of the two values.
    template <class V>
    static void AddMember(Json& token, const std::string& name, const V& value) {
        if (token.is_object() && token.contains(name))
            throw std::invalid_argument("the document already has a member \"" + name + "\"");
        token[name] = value;
    }

private:
    static void Report(Repair repair);

    template <class T>
    static T ValueOr(const Json* token, const T& fallback, const std::string& what) {
        if (!token || token->is_null()) return fallback;
        if (auto value = Convert<T>(*token)) return *value;
        std::string readAs;
        if constexpr (std::is_arithmetic_v<T>) readAs = Json(fallback).dump();
        else readAs = "the fallback";
        Report({what, engine::QuoteAtMost(token->dump()), engine::TypeName<T>(), readAs});
        return fallback;
    }

    template <class T>
    static std::optional<T> Convert(const Json& token) {
        if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
            // Out of range would wrap (or be undefined for floats): refuse it instead.
            using L = std::numeric_limits<T>;
            if (token.is_number_float()) {
                double d = token.get<double>();
                if (!std::isfinite(d) || d <= static_cast<double>(L::min()) - 1.0 ||
                    d >= static_cast<double>(L::max()) + 1.0)
                    return std::nullopt;
            } else if (token.is_number_unsigned()) {
                if (token.get<unsigned long long>() > static_cast<unsigned long long>(L::max())) return std::nullopt;
            } else if (token.is_number_integer()) {
                long long v = token.get<long long>();
                if constexpr (std::is_signed_v<T>) {
                    if (v < static_cast<long long>(L::min()) || v > static_cast<long long>(L::max()))
                        return std::nullopt;
                } else {
                    if (v < 0 || static_cast<unsigned long long>(v) > static_cast<unsigned long long>(L::max()))
                        return std::nullopt;
                }
            }
        }
        try {
            return token.get<T>();
        } catch (const Json::exception&) {
            return std::nullopt;
        }
    }
};

}  // namespace Tamsky::Player
