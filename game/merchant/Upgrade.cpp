#include "game/merchant/Upgrade.h"

#include <nlohmann/json.hpp>

#include "game/audio/GameAudioManager.h"

namespace Merchant {

void Upgrade::DumpState(nlohmann::ordered_json& out) const { out["finished"] = finished; }

bool Upgrade::IsFinished() const { return finished; }

void Upgrade::Apply() {
    finished = true;
    onApplied.Invoke();
    // A scene without sound (a test, a tool) still sells.
    if (auto* audio = GameAudioManager::Instance()) audio->PlayUpgradeSound();
}

}  // namespace Merchant
