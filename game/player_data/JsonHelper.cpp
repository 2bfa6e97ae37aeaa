/*
 * Finds a named member and returns a pointer into the caller's document, valid only while that
 * node lives.
 */
#include "game/player_data/JsonHelper.h"

namespace Tamsky::Player {

const JsonHelper::Json* JsonHelper::TryGetChild(const Json* token, const std::string& name) {
    if (!token || !token->is_object() || token->empty()) return nullptr;
    auto it = token->find(name);
    return it == token->end() ? nullptr : &*it;
}

}  // namespace Tamsky::Player
