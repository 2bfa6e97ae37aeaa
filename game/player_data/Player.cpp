#include "game/player_data/Player.h"

#include <exception>
#include <string>

#include "engine/log/Assert.h"
#include "engine/io/JsonParse.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/player_data/JsonHelper.h"

namespace Tamsky::Player {

namespace {
std::string StoreName() { return engine::PlayerPrefs::Current().Describe(); }

// The stored document, and its text when it came from one. Nothing here writes the store
// to disk: a copy kept aside reaches the file with the next save, the same flush that
// first replaces the original.
Json ReadStoredDocument(std::string& storedText) {
    const std::string key = Player::DocumentKey;
    if (!engine::PlayerPrefs::HasKey(key)) return Json::object();
    if (!engine::PlayerPrefs::HoldsString(key)) {
        // A hand edit stored it as a number: keep it, it may be all that is left.
        const std::string text = std::to_string(engine::PlayerPrefs::GetInt(key));
        const std::string aside = engine::PlayerPrefs::KeepAside(key, text);
        engine::Log::Error("Player data under \"" + key + "\" in " + StoreName() + " is a number (" + text +
                           "), not text; kept as \"" + aside + "\", loading an empty document instead");
        return Json::object();
    }
    storedText = engine::PlayerPrefs::GetString(key);
    Json parsed;
    std::string why;
    if (!engine::ParseJson(storedText, parsed, why)) {
        const std::string aside = engine::PlayerPrefs::KeepAside(key, storedText);
        engine::Log::Error("Player data under \"" + key + "\" in " + StoreName() + " is not valid JSON (" + why +
                           "); kept as \"" + aside + "\", loading an empty document instead");
        storedText.clear();
        return Json::object();
    }
    // Valid JSON without members (a number, a string) reads as it stands, silently: every
    // holder takes its defaults.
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
    std::string storedText;
    Json document = ReadStoredDocument(storedText);
    engine::Log::Info("Loading player: \n" + document.dump(2));
    JsonHelper::Repairs repairs;
    for (auto& r : holders) r.holder->ApplyData(document);
    if (repairs.list.empty()) return;
    // A value read as another keeps the document it came from: the next save replaces it.
    const std::string aside = engine::PlayerPrefs::KeepAside(DocumentKey, storedText);
    for (const auto& repair : repairs.list)
        engine::Log::Warning("Player data: " + repair.what + " of \"" + DocumentKey + "\" in " + StoreName() +
                             " is " + repair.value + ", not " +
                             (repair.expected == "int" ? std::string("an int") : repair.expected) + "; read as " +
                             repair.readAs + " (the stored document is kept as \"" + aside + "\")");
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
