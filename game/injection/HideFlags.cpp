/*
 * Reads an object's flags from its marker component; unmarked objects give None.
 */
#include "game/injection/HideFlags.h"

#include "engine/core/GameObject.h"

namespace tessik {

int HideFlags::Of(const engine::GameObject& object) {
    auto* marker = object.GetComponent<HideFlags>();
    return marker ? marker->flags : None;
}

}  // namespace tessik
