#include "game/bot/Demand.h"

#include <algorithm>

namespace game {

namespace {
// Facility chains deeper than this are not followed (and a loop of facilities ends here).
constexpr int kMaxChain = 4;
}  // namespace

int Demand::Get(const Counts& counts, const std::string& type) {
    for (auto& [t, n] : counts)
        if (t == type) return n;
    return 0;
}

void Demand::Add(Counts& counts, const std::string& type, int n) {
    for (auto& [t, c] : counts)
        if (t == type) {
            c += n;
            return;
        }
    counts.emplace_back(type, n);
}

// What the survey says can be had, and how soon.
struct Demand::Reader {
    const LevelSurvey& survey;
    const Demand& d;

    int Carried(const std::string& type) const { return d.Carried(type); }
    // What lies on piles or is about to: the bot can fetch it.
    int OnPiles(const std::string& type) const {
        int n = 0;
        for (auto& pile : survey.piles)
            if (pile.takeable && pile.type == type) n += pile.count + pile.arriving;
        return n;
    }
    bool Producible(const std::string& type, int depth) const {
        for (auto& f : survey.factories) {
            if (f.product != type) continue;
            if (f.producing) return true;
            if (f.inputs.empty() || depth >= kMaxChain) continue;
            const bool fed = std::all_of(f.inputs.begin(), f.inputs.end(), [&](auto& in) {
                return in.stocked >= in.cost || (!in.type.empty() && Obtainable(in.type, depth + 1));
            });
            if (fed) return true;
        }
        return false;
    }
    bool Obtainable(const std::string& type, int depth) const {
        return Carried(type) > 0 || OnPiles(type) > 0 || Producible(type, depth);
    }
    // Products a facility will make from what it holds: its stocked inputs and the cycle
    // it has paid for (a product past its cycle is already arriving on its pile).
    int InPipeline(const std::string& type) const {
        int n = 0;
        for (auto& f : survey.factories) {
            if (f.product != type || f.inputs.empty()) continue;
            int covered = f.inputs.front().stocked / f.inputs.front().cost;
            for (auto& in : f.inputs) covered = std::min(covered, in.stocked / in.cost);
            n += covered + (f.cycleRunning ? 1 : 0);
        }
        return n;
    }
};

Demand Demand::Of(const LevelSurvey& survey, const Bag::ABag& bag) {
    Demand d;
    d.Refresh(survey, bag);
    return d;
}

void Demand::Refresh(const LevelSurvey& levelSurvey, const Bag::ABag& characterBag) {
    Demand& d = *this;
    d.survey = &levelSurvey;
    d.bag = &characterBag;
    d.need.clear();
    const Reader r{levelSurvey, d};

    using Kind = NeedView::Kind;
    d.taken.resize(levelSurvey.zones.size());
    for (size_t z = 0; z < levelSurvey.zones.size(); ++z) d.taken[z].assign(levelSurvey.zones[z].needs.size(), 0);
    auto take = [&](size_t z, size_t n, int items) {
        d.taken[z][n] = items;
        Add(d.need, levelSurvey.zones[z].needs[n].type, items);
    };

    bool anyBuild = false;
    for (size_t z = 0; z < levelSurvey.zones.size(); ++z)
        for (size_t n = 0; n < levelSurvey.zones[z].needs.size(); ++n) {
            const NeedView& want = levelSurvey.zones[z].needs[n];
            if (want.kind == Kind::Build && r.Obtainable(want.type, 0)) {
                take(z, n, want.open);
                anyBuild = true;
            }
        }
    d.arming = !anyBuild;
    for (size_t z = 0; z < levelSurvey.zones.size(); ++z)
        for (size_t n = 0; n < levelSurvey.zones[z].needs.size(); ++n) {
            const NeedView& want = levelSurvey.zones[z].needs[n];
            if (want.kind == Kind::Arena && r.Obtainable(want.type, 0)) take(z, n, want.open);
        }

    // Facility inputs, from the products wanted down the chain; each pass may make the
    // next facility up the chain wanted, and takes at least one need on, so there are at
    // most as many passes as needs.
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t z = 0; z < levelSurvey.zones.size(); ++z)
            for (size_t n = 0; n < levelSurvey.zones[z].needs.size(); ++n) {
                const NeedView& want = levelSurvey.zones[z].needs[n];
                if (want.kind != Kind::Feed || d.taken[z][n] > 0 || want.product.empty()) continue;
                const int shortfall = Get(d.need, want.product) - r.Carried(want.product) -
                                      r.OnPiles(want.product) - r.InPipeline(want.product);
                const int items = std::min(want.open, shortfall * want.cost);
                if (items <= 0 || !r.Obtainable(want.type, 0)) continue;
                take(z, n, items);
                changed = true;
            }
    }
}

int Demand::Need(const std::string& type) const { return Get(need, type); }

int Demand::Carried(const std::string& type) const {
    // -1 (an empty name) reads as none.
    return type.empty() ? 0 : std::max(bag->GetItemsCount(type), 0);
}

int Demand::UsefulCarry() const {
    int n = 0;
    for (auto& [type, wanted] : need) n += std::min(wanted, Carried(type));
    return n;
}

int Demand::Takes(size_t zone, const std::string& type) const {
    if (zone >= taken.size()) return 0;
    int n = 0;
    for (size_t i = 0; i < taken[zone].size(); ++i)
        if (survey->zones[zone].needs[i].type == type) n += taken[zone][i];
    return n;
}

}  // namespace game
