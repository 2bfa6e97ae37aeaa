#pragma once
// IPlayerDataHolder: one owner of some top-level members of the player document. The
// container (Player) applies the whole document to it on load and asks it to write its
// members on every save; the holder raises ValueChanged after each change worth saving.
#include <nlohmann/json_fwd.hpp>

#include "engine/core/Event.h"

namespace Tamsky::Player {

using Json = nlohmann::ordered_json;

class IPlayerDataHolder {
public:
    virtual ~IPlayerDataHolder() = default;

    // Subscribe and unsubscribe here; raising it saves the document.
    virtual engine::Event<>& ValueChanged() = 0;
    // Adds this holder's members to `token`, a JSON object (JsonHelper::AddMember refuses
    // a member another holder already wrote).
    virtual void SerializeInto(Json& token) = 0;
    // Takes this holder's values from `token`, the root of the whole document.
    virtual void ApplyData(const Json& token) = 0;
};

}  // namespace Tamsky::Player
