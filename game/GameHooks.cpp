/*
 * Holds the one process-wide GameHooks, created on the first Get call.
 */
#include "game/GameHooks.h"

namespace forgeland {
GameHooks& GameHooks::Get() {
    static GameHooks hooks;
    return hooks;
}
}  // namespace forgeland
