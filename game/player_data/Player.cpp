#include "game/player_data/Player.h"

#include <exception>
#include <string>

#include "engine/log/Assert.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"

namespace Tamsky::Player {

namespace {
// The stored document. Nothing here writes the store to disk: a copy kept aside reaches
// the file with the next save, the same flush that first replaces the original.
Json ReadStoredDocument() {
    const std::string key = Player::DocumentKey;
    if (!engine::PlayerPrefs::HasKey(key)) return Json::object();
    if (!engine::PlayerPrefs::HoldsString(key)) {
        // A hand edit stored it as a number: keep it, it may be all that is left.
        const std::string text = std::to_string(engine::PlayerPrefs::GetInt(key));
        const std::string aside = engine::PlayerPrefs::KeepAside(key, text);
        engine::Log::Error("Player data under \"" + key + "\" is a number (" + text + "), not text; kept as \"" +
                           aside + "\", loading an empty document instead");
        return Json::object();
    }
    const std::string text = engine::PlayerPrefs::GetString(key);
    Json parsed = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) {
        const std::string aside = engine::PlayerPrefs::KeepAside(key, text);
        engine::Log::Error("Player data under \"" + key + "\" is not valid JSON; kept as \"" + aside +
                           "\", loading an empty document instead");
        return Json::object();
    }
    // Valid JSON without members reads as it stands: every holder takes its defaults.
    if (!parsed.is_object())
        engine::Log::Warning("Player data under \"" + key + "\" is a JSON " + parsed.type_name() +
                             ", not an object: every value takes its default");
    return parsed;
}
}  // namespace

Player::~Player() {
    for (auto& r : holders) r.holder->ValueChanged().Unsubscribe(r.subscription);
}

void Player::AddHolders(const std::vector<std::shared_ptr<IPlayerDataHolder>>& added) {
    const size_t first = holders.size();
    for (auto& h : added)
        if (FL_CHECK(h, "AddHolders takes holders, not null pointers")) holders.push_back({h, 0});
    for (size_t i = first; i < holders.size(); ++i)
        holders[i].subscription = holders[i].holder->ValueChanged().Subscribe([this] { HolderOnValueChanged(); });
    LoadAll();
}

void Player::LoadAll() {
    Json document = ReadStoredDocument();
    engine::Log::Info("Loading player: \n" + document.dump(2));
    for (auto& r : holders) r.holder->ApplyData(document);
}

void Player::HolderOnValueChanged() { SaveAll(); }

void Player::SaveAll() {
    Json document = Json::object();
    try {
        for (auto& r : holders) r.holder->SerializeInto(document);
    } catch (const std::exception& e) {
        // The stored document stays as it was rather than losing one holder's members.
        engine::Log::Error(std::string("Saving Player failed, the stored document is unchanged: ") + e.what());
        return;
    }
    const std::string text = document.dump(2);
    engine::Log::Info("Saving Player: \n" + text);
    engine::PlayerPrefs::SetString(DocumentKey, text);
    engine::PlayerPrefs::Save();
}

}  // namespace Tamsky::Player
