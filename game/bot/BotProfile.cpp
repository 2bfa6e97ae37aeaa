/*
 * Loads the shipped bot profiles and turns broken rules in them into readable lines. LoadShipped
 * loads the asset, runs Check over it and hands the result out only when Check returns no lines;
 * otherwise the caller gets null and the lines in its error string. Find and Names read the list
 * as it stands and check nothing.
 */
#include "game/bot/BotProfile.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/LoadError.h"
#include "engine/compat/ToChars.h"

namespace game {

namespace {

// to_chars writes no terminating zero, so the string is built from the start of the buffer to the
// end pointer it returns.
std::string Plain(float value) {
    char text[32];
    const auto end = engine::compat::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

}  // namespace

bool BotProfile::Perfect() const {
    return reactionSeconds == glm::vec2(0) && pauseChance <= 0 && detourChance <= 0 && strayChance <= 0 &&
           planning >= 1;
}

std::vector<std::string> BotProfiles::Check() const {
    std::vector<std::string> errors;
    if (profiles.empty()) errors.push_back("profiles: no profile is listed");
    for (size_t i = 0; i < profiles.size(); ++i) {
        const BotProfile& p = profiles[i];
        const std::string where = "profiles[" + std::to_string(i) + "]" + (p.name.empty() ? "" : " (" + p.name + ")");
        auto fail = [&](const std::string& field, const std::string& why) { errors.push_back(where + "." + field + ": " + why); };
        if (p.name.empty()) fail("name", "a profile needs a name");
        // Looking only at earlier profiles reports a pair once, at the later one. Three profiles
        // of one name give three lines: one at the second and two at the third.
        for (size_t j = 0; j < i; ++j)
            if (!p.name.empty() && profiles[j].name == p.name) fail("name", "\"" + p.name + "\" is named twice");
        auto chance = [&](const char* field, float value) {
            // The test is a negated range so that NaN, which fails both comparisons, is reported
            // too.
            if (!(value >= 0 && value <= 1)) fail(field, Plain(value) + " is not a chance from 0 to 1");
        };
        chance("pauseChance", p.pauseChance);
        chance("detourChance", p.detourChance);
        chance("strayChance", p.strayChance);
        chance("planning", p.planning);
        auto range = [&](const char* field, glm::vec2 r, float high) {
            if (!(r.x >= 0 && r.y >= r.x && r.y <= high))
                fail(field, "[" + Plain(r.x) + ", " + Plain(r.y) + "] is not a range [low, high] with 0 <= low <= high <= " +
                                Plain(high));
        };
        range("reactionSeconds", p.reactionSeconds, BotProfile::kLongestPause);
        range("pauseSeconds", p.pauseSeconds, BotProfile::kLongestPause);
        range("detourDistance", p.detourDistance, 20);
    }
    return errors;
}

const BotProfile* BotProfiles::Find(const std::string& name) const {
    for (const BotProfile& p : profiles)
        if (p.name == name) return &p;
    return nullptr;
}

std::string BotProfiles::Names() const {
    std::string names;
    for (const BotProfile& p : profiles) names += (names.empty() ? "" : ", ") + p.name;
    return names;
}

std::shared_ptr<const BotProfiles> BotProfiles::LoadShipped(std::string& error) {
    auto loaded = engine::AssetDatabase::Load<BotProfiles>(kAssetPath, error);
    if (!loaded) return nullptr;
    const std::vector<std::string> problems = loaded->Check();
    if (problems.empty()) return loaded;
    const std::string file =
        engine::DisplayPath(engine::AssetDatabase::Resolve(kAssetPath).value_or(std::filesystem::path(kAssetPath)));
    // Cleared first, because the loop puts a line break before each line but the first by testing
    // whether the string is empty.
    error.clear();
    for (const std::string& line : problems) error += (error.empty() ? "" : "\n") + file + ": " + line;
    return nullptr;
}

}  // namespace game
