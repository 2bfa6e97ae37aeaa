/*
 * Renders argument values as short text for logs by visiting the variant with one overload per
 * alternative; a new alternative that no overload accepts fails to compile.
 */
#include "engine/java/JavaValue.h"

#include <cstdio>

#include "engine/java/JavaProxy.h"

namespace engine::java {

std::string Describe(const JavaValue& value) {
    struct Visitor {
        std::string operator()(std::nullptr_t) const { return "null"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(std::int32_t i) const { return std::to_string(i); }
        std::string operator()(double d) const {
            char text[32];
            // %g keeps six significant digits, so 2.5 prints as 2.5 but 1234567.0 as 1.23457e+06;
            // 32 characters are enough for either form.
            std::snprintf(text, sizeof text, "%g", d);
            return text;
        }
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
        std::string operator()(const JavaObject& o) const { return o ? o.ClassName() : "null"; }
        std::string operator()(const std::shared_ptr<JavaProxy>& p) const {
            return p ? "proxy " + p->InterfaceName() : "null";
        }
    };
    return std::visit(Visitor{}, value);
}

std::string DescribeArgs(const std::vector<JavaValue>& args) {
    std::string out;
    for (const auto& arg : args) {
        if (!out.empty()) out += ", ";
        out += Describe(arg);
    }
    return out;
}

}  // namespace engine::java
