#pragma once
// Player: the container of the saved player document. The document is one JSON object
// under the preference key "p", as indented text; each registered holder owns some of its
// top-level members. Any holder's change rebuilds the whole document from all holders (in
// registration order), stores it and flushes the store before the holder's caller goes on.
//
// Loading never writes the store. A stored "p" that is not JSON at all (or not text) is
// kept under "p.corrupt" (or "p.corrupt.1", ... when that is taken) and the holders start
// from an empty document; the copy goes to disk with the next save, so the player's old
// text stays recoverable. Valid JSON that is not an object (a number, a string, an array)
// is applied as it stands: every holder takes its defaults.
//
// Lifetime: the container holds its holders and its subscriptions to them; destroying it
// ends the subscriptions, so a holder that outlives it saves nothing. Keep it alive as long
// as its holders are in use (the game's set-up owns it).
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/core/Event.h"
#include "game/player_data/IPlayerDataHolder.h"

namespace Tamsky::Player {

class Player {
public:
    static constexpr const char* DocumentKey = "p";
    static constexpr const char* CorruptDocumentKey = "p.corrupt";

    Player() = default;
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Registers the holders, subscribes to their changes and loads the stored document
    // into every registered holder, also those of earlier calls: values they changed
    // without saving are overwritten by the stored ones.
    void AddHolders(const std::vector<std::shared_ptr<IPlayerDataHolder>>& holders);
    // Reads the stored document and applies it to every registered holder, in order.
    void LoadAll();
    // The first registered holder whose exact class is T (a subclass does not match).
    template <class T>
    std::shared_ptr<T> GetHolder() const {
        for (auto& r : holders) {
            const IPlayerDataHolder& holder = *r.holder;
            if (typeid(holder) == typeid(T)) return std::static_pointer_cast<T>(r.holder);
        }
        return nullptr;
    }

private:
    void HolderOnValueChanged();
    void SaveAll();

    struct Registered {
        std::shared_ptr<IPlayerDataHolder> holder;
        engine::EventToken subscription;
    };
    std::vector<Registered> holders;
};

}  // namespace Tamsky::Player
