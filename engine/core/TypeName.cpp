#include "engine/core/TypeName.h"

namespace engine::detail {
// GCC: "... RawTypeName() [with T = X; std::string_view = ...]"; clang: "... [T = X]".
std::string CleanPrettyName(std::string_view pretty) {
    auto start = pretty.find("T = ");
    if (start == std::string_view::npos) return std::string(pretty);
    start += 4;
    // The type ends at the first ';' or ']' that is not inside template brackets.
    int depth = 0;
    size_t end = start;
    for (; end < pretty.size(); ++end) {
        char c = pretty[end];
        if (c == '<' || c == '(' || c == '[') ++depth;
        else if (c == '>' || c == ')') --depth;
        else if (c == ']') { if (depth == 0) break; --depth; }
        else if (c == ';' && depth == 0) break;
    }
    std::string out(pretty.substr(start, end - start));
    // Drop the spaces some compilers put into nested template closers ("> >").
    std::string cleaned;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] == ' ' && i + 1 < out.size() && out[i + 1] == '>') continue;
        cleaned += out[i];
    }
    return cleaned;
}
}  // namespace engine::detail
