/*
 * Keeps two int counters, changes them by clamped addition and copies them to and from the player
 * document. Saving changes fire the value-change event before CurrencyChange, so listeners run
 * after the save.
 */
#include "game/player_data/CurrencyHolder.h"

#include <climits>

#include "game/player_data/JsonHelper.h"

namespace Tamsky::CurrencyHolder {

using Tamsky::Player::JsonHelper;

namespace {
// Amounts stop at the ends of the int range instead of overflowing.
void Add(int& amount, int value) {
    // The builtin stores the wrapped sum even on overflow, so it is replaced: INT_MAX - 5 plus 10
    // becomes INT_MAX. Overflow needs a nonzero value, whose sign picks the end.
    if (__builtin_add_overflow(amount, value, &amount)) amount = value > 0 ? INT_MAX : INT_MIN;
}
}  // namespace

void CurrencyHolder::AddCurrency(int value) {
    UnsavedAmount = 0;
    Add(currency, value);
    FireValueChangeEvent();
    CurrencyChange.Raise(currency);
}

void CurrencyHolder::AddSubs(int value) {
    Add(subs, value);
    FireValueChangeEvent();
    CurrencyChange.Raise(currency);
}

void CurrencyHolder::AddCurrencyNoSave(int value) {
    Add(UnsavedAmount, value);
    Add(currency, value);
    CurrencyChange.Raise(currency);
}

void CurrencyHolder::SerializeInto(Json& token) {
    JsonHelper::AddMember(token, "c", currency);
    JsonHelper::AddMember(token, "subs", subs);
}

void CurrencyHolder::ApplyData(const Json& token) {
    subs = JsonHelper::TryParse<int>(&token, "subs", 0);
    currency = JsonHelper::TryParse<int>(&token, "c", 0);
}

}  // namespace Tamsky::CurrencyHolder
