#include "game/player_data/CurrencyHolder.h"

#include "game/player_data/JsonHelper.h"

namespace Tamsky::CurrencyHolder {

using Tamsky::Player::JsonHelper;

void CurrencyHolder::AddCurrency(int value) {
    UnsavedAmount = 0;
    currency += value;
    FireValueChangeEvent();
    CurrencyChange.Raise(currency);
}

void CurrencyHolder::AddSubs(int value) {
    subs += value;
    FireValueChangeEvent();
    CurrencyChange.Raise(currency);
}

void CurrencyHolder::AddCurrencyNoSave(int value) {
    UnsavedAmount += value;
    currency += value;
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
