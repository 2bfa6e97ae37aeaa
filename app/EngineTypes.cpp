#include "app/EngineTypes.h"

#include <iostream>

#include "game/registry.h"

namespace forgeland {

void RegisterAllTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    game::RegisterGameTypes();
}

int ValidateFiles(const std::vector<std::string>& files) {
    std::cerr << "forgeland: validation is not available in this build (" << files.size() << " files)\n";
    return 1;
}

}  // namespace forgeland
