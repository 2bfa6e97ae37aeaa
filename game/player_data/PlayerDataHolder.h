#pragma once
// PlayerDataHolder: the usual base of a data holder: it owns the ValueChanged event and
// gives subclasses FireValueChangeEvent to call after each change that must be saved.
#include "game/player_data/IPlayerDataHolder.h"

namespace Tamsky::Player {

class PlayerDataHolder : public IPlayerDataHolder {
public:
    engine::Event<>& ValueChanged() override { return valueChanged; }

protected:
    // With no subscriber (no container yet) nothing happens and nothing is saved.
    void FireValueChangeEvent() { valueChanged.Raise(); }

private:
    engine::Event<> valueChanged;
};

}  // namespace Tamsky::Player
