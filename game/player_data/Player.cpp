#include "game/player_data/Player.h"

#include <exception>
#include <string>

#include "engine/core/Assert.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"

namespace Tamsky::Player {

namespace {
// The stored document, or an empty one (after keeping unreadable text aside).
Json ReadStoredDocument() {
    const std::string text = engine::PlayerPrefs::GetString(Player::DocumentKey, "{}");
    Json parsed = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_object()) return parsed;
    const char* why = parsed.is_discarded() ? "is not valid JSON" : "is not a JSON object";
    engine::Log::Error(std::string("Player data under \"") + Player::DocumentKey + "\" " + why + "; kept as \"" +
                       Player::CorruptDocumentKey + "\", loading an empty document instead");
    engine::PlayerPrefs::SetString(Player::CorruptDocumentKey, text);
    engine::PlayerPrefs::Save();
    return Json::object();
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
