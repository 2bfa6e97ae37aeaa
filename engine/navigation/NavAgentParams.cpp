/*
 * Checks an agent's values in a fixed order and describes the first one that breaks its limit; an
 * empty string means that all of them passed.
 */
#include "engine/navigation/NavAgentParams.h"

#include <sstream>

namespace engine {

std::string CheckNavAgentParams(const NavAgentParams& p) {
    auto bad = [](const char* name, float value, const char* rule) {
        std::ostringstream out;
        out << "navigation agent: " << name << " must be " << rule << " (got " << value << ")";
        return out.str();
    };
    // Written as !(ok) so that NaN fails too.
    if (!(p.radius > 0.0f)) return bad("radius", p.radius, "above 0");
    if (!(p.height > 0.0f)) return bad("height", p.height, "above 0");
    // Zero passes from here on, so a speed of 0 is valid where a radius of 0 is not.
    if (!(p.speed >= 0.0f)) return bad("speed", p.speed, "at least 0");
    if (!(p.acceleration >= 0.0f)) return bad("acceleration", p.acceleration, "at least 0");
    if (!(p.stoppingDistance >= 0.0f)) return bad("stoppingDistance", p.stoppingDistance, "at least 0");
    return {};
}

}  // namespace engine
