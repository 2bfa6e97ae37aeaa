#pragma once
// CurrencyHolder: a currency amount ("c") and a second counter ("subs") of the player
// document, with a change event. The game registers none; it belongs to the framework.
//
// AddCurrencyNoSave changes the amount without saving: the next save by any holder writes
// it. `UnsavedAmount` sums those amounts until the next AddCurrency. Amounts may go
// negative; they stop at the ends of the int range instead of overflowing.
#include "engine/core/Event.h"
#include "game/player_data/PlayerDataHolder.h"

namespace Tamsky::CurrencyHolder {

class CurrencyHolder : public Tamsky::Player::PlayerDataHolder {
public:
    using Json = Tamsky::Player::Json;

    int UnsavedAmount = 0;
    // Raised with the currency amount after each change (after the save, if any).
    engine::Event<int> CurrencyChange;

    int Currency() const { return currency; }
    int Subs() const { return subs; }

    void AddCurrency(int value);
    // Saves, then raises CurrencyChange with the currency amount (not the counter).
    void AddSubs(int value);
    void AddCurrencyNoSave(int value);

    void SerializeInto(Json& token) override;
    // "subs" then "c", fallback 0 each; `UnsavedAmount` stays; raises nothing.
    void ApplyData(const Json& token) override;

private:
    int currency = 0;
    int subs = 0;
};

}  // namespace Tamsky::CurrencyHolder
