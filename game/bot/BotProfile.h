#pragma once
// BotProfile: how a kind of player plays, for `--autoplay --profile NAME --seed N`. The
// bot's decisions stay its own; a profile only makes it slower to react, stop now and
// then, walk out of its way, walk across piles it has no use for, and choose a pile or a
// zone less well than the nearest and most urgent. The expert plays as the bot always has:
// it never hesitates, pauses or strays and always plans (and so draws no random numbers).
//
// The profiles are a data asset, assets/bot/Profiles.json:
//
//   {"asset": "BotProfiles", "fields": {"profiles": [
//     {"name": "casual", "reactionSeconds": [0.3, 0.8], "pauseChance": 0.1, ...}, ...]}}
//
// Ranges ([low, high]) are drawn uniformly. Chances are per decision (pauses, planning) or
// per walk (detours, straying).
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"

namespace game {

struct BotProfile {
    static constexpr const char* kExpert = "expert";
    static constexpr float kLongestPause = 30;  // [Units: seconds] half the bot's stuck limit

    std::string name = kExpert;
    // [Units: seconds of game time] standing, after a decision is done, before the next.
    glm::vec2 reactionSeconds{0, 0};
    float pauseChance = 0;          // [Limits: 0..1] a decision starts with a pause
    glm::vec2 pauseSeconds{0, 0};   // [Units: seconds] [Limits: 0..kLongestPause]
    float detourChance = 0;         // [Limits: 0..1] a walk goes by a point off the way
    glm::vec2 detourDistance{0, 0}; // [Units: world units] how far off the straight way
    // [Limits: 0..1] a walk goes straight across other piles instead of round them, and
    // takes whatever they hand over on the way.
    float strayChance = 0;
    // [Limits: 0..1] a decision takes the nearest pile and the most urgent zone; otherwise
    // any pile or zone that would do, chosen at random.
    float planning = 1;

    void Fields(engine::FieldVisitor& v) {
        v("name", name);
        v("reactionSeconds", reactionSeconds);
        v("pauseChance", pauseChance);
        v("pauseSeconds", pauseSeconds);
        v("detourChance", detourChance);
        v("detourDistance", detourDistance);
        v("strayChance", strayChance);
        v("planning", planning);
    }

    // Plays as the bot always has: nothing is ever drawn.
    bool Perfect() const;
};

class BotProfiles : public engine::DataAssetOf<BotProfiles> {
public:
    static constexpr const char* kAssetPath = "bot/Profiles.json";

    std::vector<BotProfile> profiles;  // editor-set

    void Fields(engine::FieldVisitor& v) override { v("profiles", profiles); }

    // Values out of range, unnamed or twice-named profiles: one line each, naming the
    // profile and the field. Empty when all is well.
    std::vector<std::string> Check() const;
    const BotProfile* Find(const std::string& name) const;
    // "novice, casual, expert", in file order.
    std::string Names() const;

    // The shipped file, loaded and checked; null with the error lines in `error`.
    static std::shared_ptr<const BotProfiles> LoadShipped(std::string& error);
};

}  // namespace game
