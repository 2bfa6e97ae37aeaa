#pragma once
// ALevel: the component at the root of every level template. The level loader copies the
// template and then calls OnLevelLoaded on the copy's ALevel, once, with the name of the
// template it was copied from (the copy may rename itself; the template's name is stable).
#include <string>

#include "engine/core/Behaviour.h"

namespace Tamsky::Leveling {

class ALevel : public engine::Behaviour {
public:
    // Empty until a subclass sets it.
    const std::string& Name() const { return name; }

    virtual void OnLevelLoaded(const std::string& templateName) = 0;

protected:
    std::string name;
};

}  // namespace Tamsky::Leveling
